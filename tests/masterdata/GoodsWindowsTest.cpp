#include "app/NameCode.h"
#include "data/Globals.h"
#include "data/SessionState.h"
#include "data/Worker.h"
#include "masterdata/AA_GoodsEdit1.h"
#include "masterdata/Clt_TreeList.h"
#include "masterdata/GoodsListKind.h"
#include "masterdata/MasterListWindow.h"
#include "platform/db/Database.h"
#include "platform/grid/DataGrid.h"
#include "platform/popup/PopupEdit.h"
#include "tests/masterdata/AdministratorSession.h"
#include "tests/masterdata/RecordWindowDriver.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/StoredOperator.h"
#include "tests/support/UiDriver.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

using namespace arap;

namespace {

class GoodsWindowsTest : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        test::SignInAdministrator();
        db::Connection c(PoolDataDef);
        c.execute("insert into aa_goodstype(goodstypeid,name,parentid,tablecode,levelcode) "
                  "values (1,'五金',-1,'01','01')");
        c.execute("insert into aa_goods(goodsid,name,tablecode,goodstypeid,useflag,pprice,sprice)"
                  " values (1,'螺丝','P001',1,0,0.1,0.2),(2,'扳手','P002',1,0,20,35),"
                  "(3,'胶带','P003',1,0,2,3)");
    }
    void TearDown() override {
        WaitForWorkers();
        ProgramFolderTest::TearDown();
    }
    /// Product 1 opened for editing, on screen and active, its 条码 changed to 690 so that a
    /// save writes the record.
    static std::unique_ptr<TFrm_AA_GoodsEdit1> openProductOneChanged() {
        auto w = test::OpenActiveForEditing<TFrm_AA_GoodsEdit1>(1);
        test::Part<QLineEdit>(*w, "Edit7")->setText(QStringLiteral("690"));
        return w;
    }
    /// Clicks into the price box `price` and types `typed` there.
    static void typePrice(QAbstractSpinBox* price, const QString& typed) {
        QTest::mouseClick(price->findChild<QLineEdit*>(), Qt::LeftButton);
        ASSERT_TRUE(price->hasFocus());
        QTest::keyClicks(QApplication::focusWidget(), typed);
    }
};

} // namespace

// The remark shows the web addresses in it as links, in a stored text and as one is typed: the
// address underlined in the link colour up to the stop that ends its sentence, nothing else. The
// text stays what it is: markup in it shows as typed and is saved as typed.
TEST_F(GoodsWindowsTest, TheRemarkShowsItsAddressesAsLinksAndKeepsItsText) {
    const QString stored = QStringLiteral("<b>粗</b> 见http://example.com/a?b=1。联系 mailto:a@b.cn");
    db::Connection(PoolDataDef).execute("update aa_goods set remark=? where goodsid=1", {stored});
    const auto w = test::OpenActiveForEditing<TFrm_AA_GoodsEdit1>(1);
    auto* memo = test::Part<QPlainTextEdit>(*w, "Memo1");
    // The underlined ranges of the memo's first line, as the texts they cover.
    const auto links = [&] {
        const QTextBlock block = memo->document()->firstBlock();
        QStringList texts;
        for (const QTextLayout::FormatRange& range : block.layout()->formats())
            if (range.format.fontUnderline()) {
                texts << block.text().mid(range.start, range.length);
                EXPECT_EQ(range.format.foreground().color(), memo->palette().color(QPalette::Link));
            }
        return texts;
    };
    EXPECT_EQ(memo->toPlainText(), stored);
    EXPECT_EQ(links(), QStringList({"http://example.com/a?b=1", "mailto:a@b.cn"}));

    memo->clear();
    memo->setFocus();
    const QString typed = QStringLiteral("<i>x</i> www.Example.org, not a link");
    QTest::keyClicks(memo, typed);
    EXPECT_EQ(links(), QStringList({"www.Example.org"}));
    EXPECT_EQ(w->ShownValues().value("remark").toString(), typed);
}

