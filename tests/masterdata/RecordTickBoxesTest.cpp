// The tick boxes of the record windows: each caption on the side of its box that its window
// has it, as the operator reads it on the painted window.
#include "data/Worker.h"
#include "masterdata/AA_BaseEdit1.h"
#include "masterdata/AA_CompanyEdit1.h"
#include "masterdata/AA_GoodsEdit1.h"
#include "masterdata/AA_StaffEdit1.h"
#include "masterdata/Clt_DepartmentEdit1.h"
#include "masterdata/DictionaryListKind.h"
#include "tests/masterdata/AdministratorSession.h"
#include "tests/masterdata/RecordWindowDriver.h"
#include "tests/support/PaintedTexts.h"
#include "tests/support/ProgramFolderFixture.h"

#include <QCheckBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace arap;

namespace {

class RecordTickBoxesTest : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        test::SignInAdministrator();
    }
    void TearDown() override {
        WaitForWorkers();
        ProgramFolderTest::TearDown();
    }
};

/// Where `box` paints its caption and its tick, in its own coordinates.
struct BoxParts {
    QRectF caption;
    QRect tick;
};
BoxParts PartsOf(QCheckBox& box) {
    test::PaintedTexts painted;
    box.render(&painted);
    BoxParts parts;
    for (const test::PaintedTexts::Piece& piece : painted.pieces())
        parts.caption = parts.caption.united(piece.box);
    QStyleOptionButton option;
    option.initFrom(&box);
    option.text = box.text();
    parts.tick = box.style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, &box);
    return parts;
}

} // namespace

// The product's 停用标志 has its caption on the left of its box; every other record window's
// tick boxes (partners, departments, dictionary entries, staff) on the right.
TEST_F(RecordTickBoxesTest, EachCaptionStandsOnItsSideOfTheBox) {
    const DictionaryKindRow units = *DictionaryKindNamed(QStringLiteral("计量单位"));
    const struct {
        const char* window;
        std::function<std::unique_ptr<MasterRecordWindow>()> open;
        QStringList boxes;
        bool captionLeft;
    } cases[] = {
        {"产品资料",
         [] { return std::make_unique<TFrm_AA_GoodsEdit1>(RecordOpen()); },
         {"CheckBox1"},
         true},
        {"往来单位资料",
         [] { return std::make_unique<TFrm_AA_CompanyEdit1>(RecordOpen()); },
         {"CB_KH", "CB_CS", "CheckBox1"},
         false},
        {"部门资料",
         [] { return std::make_unique<TFrm_Clt_DepartmentEdit1>(RecordOpen()); },
         {"CheckBox1"},
         false},
        {"计量单位",
         [&] { return std::make_unique<TFrm_AA_BaseEdit1>(units, RecordOpen()); },
         {},
         false},
        {"员工资料",
         [] { return std::make_unique<TFrm_AA_StaffEdit1>(RecordOpen()); },
         {"CB_LZ", "CB_DL", "CB_ZG", "CB_KJ", "CB_JBR", "CB_YWY", "CB_GLY"},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        std::unique_ptr<MasterRecordWindow> w = c.open();
        test::ShowLoaded(*w);
        const QList<QCheckBox*> boxes = w->findChildren<QCheckBox*>();
        EXPECT_FALSE(boxes.isEmpty());
        if (!c.boxes.isEmpty()) {
            QStringList names;
            for (QCheckBox* box : boxes)
                names << box->objectName();
            for (const QString& name : c.boxes)
                EXPECT_TRUE(names.contains(name)) << name.toStdString();
        }
        for (QCheckBox* box : boxes) {
            SCOPED_TRACE(box->objectName().toStdString());
            const BoxParts parts = PartsOf(*box);
            ASSERT_FALSE(parts.caption.isEmpty());
            if (c.captionLeft)
                EXPECT_LE(parts.caption.right(), parts.tick.left());
            else
                EXPECT_GE(parts.caption.left(), parts.tick.right());
        }
        w->close();
    }
}
