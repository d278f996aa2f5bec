#include "masterdata/Clt_ShowBillInfo.h"

#include "tests/support/UiDriver.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <gtest/gtest.h>
#include <utility>

using namespace arap;

// The failed-records list: its fixed heading with its words apart, one memo line per failed
// record, read-only, and the exit button that closes it.
TEST(ShowBillInfoTest, ShowsOneLinePerFailedRecord) {
    TFrm_Clt_ShowBillInfo window;
    window.setFailureText("序号5：该往来单位已被应收单【YS001】引用，不能删除！\r\n"
                          "序号2：删除失败！\r\n");
    EXPECT_EQ(window.windowTitle(), "提示");
    EXPECT_EQ(test::Part<QLabel>(&window, "Label3")->text(), "以下为");
    EXPECT_EQ(test::Part<QLabel>(&window, "Label1")->text(), "失败");
    EXPECT_EQ(test::Part<QLabel>(&window, "Label2")->text(), "的记录：");
    auto* memo = test::Part<QPlainTextEdit>(&window, "Memo1");
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_EQ(memo->document()->blockCount(), 2);
    EXPECT_EQ(memo->document()->findBlockByNumber(0).text(),
              "序号5：该往来单位已被应收单【YS001】引用，不能删除！");
    window.show();
    EXPECT_TRUE(window.isVisible());
    // The heading's words stand apart, each where the window places it.
    const std::pair<const char*, int> heading[] = {{"Label3", 10}, {"Label1", 136}, {"Label2", 252}};
    for (const auto& [name, x] : heading)
        EXPECT_EQ(test::Part<QLabel>(&window, name)->x(), x) << name;
    EXPECT_EQ(memo->x(), 10);
    // The memo and 退出 where the window places them in its 444 × 288.
    EXPECT_EQ(memo->geometry().right(), 10 + 425 - 1);
    EXPECT_EQ(test::Part<QPushButton>(&window, "BitBtn3")->geometry(), QRect(336, 244, 90, 36));
    // Two short lines: the vertical bar stands all the same, and none across.
    EXPECT_TRUE(test::ProcessUntil([&] {
        return memo->verticalScrollBar()->isVisible() && !memo->horizontalScrollBar()->isVisible();
    }));
    test::Part<QPushButton>(&window, "BitBtn3")->click();
    EXPECT_FALSE(window.isVisible());
}