// The remark takes the three rows under the user-defined boxes, down to the row of the disabled
// flag, with no empty row between.
TEST_F(GoodsWindowsTest, TheRemarkTakesThreeRowsDownToTheDisabledFlag) {
    auto w = test::OpenActiveForEditing<TFrm_AA_GoodsEdit1>(2);
    const auto at = [&](const char* name) {
        QWidget* part = test::Part<QWidget>(*w, name);
        return QRect(part->mapTo(w.get(), QPoint()), part->size());
    };
    const int pitch = at("Edit19").top() - at("Edit16").top();
    ASSERT_GT(pitch, 0);
    const QRect memo = at("Memo1");
    const QRect flag = at("CheckBox1");
    EXPECT_GT(memo.top(), at("Edit19").bottom());
    EXPECT_GT(memo.height(), 2 * pitch) << "memo " << memo.height() << ", row pitch " << pitch;
    EXPECT_LT(flag.top() - memo.bottom(), pitch)
        << "memo ends at " << memo.bottom() << ", flag starts at " << flag.top();
}

// The remark stands with its vertical scroll bar beside it, a short remark too, out of use
// until the text is longer than the box.
TEST_F(GoodsWindowsTest, TheRemarkShowsItsVerticalScrollBar) {
    auto w = test::OpenActiveForEditing<TFrm_AA_GoodsEdit1>(2);
    test::ExpectRemarkKeepsItsScrollBar(*w);
}

// The unit box drops its list down 260 high, as wide as the list's set-up makes it.
TEST_F(GoodsWindowsTest, TheUnitListDropsDown260High) {
    auto w = test::OpenActiveForEditing<TFrm_AA_GoodsEdit1>(2);
    auto* box = test::Part<PopupEdit>(*w, "Box_Unit");
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Down);
    ASSERT_TRUE(test::ProcessUntil([&] { return box->isPopupVisible(); }));
    auto* panel = test::Part<QWidget>(*w, "PL_OneQuery");
    EXPECT_NEAR(panel->height(), 260, 1);
    EXPECT_GE(panel->width(), 400);
    box->closePopup();
}

// The product directory has no sums band; 更新产品类别 with "全部" picked in the chooser takes
// the ticked products out of every category, in the file and on screen.
TEST_F(GoodsWindowsTest, CategoryAllClearsTheTickedProducts) {
    MasterListWindow list(GoodsListKind());
    QSignalSpy tree(&list, &MasterListWindow::treeLoaded);
    QSignalSpy loaded(&list, &MasterListWindow::listLoaded);
    list.resize(1200, 700);
    list.show();
    ASSERT_TRUE(test::ProcessUntil([&] { return tree.count() > 0 && loaded.count() > 0; }));
    EXPECT_FALSE(list.grid()->footerShown());

    list.grid()->setRowSelected(0, true);
    list.grid()->setRowSelected(2, true);
    test::UiScript pickAll([] {
        auto* w = qobject_cast<TFrm_Clt_TreeList*>(QApplication::activeModalWidget());
        auto* t = w ? w->findChild<QTreeWidget*>("TreeView1") : nullptr;
        if (!t || t->topLevelItemCount() == 0)
            return false;
        t->setCurrentItem(t->topLevelItem(0)); // "全部"
        w->SpeedButton1Click();
        return true;
    });
    QSignalSpy walked(&list, &MasterListWindow::rowsWalked);
    list.BatchUpdate(GoodsListKind().batchCommands[0]);
    ASSERT_TRUE(test::ProcessUntil([&] { return walked.count() > 0; }));
    ASSERT_TRUE(pickAll.finished());

    db::Connection c(PoolDataDef);
    EXPECT_EQ(c.scalar("select group_concat(goodsid||':'||goodstypeid) from "
                       "(select * from aa_goods order by goodsid)")
                  .toString(),
              "1:0,2:1,3:0");
    EXPECT_EQ(list.rows().value(0, "goodstypeid").toInt(), 0);
    EXPECT_EQ(list.rows().text(0, "by_goodstype"), "");
    EXPECT_EQ(list.rows().text(1, "by_goodstype"), "五金");
}

// Enter in the last custom box lands on the first save or cancel button the operator may use:
// 保存新增 with every right, 保存退出 with only the edit right or with 保存新增 hidden (a picker's
// edit), 取消退出 with neither.
TEST_F(GoodsWindowsTest, EnterInTheLastBoxReachesTheFirstUsableButton) {
    struct Case {
        const char* role;
        const char* rights;
        bool hideSaveAndNew;
        const char* button;
    } cases[] = {
        {"管理员权限", "", false, "BitBtn1"},
        {"管理员权限", "", true, "BitBtn2"},
        {"普通权限", "0100804", false, "BitBtn2"},
        {"普通权限", "", false, "BitBtn3"},
    };
    for (const Case& c : cases) {
        EditSession().OperatorRole = QString::fromUtf8(c.role);
        EditSession().OperatorRights = QString::fromUtf8(c.rights);
        test::StoreSessionOperator();
        RecordOpen open;
        open.mode = RecordOpen::Mode::Edit;
        open.key = 1;
        open.hideSaveAndNew = c.hideSaveAndNew;
        TFrm_AA_GoodsEdit1 w(open);
        test::ShowLoaded(w);
        w.activateWindow();
        QLineEdit* last = test::Part<QLineEdit>(w, "Edit21");
        last->setFocus();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(last, &enter);
        EXPECT_EQ(QApplication::focusWidget(), test::Part<QPushButton>(w, c.button)) << c.button;
    }
}

// A stored product tells its last change in maroon on the line of 停用标志, to its right.
TEST_F(GoodsWindowsTest, TheLastChangeStandsMaroonBesideTheDisabledFlag) {
    db::Connection(PoolDataDef)
        .execute("update aa_goods set updateop='管理员',updatetime='2026-12-16 09:30:15' "
                 "where goodsid=2");
    auto w = test::OpenActiveForEditing<TFrm_AA_GoodsEdit1>(2);
    auto* log = test::Part<QLabel>(*w, "LB_UpdateLog");
    auto* flag = test::Part<QCheckBox>(*w, "CheckBox1");
    ASSERT_TRUE(log->isVisible());
    EXPECT_EQ(log->text(), QStringLiteral("管理员最后更新于2026-12-16 09:30:15"));
    const QRect logAt(log->mapTo(w.get(), QPoint()), log->size());
    const QRect flagAt(flag->mapTo(w.get(), QPoint()), flag->size());
    EXPECT_TRUE(logAt.top() < flagAt.bottom() && flagAt.top() < logAt.bottom())
        << "log at " << logAt.top() << "-" << logAt.bottom() << ", flag at " << flagAt.top()
        << "-" << flagAt.bottom();
    EXPECT_GT(logAt.left(), flagAt.right());
    EXPECT_EQ(log->palette().color(log->foregroundRole()), QColor(0x80, 0, 0));
}

// A price typed after a click into 进价 is the price saved, though the box showed 2.35 when
// clicked; a click without typing saves back the stored 2.345678.
TEST_F(GoodsWindowsTest, PriceTypedAfterAClickIsSaved) {
    test::MessageBoxAnswerer boxes;
    EditSession().point_price = 2;
    const struct {
        const char* typed;
        double stored;
    } cases[] = {{"2.5", 2.5}, {"", 2.345678}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        db::Connection(PoolDataDef)
            .execute("update aa_goods set pprice=2.345678, barcode='' where goodsid=1");
        const auto w = openProductOneChanged();
        auto* price = test::Part<QAbstractSpinBox>(*w, "Edit10");
        ASSERT_EQ(price->text(), QStringLiteral("2.35"));
        typePrice(price, QString::fromLatin1(c.typed));
        test::Part<QPushButton>(*w, "BitBtn2")->click();
        ASSERT_TRUE(test::ProcessUntil([&] { return !w->busy(); }));
        EXPECT_EQ(boxes.texts, QStringList());
        db::Connection check(PoolDataDef);
        EXPECT_EQ(check.scalar("select barcode from aa_goods where goodsid=1").toString(), "690");
        EXPECT_DOUBLE_EQ(check.scalar("select pprice from aa_goods where goodsid=1").toDouble(),
                         c.stored);
    }
}

// The wheel and the arrow and page keys over 售价 leave the stored 7.25: the product saved with
// another field changed keeps its price.
TEST_F(GoodsWindowsTest, NeitherArrowsNorTheWheelChangeThePrice) {
    test::MessageBoxAnswerer boxes;
    EditSession().point_price = 2;
    db::Connection(PoolDataDef).execute("update aa_goods set sprice=7.25 where goodsid=1");
    const auto w = openProductOneChanged();
    auto* price = test::Part<QAbstractSpinBox>(*w, "Edit5");
    price->setFocus();
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_PageDown})
        QTest::keyClick(QApplication::focusWidget(), key);
    test::TurnWheel(price, -2);
    test::TurnWheel(price, 1);
    EXPECT_EQ(price->text(), QStringLiteral("7.25"));
    test::Part<QPushButton>(*w, "BitBtn2")->click();
    ASSERT_TRUE(test::ProcessUntil([&] { return !w->busy(); }));
    EXPECT_EQ(boxes.texts, QStringList());
    db::Connection check(PoolDataDef);
    EXPECT_EQ(check.scalar("select barcode from aa_goods where goodsid=1").toString(), "690");
    EXPECT_DOUBLE_EQ(check.scalar("select sprice from aa_goods where goodsid=1").toDouble(), 7.25);
}

// Product 1 and another product hold the same code (stored by an import or an older folder):
// 修改, a new 进价 typed, 保存退出 saves it without a word about the code.
TEST_F(GoodsWindowsTest, AnEditKeepingACodeAnotherProductHoldsIsSaved) {
    test::MessageBoxAnswerer boxes;
    EditSession().point_price = 2;
    db::Connection(PoolDataDef).execute("update aa_goods set tablecode='P001' where goodsid=3");
    const auto w = openProductOneChanged();
    typePrice(test::Part<QAbstractSpinBox>(*w, "Edit10"), QStringLiteral("3.5"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
    // The mnemonic presses the button as a click shown on screen, released a moment later.
    ASSERT_TRUE(test::ProcessUntil(
        [&] { return !boxes.texts.isEmpty() || (!w->isVisible() && !w->busy()); }));
    EXPECT_EQ(boxes.texts, QStringList());
    EXPECT_FALSE(w->isVisible());
    db::Connection check(PoolDataDef);
    EXPECT_EQ(check
                  .scalar("select tablecode||'/'||pprice||'/'||barcode from aa_goods "
                          "where goodsid=1")
                  .toString(),
              "P001/3.5/690");
}

// With the upper-case setting on, a product's name keeps its letters as typed, and so does the
// mnemonic code made from it: the setting is the trading partners' alone.
TEST_F(GoodsWindowsTest, TheNameKeepsItsLetterCaseWhenUpperCaseIsOn) {
    test::MessageBoxAnswerer boxes;
    EditSession().lower2upper = true;
    TFrm_AA_GoodsEdit1 w{RecordOpen{}};
    test::ShowLoaded(w);
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    auto* name = test::Part<QLineEdit>(w, "Edit1");
    ASSERT_EQ(QApplication::focusWidget(), name);
    QTest::keyClicks(name, QStringLiteral("abc"));
    // The Chinese characters come from the input method, as on a desktop.
    QInputMethodEvent composed;
    composed.setCommitString(QStringLiteral("螺丝"));
    QApplication::sendEvent(name, &composed);
    QTest::keyClick(name, Qt::Key_Tab);
    EXPECT_EQ(name->text(), QStringLiteral("abc螺丝"));
    EXPECT_EQ(test::Part<QLineEdit>(w, "Edit2")->text(), MakeNameCode(QStringLiteral("abc螺丝")));
    test::Part<QPushButton>(w, "BitBtn2")->click();
    ASSERT_TRUE(test::ProcessUntil([&] { return !w.busy(); }));
    EXPECT_EQ(boxes.texts, QStringList());
    EXPECT_EQ(db::Connection(PoolDataDef)
                  .scalar("select name||'/'||namecode from aa_goods where name like 'abc%'")
                  .toString(),
              QStringLiteral("abc螺丝/") + MakeNameCode(QStringLiteral("abc螺丝")));
}
