// The receivable and payable bill frame on screen: a new bill picked, totalled and saved, the
// locks of stored bills and the column configuration that keeps a stored bill's lines.
#include "app/ui/NullableDateEdit.h"
#include "app/ui/WaitBox.h"
#include "bills/Clt_GoodsSel1.h"
#include "bills/Clt_HistoryPrice1.h"
#include "bills/SS_SaleInfo1.h"
#include "data/Globals.h"
#include "data/SessionState.h"
#include "masterdata/AA_OneQuery.h"
#include "masterdata/AA_TwoQuery.h"
#include "masterdata/AddNewRecord.h"
#include "platform/db/Database.h"
#include "platform/grid/DataGrid.h"
#include "platform/popup/PopupEdit.h"
#include "tests/masterdata/AdministratorSession.h"
#include "tests/support/ErrorLogText.h"
#include "tests/support/FailingReads.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/StoredOperator.h"
#include "tests/support/UiDriver.h"
#include "tests/support/PickListLoads.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace arap {
namespace {

// Each test gets a fresh program folder with an administrator signed in, partner 7 and two
// products. Tests open a loaded frame through open, drive it through its own handlers and parts,
// and then compare the screen with what scalar reads from the database. Helpers that start
// background work connect to the frame's signals first and wait afterwards.
class SaleBillFrameTest : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        test::SignInAdministrator();
        EditSession().point_qty = 2;
        EditSession().point_price = 4;
        EditSession().point_amt = 2;
        // The 30 days and the 0.9 discount return in the expected values below: due dates 30 days
        // after the posting date, and 12.5 sold at 11.25. Partner 7 has khflag but no csflag, so a
        // payable bill does not list it.
        exec("insert into aa_company (companyid,name,tablecode,khflag,act_s_days,s_disc,"
             "ywy_name,department_name) values (7,'甲商行','K001',1,30,0.9,'小王','销售部')");
        // The partner's salesman and department, which its pick puts on the bill, are stored.
        exec("insert into aa_staff (staffid,name,useflag) values (2,'小王',0)");
        exec("insert into aa_department (departmentid,name) values (2,'销售部')");
        exec("insert into aa_goods (goodsid,name,tablecode,goodsmodal,unit_name,sprice,pprice) "
             "values (1,'螺丝','P001','M6','箱',12.5,10),(2,'螺母','P002','M8','个',3,2)");
    }
    // The connection lives for this one statement, so the test holds none while the frame reads
    // and writes.
    void exec(const QString& sql, const QVariantList& params = {}) {
        db::Connection(PoolDataDef).execute(sql, params);
    }
    QVariant scalar(const QString& sql, const QVariantList& params = {}) {
        return db::Connection(PoolDataDef).scalar(sql, params);
    }

    /// A frame initialised and loaded: header and lines in place.
    std::unique_ptr<TFrm_SS_SaleInfo1> open(int billType, int editMode, int billId = 0,
                                            int viewOnly = 0) {
        // Type 0 is receivable and 1 payable; mode 0 is a new bill and 1 a stored one. The key and
        // the view flag are set before the start because the load depends on them.
        auto frame = std::make_unique<TFrm_SS_SaleInfo1>(billType, editMode);
        frame->BillId = billId;
        frame->ViewOnly = viewOnly;
        frame->resize(1100, 700);
        reload(*frame, [&] {
            frame->ApplyBillType();
            frame->StartCaptionLoad();
        });
        return frame;
    }
    /// Picks row `row` of what the two-column pick list shows now.
    static void pick(TFrm_SS_SaleInfo1& frame, int row) {
        // Whatever the list was last opened for, partners or products, is what gets picked, so the
        // caller opens it first. The wait matters because a row can't be made current before it
        // has been read.
        auto* list = test::Part<TFrm_AA_TwoQuery>(frame, "Frm_AA_TwoQuery1");
        ASSERT_TRUE(test::PickListLoaded(*list));
        list->grid()->setCurrentRow(row);
        list->CopyPickedRow();
    }
    // Returns whether the save reported its end, not whether it succeeded. The outcome is in the
    // message: empty when the bill was stored, otherwise the failure text.
    static bool save(TFrm_SS_SaleInfo1& frame, QString* message = nullptr) {
        bool done = false;
        // Connected before the click so that a save ending within the click is still noticed. The
        // lambda writes to a local and to the caller's string, hence the disconnect below.
        auto c = QObject::connect(&frame, &BillFrame::saveFinished, [&](const QString& m) {
            done = true;
            if (message)
                *message = m;
        });
        frame.BitBtn1Click();
        const bool finished = test::ProcessUntil([&] { return done; });
        QObject::disconnect(c);
        return finished;
    }
    /// Runs `start` and waits until the frame has loaded its header and lines again.
    static void reload(TFrm_SS_SaleInfo1& frame, const std::function<void()>& start) {
        // The start is passed in as a function so that both connections exist before anything
        // runs. Having both signals is not enough: the frame must also be idle again before a test
        // touches it.
        bool header = false;
        bool lines = false;
        auto a = QObject::connect(&frame, &BillFrame::headerLoaded, [&] { header = true; });
        auto b = QObject::connect(&frame, &BillFrame::linesLoaded, [&] { lines = true; });
        start();
        EXPECT_TRUE(test::ProcessUntil([&] { return header && lines && !frame.isBusy(); }));
        QObject::disconnect(a);
        QObject::disconnect(b);
    }
    /// A new bill for partner 7 with the amount 200 and no lines.
    static void fillBill(TFrm_SS_SaleInfo1& frame, bool taxed) {
        // Text and key are set by hand, without a pick from the list, so nothing here puts the
        // partner's discount or credit days on the bill. The tag carries the key that is saved.
        auto* partner = test::Part<PopupEdit>(frame, "Box_Company");
        partner->setText(QStringLiteral("甲商行"));
        partner->setTag(7);
        // With no lines to sum, the amount is typed into its box.
        test::Part<QDoubleSpinBox>(frame, "Edit4")->setValue(200);
        test::Part<QRadioButton>(frame, taxed ? "RadioButton1" : "RadioButton2")->setChecked(true);
    }
    int storeBill(const QString& extra) {
        exec("insert into ss_sale (saleid,billcode,billtype,companyid,company_name,billdate,"
             "actdate,t_amt,j_w_amt,btax) values (50,'YS-50',0,7,'甲商行','2026-01-02',"
             "'2026-01-02',25,25,1)");
        exec("insert into ss_saledetail (saledetailid,saleid,goodsid,name,qty,price,disc,amt) "
             "values (60,50,1,'螺丝',2,12.5,1,25)");
        if (!extra.isEmpty())
            exec(extra);
        return 50;
    }
};

// 新增 in a pick list of the bill: the record window takes the list off the screen while it is
// open; once it has closed the list shows again with the saved record as its current row, and
// the box or the line keeps what it held (the bill's partner does not change) until the
// operator picks.
TEST_F(SaleBillFrameTest, AddNewInAPickListKeepsTheListOpenAndPicksNothing) {
    exec("insert into aa_department (departmentid,name,useflag) values (1,'销售部',0)");
    auto frame = open(0, 0);
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    auto* partner = test::Part<PopupEdit>(frame, "Box_Company");
    auto* department = test::Part<PopupEdit>(frame, "Box_Department");
    auto* twoQuery = test::Part<TFrm_AA_TwoQuery>(frame, "Frm_AA_TwoQuery1");
    auto* oneQuery = test::Part<TFrm_AA_OneQuery>(frame, "Frm_AA_OneQuery1");
    partner->showPopup();
    pick(*frame, 0);
    ASSERT_EQ(partner->tag(), 7);
    ASSERT_EQ(department->text(), QStringLiteral("销售部"));
    // The first line gets product 1, so that the product case below has a value that a wrong pick
    // would overwrite.
    frame->SpBtAddClick();
    frame->GoodsCodePopupInit();
    pick(*frame, 0);
    ASSERT_EQ(frame->FDM_Detail1.text(0, "name"), QStringLiteral("螺丝"));
    // The line's code is looked up once more after the pick.
    QApplication::processEvents();

    // Builds the one-row table that a record window would hand back. Whole numbers become integer
    // fields and everything else text. The fields come first, since the row's values are matched
    // to them by position.
    const auto record = [](std::initializer_list<std::pair<const char*, QVariant>> values) {
        MemTable saved;
        for (const auto& [field, value] : values)
            saved.addField(QString::fromLatin1(field), value.typeId() == QMetaType::Int
                                                           ? MemTable::FieldType::Integer
                                                           : MemTable::FieldType::Text);
        QVector<QVariant> row;
        for (const auto& value : values)
            row << value.second;
        saved.appendRow(row);
        return saved;
    };
    // The box is null for the product cell, because that list belongs to a grid cell and has no
    // edit box whose popup state could be checked.
    struct Case {
        const char* name;
        std::function<void()> openList;
        QWidget* panel;
        PickListFrame* list;
        MemTable saved;
        PopupEdit* box;
    } cases[] = {
        {"partner box", [&] { partner->showPopup(); }, test::Part<QWidget>(frame, "PL_TwoQuery"),
         twoQuery, record({{"companyid", 8}, {"name", "乙商行"}, {"tablecode", "K002"}}), partner},
        {"department box", [&] { department->showPopup(); },
         test::Part<QWidget>(frame, "PL_OneQuery"), oneQuery,
         record({{"departmentid", 2}, {"name", "采购部"}}), department},
        {"product cell",
         [&] {
             frame->GoodsCodePopupInit();
             // GoodsCodePopupInit prepares the list but does not put it on the screen here, so the
             // panel is shown by hand under a 100 by 20 rectangle at the frame's corner.
             ShowPopupPanel(test::Part<QWidget>(frame, "PL_TwoQuery"),
                            QRect(frame->mapToGlobal(QPoint()), QSize(100, 20)));
         },
         test::Part<QWidget>(frame, "PL_TwoQuery"), twoQuery,
         record({{"goodsid", 3}, {"name", "垫片"}, {"tablecode", "P003"}}), nullptr},
    };
    const auto standIn = qScopeGuard([] { AddNewWindowStandIn = nullptr; });
    for (const Case& c : cases) {
        c.openList();
        ASSERT_TRUE(test::PickListLoaded(*c.list));
        ASSERT_TRUE(c.panel->isVisible()) << c.name;
        const int listed = c.list->FDM_Pop.rowCount();
        // The page must have room for one more row; on a full page the count after the add would
        // not be simply one higher.
        ASSERT_LT(listed, c.list->Paging.PageSize) << c.name;
        auto* pageLabel = test::Part<QLabel>(c.list, "LB_Total");
        ASSERT_EQ(pageLabel->text(), QStringLiteral("第1/1[%1]页").arg(listed)) << c.name;
        bool hiddenMeanwhile = false;
        AddNewWindowStandIn = [&](const AddNewRequest& request) {
            // A modal record window that saves once and closes.
            QDialog window(request.owner);
            // Runs once the window's own event loop is going, which is the moment when the list
            // should be off the screen. The record is handed over before the window closes, as a
            // saving window does.
            QTimer::singleShot(0, &window, [&] {
                hiddenMeanwhile = !c.panel->isVisible();
                request.appendToList(c.saved);
                window.accept();
            });
            window.exec();
            return true;
        };
        test::Part<QToolButton>(c.list, "SpBtAdd")->click();
        EXPECT_TRUE(hiddenMeanwhile) << c.name;
        EXPECT_TRUE(c.panel->isVisible()) << c.name;
        if (c.box) {
            EXPECT_TRUE(c.box->isPopupVisible()) << c.name;
        }
        ASSERT_EQ(c.list->FDM_Pop.rowCount(), listed + 1) << c.name;
        EXPECT_EQ(c.list->FDM_Pop.text(c.list->grid()->currentRow(), "name"),
                  c.saved.text(0, "name"))
            << c.name;
        // Nothing is counted again: the page label shows what the load found.
        EXPECT_EQ(pageLabel->text(), QStringLiteral("第1/1[%1]页").arg(listed)) << c.name;
        EXPECT_EQ(partner->text(), QStringLiteral("甲商行")) << c.name;
        EXPECT_EQ(partner->tag(), 7) << c.name;
        EXPECT_EQ(department->text(), QStringLiteral("销售部")) << c.name;
        EXPECT_EQ(frame->FDM_Detail1.text(0, "name"), QStringLiteral("螺丝")) << c.name;
        EXPECT_EQ(frame->FDM_Detail1.integer(0, "goodsid"), 1) << c.name;
        // The partner box and the product cell share one panel, so it is hidden before the next
        // case opens its list.
        c.panel->hide();
    }
    EXPECT_TRUE(partner->isEnabled());
}

// Enter in the unit list of a line when it lists nothing empties the line's unit and posts the
// line, also when the units could not be read at all.
TEST_F(SaleBillFrameTest, EnterOnAnEmptyUnitListEmptiesTheLinesUnit) {
    for (const bool unreadable : {false, true}) {
        SCOPED_TRACE(unreadable ? "units unreadable" : "no units");
        exec("delete from aa_unit");
        auto frame = open(0, 0);
        frame->SpBtAddClick();
        // The line starts with a unit and is posted, so an empty unit afterwards can only come
        // from the Enter key.
        frame->FDM_Detail1.setValue(0, "unit_name", QStringLiteral("箱"));
        frame->PostLine(0);
        if (unreadable)
            exec("alter table aa_unit rename to aa_unit_away");
        // Gives the table its name back at the end of the pass, also when an assertion leaves the
        // test in between.
        const auto back = qScopeGuard([&] {
            if (unreadable)
                exec("alter table aa_unit_away rename to aa_unit");
        });
        auto* units = test::Part<TFrm_AA_OneQuery>(*frame, "Frm_AA_OneQuery1");
        frame->UnitPopupInit();
        // A list whose read failed still counts as loaded, with no rows, so both passes go on in
        // the same way from here.
        ASSERT_TRUE(test::PickListLoaded(*units));
        ASSERT_EQ(units->FDM_Pop.rowCount(), 0);
        EXPECT_NO_THROW(QTest::keyClick(test::Part<QLineEdit>(units, "Edit1"), Qt::Key_Return));
        EXPECT_EQ(frame->FDM_Detail1.text(0, "unit_name"), QString());
        // The unit is emptied on the line; the line itself stays.
        EXPECT_EQ(frame->FDM_Detail1.rowCount(), 1);
    }
}

// The bill's lines keep one line each, however long a product's name: their rows do not grow.
TEST_F(SaleBillFrameTest, LinesKeepOneLineForALongName) {
    auto frame = open(0, 0);
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    frame->SpBtAddClick();
    frame->FDM_Detail1.setValue(
        0, "name",
        QStringLiteral("华东区第一批发市场五金建材日用百货综合经营部专供的加长型镀锌螺丝"));
    auto* grid = test::Part<DataGrid>(frame, "cxGrid2");
    grid->refreshRow(0);
    // Painting happens at once here, so a row height that adjusted itself to the text while
    // drawing would already show in the checks below.
    grid->view()->viewport()->repaint();
    EXPECT_FALSE(grid->cellAutoHeight());
    EXPECT_EQ(grid->view()->rowHeight(0), grid->rowHeight());
}

TEST_F(SaleBillFrameTest, PartnerAndTwoProductsSavedThenTheNextNumberShows) {
    test::MessageBoxAnswerer boxes(test::MessageBoxAnswerer::Yes);
    auto frame = open(0, 0);
    auto* number = test::Part<QLineEdit>(frame, "Edit1");
    // The number shown on opening is kept for two later checks: the bill must be stored under it,
    // and the frame must then show a different one.
    const QString first = number->text();
    ASSERT_FALSE(first.isEmpty());

    auto* partner = test::Part<PopupEdit>(frame, "Box_Company");
    partner->showPopup();
    pick(*frame, 0);
    EXPECT_EQ(partner->text(), QStringLiteral("甲商行"));
    EXPECT_EQ(partner->tag(), 7);
    EXPECT_EQ(test::Part<PopupEdit>(frame, "Box_YWY")->text(), QStringLiteral("小王"));
    auto* posting = test::Part<QDateEdit>(frame, "DateTimePicker2");
    auto* due = test::Part<NullableDateEdit>(frame, "DateTimePicker3");
    // The partner's 30 days count from the posting date. Changing that date moves the due date
    // along: 5 March 2024 plus 30 days is 4 April.
    EXPECT_EQ(due->heldDate(), posting->date().addDays(30));
    posting->setDate(QDate(2024, 3, 5));
    EXPECT_EQ(due->heldDate(), QDate(2024, 4, 4));

    // The first product is picked without adding a line; the second needs one of its own, or its
    // pick would land on the first.
    frame->GoodsCodePopupInit();
    pick(*frame, 0);
    frame->SpBtAddClick();
    frame->GoodsCodePopupInit();
    pick(*frame, 1);
    ASSERT_EQ(frame->FDM_Detail1.rowCount(), 2);
    EXPECT_EQ(frame->FDM_Detail1.text(0, "name"), QStringLiteral("螺丝"));
    EXPECT_DOUBLE_EQ(frame->FDM_Detail1.number(0, "amt"), 11.25); // 12.5 at the 0.9 discount
    EXPECT_DOUBLE_EQ(frame->FDM_Detail1.number(1, "amt"), 2.7);
    // The header follows the lines: 11.25 for the first product and 3 at 0.9, or 2.7, for the
    // second give 13.95.
    EXPECT_DOUBLE_EQ(test::Part<QDoubleSpinBox>(frame, "Edit4")->value(), 13.95);

    frame->BitBtn1Click(); // no tax choice yet: refused before anything runs
    EXPECT_EQ(boxes.texts.value(0), QStringLiteral("请选择是否含税！"));
    EXPECT_FALSE(frame->isBusy());
    // The starting text tells a save that reported an empty message, which means success, from one
    // that reported nothing.
    QString message = QStringLiteral("<none>");
    test::Part<QRadioButton>(frame, "RadioButton1")->setChecked(true);
    ASSERT_TRUE(save(*frame, &message));
    EXPECT_EQ(message, QString());
    // The end of the save is reported before the frame has made itself ready for the next bill, so
    // the test waits for it to be idle and then for the new number.
    ASSERT_TRUE(test::ProcessUntil([&] { return !frame->isBusy(); }));
    ASSERT_TRUE(test::ProcessUntil([&] { return number->text() != first; }));
    EXPECT_EQ(scalar("select billcode from ss_sale").toString(), first);
    EXPECT_EQ(scalar("select t_amt from ss_sale").toDouble(), 13.95);
    EXPECT_EQ(scalar("select count(*) from ss_saledetail").toInt(), 2);
    // After a new bill is saved the frame empties itself and forgets the key, ready for the next
    // bill.
    EXPECT_EQ(partner->text(), QString());
    EXPECT_EQ(frame->BillId, 0);
}

TEST_F(SaleBillFrameTest, StoredBillLocksAndAGoneBillSaysSo) {
    // Each case names one reason for a lock: an amount already settled, even 5 of 25, the void
    // state, or the view flag of the window. The first case is the control without any of them.
    struct Case {
        const char* name;
        QString extra;
        int viewOnly;
        bool locked;
    } cases[] = {{"editable", QString(), 0, false},
                 {"settled", "update ss_sale set j_y_amt=5", 0, true},
                 {"void", "update ss_sale set billstate=2", 0, true},
                 {"view_only", QString(), 1, true}};
    for (const Case& c : cases) {
        // Clearing both tables lets storeBill use its fixed keys again, and it is why the extra
        // statements can do without a where clause.
        exec("delete from ss_sale");
        exec("delete from ss_saledetail");
        const int id = storeBill(c.extra);
        // In place before the frame opens, so that a message shown during the load is caught too.
        test::MessageBoxAnswerer boxes;
        auto frame = open(0, 1, id, c.viewOnly);
        EXPECT_EQ(frame->isLocked(), c.locked) << c.name;
        EXPECT_EQ(test::Part<QPushButton>(frame, "BitBtn1")->isEnabled(), !c.locked) << c.name;
        EXPECT_EQ(test::Part<QAction>(frame, "N3")->isEnabled(), !c.locked) << c.name;
        // The clipboard export stays available on a locked bill because it changes nothing. The
        // partner, in contrast, is fixed on any stored bill, even an editable one.
        EXPECT_TRUE(test::Part<QAction>(frame, "N8")->isEnabled()) << c.name;
        EXPECT_FALSE(test::Part<PopupEdit>(frame, "Box_Company")->isEnabled()) << c.name;
        EXPECT_EQ(test::Part<QLineEdit>(frame, "Edit1")->text(), QStringLiteral("YS-50"));
        EXPECT_TRUE(boxes.texts.isEmpty()) << c.name;
        // Calling the handler directly goes past the disabled controls, so this shows that the
        // lock holds in the handler as well: a locked bill keeps its 1 line, an editable one gets
        // a second.
        frame->SpBtAddClick();
        EXPECT_EQ(frame->FDM_Detail1.rowCount(), c.locked ? 1 : 2) << c.name;
    }
    test::MessageBoxAnswerer boxes;
    // No bill has this key. The load still reports its end, and the frame then locks itself and
    // says that the bill has changed or is gone.
    auto gone = open(0, 1, 999);
    EXPECT_TRUE(gone->isLocked());
    EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("单据状态已改变或已删除！")});
}

/// A receivable frame whose export dialog answers as the operator did: the name typed and the
/// type picked, Yes to the overwrite question; it notes the questions and messages shown.
class ScriptedExportFrame : public TFrm_SS_SaleInfo1 {
public:
    using TFrm_SS_SaleInfo1::TFrm_SS_SaleInfo1;
    // The test fills in the pick before the export; the dialogs fill in the two lists as they are
    // shown.
    struct Seen {
        ChosenExportFile pick;
        QStringList questions;
        QStringList messages;
    };
    // Shared with the dialog functions, which keep their own hold on it. It also lets
    // exportDialogs, a const method, hand out functions that write to the record.
    std::shared_ptr<Seen> seen = std::make_shared<Seen>();

protected:
    ExportDialogs exportDialogs() const override {
        ExportDialogs d;
        d.chooseFile = [seen = seen](QWidget*, const QString&) {
            return std::optional<ChosenExportFile>(seen->pick);
        };
        // Notes the path asked about, which is how the test learns which file the export was about
        // to replace.
        d.confirmOverwrite = [seen = seen](QWidget*, const QString& path) {
            seen->questions << path;
            return true;
        };
        d.inform = [seen = seen](QWidget*, const QString& m) { seen->messages << m; };
        return d;
    }
};

// "导出明细到文件" writes the file under the chosen type's extension, trimmed of the blanks typed
// around the name: the overwrite question and the success message name that file, never the
// name as typed, which is left alone.
TEST_F(SaleBillFrameTest, LinesExportNamesTheFileItWrites) {
    const int id = storeBill(QString());
    QTemporaryDir out;
    // What the dialog returns: the folder (%1) and the name as typed.
    const struct {
        // In the third case the blanks around the name go, the blank inside it stays, and the
        // .xlsx typed gives way to .xls because that type was picked.
        const char* typed;
        GridFileFormat format;
        const char* written;
    } cases[] = {
        {"%1/明细.txt", GridFileFormat::Xlsx, "明细.xlsx"},
        {"%1/明细.txt \t", GridFileFormat::Xlsx, "明细.xlsx"},
        {" %1/明 细.xlsx ", GridFileFormat::Xls, "明 细.xls"},
    };
    for (const auto& c : cases) {
        const QString typed = QString::fromUtf8(c.typed).arg(out.path());
        const QString target = out.path() + '/' + QString::fromUtf8(c.written);
        // A file already at the target brings up the overwrite question, and its known content
        // later shows whether the export replaced it. The first two cases share a target, so
        // opening it here also clears the previous export.
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("earlier export");
        old.close();
        // Built directly because open makes the plain frame, without the scripted dialogs; the
        // load steps are therefore repeated here.
        ScriptedExportFrame frame(0, 1);
        frame.BillId = id;
        reload(frame, [&] {
            frame.ApplyBillType();
            frame.StartCaptionLoad();
        });
        frame.seen->pick = {typed, c.format};
        test::Part<QAction>(&frame, "N7")->trigger();
        EXPECT_EQ(frame.seen->questions, QStringList{target}) << c.typed;
        EXPECT_EQ(frame.seen->messages,
                  QStringList{QStringLiteral("导出成功！已保存到本机电脑上：") + target})
            << c.typed;
        QFile written(target);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_NE(written.readAll(), QByteArray("earlier export")) << c.typed;
        // Nothing may appear under the name as typed, with its own extension, next to the file
        // really written.
        EXPECT_FALSE(QFileInfo::exists(typed.trimmed())) << c.typed;
    }
}

TEST_F(SaleBillFrameTest, StoredBillSavedClosesItsHostWithTheSavedFlag) {
    const int id = storeBill(QString());
    auto frame = open(0, 1, id);
    bool closing = false;
    QObject::connect(frame.get(), &BillFrame::closeRequested, [&] { closing = true; });
    test::Part<QLineEdit>(frame, "Edit1")->setText(QStringLiteral("YS-51"));
    // Setting the value changes the table alone; posting the line is what brings the sums up to
    // date. 4 at 12.5 makes the 50 expected in the header.
    frame->FDM_Detail1.setValue(0, "qty", 4.0);
    frame->PostLine(0);
    EXPECT_DOUBLE_EQ(test::Part<QDoubleSpinBox>(frame, "Edit4")->value(), 50);
    QString message = QStringLiteral("<none>");
    ASSERT_TRUE(save(*frame, &message));
    EXPECT_EQ(message, QString());
    EXPECT_EQ(frame->SavedFlag, 1);
    // A stored bill asks its host to close after the save and keeps its key, where a new bill
    // clears itself and stays open.
    EXPECT_TRUE(closing);
    EXPECT_EQ(frame->BillId, id);
    EXPECT_EQ(scalar("select billcode from ss_sale where saleid=?", {id}).toString(),
              QStringLiteral("YS-51"));
    EXPECT_EQ(scalar("select t_amt from ss_sale where saleid=?", {id}).toDouble(), 50);
    // The line is still found under key 60, so the save updated it in place.
    EXPECT_EQ(scalar("select qty from ss_saledetail where saledetailid=60").toDouble(), 4);
}

// An amount stored with more decimals than the settings show is shown rounded but saved back
// as it was when nobody typed a new one.
TEST_F(SaleBillFrameTest, AnUnchangedSaveKeepsTheStoredAmountsDecimals) {
    const int id = storeBill("update ss_sale set t_amt=1234.5678,j_w_amt=1234.5678,"
                             "p_t_amt=1234.5678,p_w_amt=1234.5678 where saleid=50");
    auto frame = open(0, 1, id);
    auto* amount = test::Part<QDoubleSpinBox>(frame, "Edit4");
    // The comparison takes the end of the text alone, so it does not depend on how thousands are
    // grouped.
    EXPECT_TRUE(amount->text().endsWith(QStringLiteral("234.57"))) << amount->text().toStdString();
    // Makes the box read its own rounded text again, as happens when it loses the focus. That
    // would turn 1234.5678 into 1234.57 if the save simply took the box's value.
    amount->interpretText();
    ASSERT_TRUE(save(*frame));
    EXPECT_EQ(scalar("select t_amt||'|'||j_w_amt||'|'||p_t_amt||'|'||p_w_amt from ss_sale "
                     "where saleid=?",
                     {id})
                  .toString(),
              QStringLiteral("1234.5678|1234.5678|1234.5678|1234.5678"));
}

// Lines whose totals pass what the amount box holds are refused where they are typed and again
// at the save, with the import's text: the bill is never stored with a total cut to the box's
// bound while its lines hold more. Lines that fit again save their exact sum.
TEST_F(SaleBillFrameTest, LinesPastTheAmountBoxesBoundAreRefusedAtTheLineAndAtTheSave) {
    const int id = storeBill(QString());
    auto frame = open(0, 1, id);
    auto* amount = test::Part<QDoubleSpinBox>(frame, "Edit4");
    test::MessageBoxAnswerer boxes;
    // The first quantity goes far past the bound, at 250000000000000. The second passes it
    // narrowly: 800000000001 at 12.5 is 10000000000012.5.
    for (const double qty : {20000000000000.0, 800000000001.0}) {
        SCOPED_TRACE(qty);
        boxes.texts.clear();
        frame->FDM_Detail1.setValue(0, "qty", qty);
        frame->PostLine(0);
        EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("明细合计超出允许的数值范围！")});
        EXPECT_EQ(amount->value(), 25); // the last total it could hold
        boxes.texts.clear();
        // The refused quantity is still on the line, so the save has to check the sum again. The
        // header's 25 alone would look valid.
        frame->BitBtn1Click();
        EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("明细合计超出允许的数值范围！")});
        // Header and line are read together, to show that neither the amount nor the quantity of
        // the stored bill was touched.
        EXPECT_EQ(scalar("select t_amt||'|'||qty from ss_sale a join ss_saledetail b on "
                         "b.saleid=a.saleid where a.saleid=?",
                         {id})
                      .toString(),
                  QStringLiteral("25.0|2.0"));
    }
    // 799999999999.2 at 12.5 is 9999999999990: it fits, and the header and the stored bill
    // hold the lines' sum exactly.
    frame->FDM_Detail1.setValue(0, "qty", 799999999999.2);
    // The same frame goes on after the refusals: a quantity that fits is enough to bring the
    // header back in step with the lines.
    frame->PostLine(0);
    EXPECT_EQ(amount->value(), 9999999999990.0);
    ASSERT_TRUE(save(*frame));
    EXPECT_EQ(scalar("select t_amt from ss_sale where saleid=?", {id}).toDouble(),
              9999999999990.0);
}

TEST_F(SaleBillFrameTest, EnterMovesOnByWhatIsEnabled) {
    const int id = storeBill(QString());
    for (int mode : {0, 1}) {
        auto frame = open(0, mode, mode == 0 ? 0 : id);
        frame->show();
        frame->activateWindow();
        // Keyboard focus needs an active window; without this wait the focus checks could find no
        // focused widget.
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
        auto* amount = test::Part<QDoubleSpinBox>(frame, "Edit4");
        amount->setFocus();
        QTest::keyClick(amount, Qt::Key_Return);
        // The partner box comes next on a new bill. On a stored bill it is disabled, so Enter
        // passes over it to Box_YWXM.
        EXPECT_EQ(QApplication::focusWidget(),
                  mode == 0 ? static_cast<QWidget*>(test::Part<PopupEdit>(frame, "Box_Company"))
                            : test::Part<PopupEdit>(frame, "Box_YWXM"));
        // With the save button off, Enter in the remark has to skip it as well and land on
        // BitBtn3.
        if (mode == 1)
            test::Part<QPushButton>(frame, "BitBtn1")->setEnabled(false);
        auto* remark = test::Part<QComboBox>(frame, "Edit2");
        remark->setFocus();
        QTest::keyClick(remark, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(),
                  test::Part<QPushButton>(frame, mode == 0 ? "BitBtn1" : "BitBtn3"));
    }
}

// The print-style box takes the partner box's width as the frame grows and shrinks, without
// holding the frame wider than it is.
TEST_F(SaleBillFrameTest, PrintStyleBoxFollowsThePartnerBoxWidth) {
    auto frame = open(0, 0);
    frame->show();
    auto* partnerBox = test::Part<PopupEdit>(frame, "Box_Company");
    auto* styleBox = test::Part<QComboBox>(frame, "BoxPrintStyle");
    // The wide size comes first so that the second pass tests shrinking. A minimum width left
    // behind by the first would keep the frame from reaching 1100.
    for (int width : {1400, 1100}) {
        frame->resize(width, 700);
        ASSERT_TRUE(test::ProcessUntil([&] {
            return frame->width() == width && styleBox->width() == partnerBox->width();
        })) << width
            << ": " << styleBox->width() << " vs " << partnerBox->width();
    }
    // Too narrow for both: the box gives way, the frame keeps its width.
    frame->resize(900, 700);
    ASSERT_TRUE(test::ProcessUntil([&] { return styleBox->width() < partnerBox->width(); }));
    EXPECT_EQ(frame->width(), 900);
}

TEST_F(SaleBillFrameTest, PayableBillTakesItsTextsListsAndPartners) {
    // Four remarks, of which two fit a payable bill: type 6 for the header and type 7 for the
    // lines. Remark 3 has another type, and remark 4 has the line type but a useflag of 1, so both
    // stay out.
    exec("insert into aa_remark (remarkid,name,typeflag,useflag,defaultflag) values "
         "(1,'付货款',6,0,0),(2,'行备注',7,0,0),(3,'收货款',0,0,0),(4,'停用',7,1,0)");
    exec("insert into aa_company (companyid,name,csflag) values (8,'乙供应商',1)");
    auto frame = open(1, 0);
    EXPECT_EQ(test::Part<QLabel>(frame, "LB_BillTitle")->text(), QStringLiteral("应付单"));
    EXPECT_EQ(test::Part<QLabel>(frame, "Label5")->text(), QStringLiteral("应付金额："));
    EXPECT_EQ(test::Part<QLabel>(frame, "Label4")->text(), QStringLiteral("付款期限："));
    EXPECT_EQ(test::Part<QLabel>(frame, "Label1")->text(), QStringLiteral("往来单位："));
    EXPECT_EQ(test::Part<QAction>(frame, "N8")->text(), QStringLiteral("导出应付单信息到粘贴板"));
    auto* remark = test::Part<QComboBox>(frame, "Edit2");
    ASSERT_EQ(remark->count(), 1);
    EXPECT_EQ(remark->itemText(0), QStringLiteral("付货款"));
    for (const GridColumnSpec& c : test::Part<DataGrid>(frame, "cxGrid2")->columns())
        if (c.field == QLatin1String("d_remark")) {
            EXPECT_EQ(c.comboItems, QStringList{QStringLiteral("行备注")});
        }
    test::Part<PopupEdit>(frame, "Box_Company")->showPopup();
    pick(*frame, 0); // suppliers only
    EXPECT_EQ(test::Part<PopupEdit>(frame, "Box_Company")->tag(), 8);
    // Partner 8 was stored without credit days or discount. The bill then works with 30 days and a
    // discount of 1, which leaves prices as they are.
    EXPECT_EQ(frame->creditDays(), 30);
    EXPECT_EQ(frame->partnerDiscount(), 1);
}

TEST_F(SaleBillFrameTest, ColumnConfigurationKeepsTheKeyAndTheLinesOnScreen) {
    const int id = storeBill(QString());
    auto frame = open(0, 1, id);
    ASSERT_EQ(frame->FDM_Detail1.rowCount(), 1);
    // The change is posted but not saved, so the database still holds 2. If the reload read the
    // lines again, the 4 checked below would be lost.
    frame->FDM_Detail1.setValue(0, "qty", 4.0);
    frame->PostLine(0);
    bool reloaded = false;
    // Connected after the frame has opened, so the signal seen is that of the reload and not of
    // the first load.
    QObject::connect(frame.get(), &BillFrame::linesLoaded, [&] { reloaded = true; });
    frame->StartDetailGridLoad(true);
    ASSERT_TRUE(test::ProcessUntil([&] { return reloaded; }));
    EXPECT_EQ(frame->BillId, id);
    ASSERT_EQ(frame->FDM_Detail1.rowCount(), 1);
    EXPECT_EQ(frame->FDM_Detail1.number(0, "qty"), 4);
    // The line has to stay marked as modified, or the next save would pass over the new quantity.
    EXPECT_EQ(frame->FDM_Detail1.rowState(0), MemTable::RowState::Modified);
    EXPECT_FALSE(test::Part<DataGrid>(frame, "cxGrid2")->columns().isEmpty());
}

TEST_F(SaleBillFrameTest, SaveRoadRightsOffersAndCancel) {
    // The offer adds up the partner's open receivable prepayments: 100 and 50.5 make 150.5. The
    // payable 999 must stay out of it.
    exec("insert into ss_charge (chargeid,billtype,billstate,companyid,t_amt,y_amt) values "
         "(1,0,0,7,100,100),(2,0,0,7,50.5,50.5),(3,1,0,7,999,999)");
    exec("insert into ss_invoice (invoiceid,billtype,billstate,companyid,t_amt,y_amt) values "
         "(1,0,0,7,30,30)");
    const QString chargeOffer =
        QStringLiteral("该单位存在预收款：150.5，是否自动抵扣本次应收款？\r\n\r\n");
    const QString invoiceOffer =
        QStringLiteral("该单位存在预开发票：30，是否自动抵扣本次应收款的发票？\r\n\r\n");
    // The rights, the tax choice and the answer decide how far the save gets. Without right
    // 0101203 it stops before any offer, and Cancel stops it at the first. No declines an offer
    // and goes on, to the invoice offer too if the bill is taxed. Yes on an untaxed bill uses both
    // prepayments, hence two offset rows.
    struct Case {
        const char* name;
        QString rights;
        bool taxed;
        test::MessageBoxAnswerer::Answer answer;
        QStringList boxes;
        int saved;
        int chargeOffsets;
        int invoiceOffsets;
    } cases[] = {
        {"no_right",
         QStringLiteral("0101204"),
         true,
         test::MessageBoxAnswerer::Yes,
         {QStringLiteral("操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在员工目录"
                         "->员工资料->应收开单中添加【新增】权限！")},
         0,
         0,
         0},
        {"cancel",
         QStringLiteral("0101203"),
         true,
         test::MessageBoxAnswerer::Cancel,
         {chargeOffer},
         0,
         0,
         0},
        {"no",
         QStringLiteral("0101203"),
         true,
         test::MessageBoxAnswerer::No,
         {chargeOffer, invoiceOffer},
         1,
         0,
         0},
        {"yes_untaxed_asks_once",
         QStringLiteral("0101203"),
         false,
         test::MessageBoxAnswerer::Yes,
         {chargeOffer},
         1,
         2,
         0},
    };
    for (const Case& c : cases) {
        exec("delete from ss_sale");
        exec("delete from ss_chargedetail");
        // An accepted offer uses up the open amounts, so they are put back for every case;
        // otherwise a later one would see a smaller sum or no offer at all.
        exec("update ss_charge set y_amt=t_amt,h_amt=0");
        EditSession().OperatorRole = QStringLiteral("其他权限");
        EditSession().OperatorRights = c.rights;
        // The rights are changed in the session and then stored, both before the frame opens, so
        // the save meets the same operator in either place.
        test::StoreSessionOperator();
        auto frame = open(0, 0);
        fillBill(*frame, c.taxed);
        test::MessageBoxAnswerer boxes(c.answer);
        bool finished = false;
        QObject::connect(frame.get(), &BillFrame::saveFinished, [&] { finished = true; });
        frame->BitBtn1Click();
        // A refused or cancelled save ends within the click, so there is nothing to wait for and
        // the counts can be checked at once.
        if (c.saved) {
            ASSERT_TRUE(test::ProcessUntil([&] { return finished; })) << c.name;
        }
        EXPECT_EQ(boxes.texts, c.boxes) << c.name;
        EXPECT_EQ(scalar("select count(*) from ss_sale").toInt(), c.saved) << c.name;
        EXPECT_EQ(scalar("select count(*) from ss_chargedetail where auto_dk<>0").toInt(),
                  c.chargeOffsets)
            << c.name;
        EXPECT_EQ(scalar("select count(*) from ss_invoicedetail").toInt(), c.invoiceOffsets)
            << c.name;
    }
}

// The partner's open prepayments cannot be read (another program holds the table away, or the
// read fails as it runs): the save stops with its failure text and the read logged with its
// statement once, the bill stays as typed, and once they can be read the same save asks its
// offer and stores the bill.
TEST_F(SaleBillFrameTest, APrepaymentSumThatCannotBeReadStopsTheSave) {
    exec("insert into ss_charge (chargeid,billtype,billstate,companyid,t_amt,y_amt) values "
         "(1,0,0,7,100,100)");
    auto frame = open(0, 0);
    fillBill(*frame, false);
    // Each entry brings a statement that makes reading this table fail and the reason expected in
    // the log. One frame goes through all of them, so each attempt also shows that the one before
    // left the bill usable.
    for (const test::ReadFailure& failure : test::FailingReadsOf("ss_charge")) {
        SCOPED_TRACE(failure.reason.toStdString());
        exec(failure.forcing);
        {
            test::MessageBoxAnswerer boxes(test::MessageBoxAnswerer::Yes);
            EXPECT_NO_THROW(frame->BitBtn1Click());
            EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("保存失败！")});
        }
        EXPECT_EQ(scalar("select count(*) from ss_sale").toInt(), 0);
        const QStringList lines = test::ErrorLogLines().filter("[A_10000]");
        ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
        const QString& line = lines[0];
        EXPECT_TRUE(line.contains("[A_10000] [0_-1_0] " + failure.reason +
                                  "(select ifnull(sum(y_amt),0) from ss_charge where"))
            << line.toStdString();
        // Counts the statement inside the line, where the check above counted the lines: the
        // failure is to be logged once and to quote its query once.
        EXPECT_EQ(line.count("select "), 1) << line.toStdString();
        // Removed so that the next failure again finds exactly one line.
        QFile::remove(ErrorLogPath(Clock::today()));
    }
    // By now a view stands in the table's place and the real one is kept under another name.
    // Dropping the view first frees the name for the table to come back.
    exec("drop view ss_charge");
    exec("alter table ss_charge_kept rename to ss_charge");
    EXPECT_EQ(test::Part<QDoubleSpinBox>(*frame, "Edit4")->value(), 200);
    EXPECT_EQ(test::Part<PopupEdit>(*frame, "Box_Company")->tag(), 7);

    // The answer No declines the offer but lets the save continue. The bill is untaxed, so no
    // invoice offer follows.
    test::MessageBoxAnswerer boxes(test::MessageBoxAnswerer::No);
    ASSERT_TRUE(save(*frame));
    EXPECT_EQ(boxes.texts,
              QStringList{QStringLiteral("该单位存在预收款：100，是否自动抵扣本次应收款？\r\n\r\n")});
    EXPECT_EQ(scalar("select count(*) from ss_sale").toInt(), 1);
}

TEST_F(SaleBillFrameTest, LineCommandsInsertDeleteAndFollowTheAmount) {
    test::MessageBoxAnswerer boxes(test::MessageBoxAnswerer::Yes);
    auto frame = open(0, 0);
    auto* amount = test::Part<QDoubleSpinBox>(frame, "Edit4");
    // A reference to the frame's own lines, so each check sees what the last command did.
    MemTable& lines = frame->FDM_Detail1;
    for (double price : {1.0, 2.0, 3.0}) {
        frame->SpBtAddClick();
        const int row = lines.rowCount() - 1;
        // A new line starts with quantity 1, so with a discount of 1 its amount equals its price
        // and the three lines make 6.
        EXPECT_EQ(lines.number(row, "qty"), 1);
        lines.setValue(row, "price", price);
        lines.setValue(row, "disc", 1.0);
        frame->PostLine(row);
    }
    EXPECT_DOUBLE_EQ(amount->value(), 6);
    auto* grid = test::Part<DataGrid>(frame, "cxGrid2");
    grid->setCurrentRow(2);
    frame->N4Click(); // "插入一行" on the third line puts the new line third
    ASSERT_EQ(lines.rowCount(), 4);
    // The inserted line is still without a price, and the line of price 3 has moved down from the
    // third place to the fourth.
    EXPECT_EQ(lines.number(2, "price"), 0);
    EXPECT_EQ(lines.number(3, "price"), 3);
    // The first line, priced 1, goes after one question, and 6 drops to 5.
    grid->setCurrentRow(0);
    frame->SpBtDeleteClick();
    EXPECT_EQ(lines.rowCount(), 3);
    EXPECT_DOUBLE_EQ(amount->value(), 5);
    // Deletes every line after a single question, so two questions have been asked in all.
    frame->N13Click();
    EXPECT_EQ(lines.rowCount(), 0);
    EXPECT_EQ(amount->value(), 0);
    EXPECT_EQ(boxes.texts, QStringList({QStringLiteral("是否确定删除数据？"),
                                        QStringLiteral("是否确定删除数据？")}));
    frame->SpBtDeleteClick(); // nothing left: nothing asked
    EXPECT_EQ(boxes.texts.size(), 2);
}

TEST_F(SaleBillFrameTest, CopiedBillIsTakenOnceAndAnEarlierStartIsDropped) {
    storeBill(QString());
    auto frame = open(0, 0);
    const QString number = test::Part<QLineEdit>(frame, "Edit1")->text();
    // The first call starts a load of an empty bill, and the second, now with a copy request,
    // replaces it. If the dropped load still delivered its result, it could empty the copied bill
    // again.
    reload(*frame, [&] {
        frame->ApplyBillType();
        frame->SetCopyRequest({50, 50});
        frame->ApplyBillType();
    });
    EXPECT_EQ(test::Part<PopupEdit>(frame, "Box_Company")->text(), QStringLiteral("甲商行"));
    EXPECT_TRUE(test::Part<PopupEdit>(frame, "Box_Company")->isEnabled());
    // The copy keeps the number of the new bill and does not take over YS-50.
    EXPECT_EQ(test::Part<QLineEdit>(frame, "Edit1")->text(), number);
    ASSERT_EQ(frame->FDM_Detail1.rowCount(), 1);
    // Without a bill key and marked as inserted, the line will be stored as a new one and the
    // original's line is left alone.
    EXPECT_TRUE(frame->FDM_Detail1.value(0, "saleid").isNull());
    EXPECT_EQ(frame->FDM_Detail1.rowState(0), MemTable::RowState::Inserted);
    EXPECT_DOUBLE_EQ(test::Part<QDoubleSpinBox>(frame, "Edit4")->value(), 25);
    // Starting again without a new request gives an empty bill, so the request was used up by the
    // first load.
    reload(*frame, [&] { frame->ApplyBillType(); });
    EXPECT_EQ(test::Part<PopupEdit>(frame, "Box_Company")->text(), QString());
    EXPECT_EQ(frame->FDM_Detail1.rowCount(), 0);
}

TEST_F(SaleBillFrameTest, PrintAndAttachmentHooksAndTheClipboard) {
    // Without the factory's default styles first, then with two styles of its own.
    exec("delete from pr_printcfg");
    // Opened before styles and hooks exist, this frame shows the other side: the print choice is
    // disabled and the attachment button hidden.
    auto plain = open(0, 0);
    EXPECT_FALSE(test::Part<QCheckBox>(plain, "CheckBox1")->isEnabled());
    EXPECT_TRUE(test::Part<QToolButton>(plain, "SpdBillCnt")->isHidden());

    exec("insert into pr_printcfg (printcfgid,stylename,flag,defaultstyle,curno) values "
         "(3,'样式B',0,0,1),(4,'样式A',0,-1,2)");
    EditSession().PrintAfterSave = true;
    QFile file(path(QStringLiteral("pic.png")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("png");
    file.close();
    QVector<std::pair<int, int>> printed;
    int kind = -1;
    // The hooks belong to the class, not to one frame, and refer to locals of this test. Left in
    // place they would be called by later tests after those locals are gone.
    const auto unhook = qScopeGuard([] {
        BillFrame::SetPrintBillHook({});
        BillFrame::SetAttachmentEditorHook({});
    });
    // The print after a save runs with the window out from under the save's wait box.
    bool boxAtPrint = false;
    BillFrame::SetPrintBillHook([&](QWidget* window, int billId, int style) {
        printed.push_back({billId, style});
        // Noted at the moment of printing, because the wait box would be gone by the end of the
        // save in any case.
        boxAtPrint = WaitOverlayOf(window) != nullptr;
    });
    // Plays the attachment window: it adds one file and returns true. The order of the fields must
    // match the order of the values in the row.
    BillFrame::SetAttachmentEditorHook([&](QWidget*, int referBillType, MemTable& files) {
        kind = referBillType;
        files.setFields({{"filepath", MemTable::FieldType::Text},
                         {"filename", MemTable::FieldType::Text},
                         {"showflag", MemTable::FieldType::Integer}});
        files.appendRow({file.fileName(), QStringLiteral("stored.png"), 1});
        return true;
    });
    // Opened after the hooks are set, since the attachment button's visibility is checked directly
    // after opening.
    auto frame = open(0, 0);
    EXPECT_TRUE(test::Part<QCheckBox>(frame, "CheckBox1")->isChecked());
    EXPECT_FALSE(test::Part<QToolButton>(frame, "SpdBillCnt")->isHidden());
    // The file is attached while the bill has no key yet; the save has to link it to the key it
    // gives out, which the last check looks for.
    frame->SpdBillCntClick();
    EXPECT_EQ(kind, 2);
    fillBill(*frame, false);

    test::MessageBoxAnswerer boxes;
    frame->N8Click();
    EXPECT_TRUE(
        QGuiApplication::clipboard()->text().contains(QStringLiteral("【应付单位】：甲商行\r\n")));
    EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("导出成功！")});

    QString message = QStringLiteral("<none>");
    ASSERT_TRUE(save(*frame, &message));
    EXPECT_EQ(message, QString());
    const int saved = scalar("select saleid from ss_sale").toInt();
    ASSERT_EQ(printed.size(), 1);
    // Style 4 wins although its key and its curno are the higher ones, because its defaultstyle is
    // set.
    EXPECT_EQ(printed[0], std::make_pair(saved, 4)); // the default style comes first
    EXPECT_FALSE(boxAtPrint);
    EXPECT_EQ(
        scalar("select count(*) from aa_picfile where refermasterid=? and referbilltype=2", {saved})
            .toInt(),
        1);
}

/// Runs `drive` on the modal window that `open` starts (null when none started), then closes it.
template <class Window>
void whileModal(const std::function<void()>& open, const std::function<void(Window*)>& drive) {
    bool ran = false;
    // Queued before the window opens, so it fires inside that window's own event loop while open
    // is still blocked.
    QTimer::singleShot(0, [&] {
        ran = true;
        auto* window = qobject_cast<Window*>(QApplication::activeModalWidget());
        drive(window);
        // The drive may already have closed the window. If not, closing it here is what lets open
        // return.
        if (window && window->isVisible())
            window->close();
    });
    open();
    // The pending timer refers to locals of this function, so it must fire before the return. The
    // drive then gets null, which is how a test learns that no window opened.
    if (!ran) // nothing modal ran: let the timer go by
        test::ProcessUntil([&] { return ran; });
}

// F2 opens the batch product picker on a new receivable bill: the two products ticked become
// lines in the list's order, a product already on a line gets one more, new lines take the
// partner's discount, and the bill amount follows. The price history then opens for the
// current line's product, and a bill without lines opens none.
TEST_F(SaleBillFrameTest, ProductPickerAndPriceHistoryWorkOnTheLines) {
    auto frame = open(0, 0);
    test::Part<PopupEdit>(frame, "Box_Company")->showPopup();
    pick(*frame, 0); // 甲商行 at 0.9
    frame->GoodsCodePopupInit();
    pick(*frame, 1); // one 螺母 already on the bill
    ASSERT_EQ(frame->FDM_Detail1.rowCount(), 1);
    frame->show();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));

    whileModal<TFrm_Clt_GoodsSel1>([&] { QTest::keyClick(frame.get(), Qt::Key_F2); },
                                   [&](TFrm_Clt_GoodsSel1* picker) {
                                       ASSERT_NE(picker, nullptr);
                                       // The picker fills its list after it opens, so the rows
                                       // can't be ticked until both products are there and the
                                       // grid is no longer held.
                                       ASSERT_TRUE(test::ProcessUntil([&] {
                                           return picker->rows().rowCount() == 2 &&
                                                  !picker->grid()->isHeld();
                                       }));
                                       picker->grid()->setRowSelected(0, true);
                                       picker->grid()->setRowSelected(1, true);
                                       picker->ToolButton1Click();
                                   });
    const MemTable& lines = frame->FDM_Detail1;
    // Product 2 was the first line before and now stands second, behind the new one, with quantity
    // 1 plus 1. At 3 and a discount of 0.9 it makes 5.4, which with 11.25 gives 16.65.
    ASSERT_EQ(lines.rowCount(), 2);
    EXPECT_EQ(lines.integer(0, "goodsid"), 1);
    EXPECT_EQ(lines.integer(1, "goodsid"), 2);
    EXPECT_EQ(lines.number(0, "qty"), 1);
    EXPECT_EQ(lines.number(1, "qty"), 2);
    EXPECT_DOUBLE_EQ(lines.number(0, "disc"), 0.9);
    EXPECT_DOUBLE_EQ(lines.number(0, "amt"), 11.25);
    EXPECT_DOUBLE_EQ(lines.number(1, "amt"), 5.4);
    EXPECT_DOUBLE_EQ(test::Part<QDoubleSpinBox>(frame, "Edit4")->value(), 16.65);

    test::Part<DataGrid>(frame, "cxGrid2")->setCurrentRow(1);
    QString product;
    // Starts as the opposite of what is expected, so a window that was never driven fails the
    // check.
    bool everyPartner = true;
    whileModal<TFrm_Clt_HistoryPrice1>(
        [&] { test::Part<QAction>(frame, "N12")->trigger(); },
        [&](TFrm_Clt_HistoryPrice1* history) {
            ASSERT_NE(history, nullptr);
            ASSERT_TRUE(test::ProcessUntil([&] { return !history->grid()->isHeld(); }));
            product = test::Part<QLabel>(history, "LB_Msg")->text();
            everyPartner = test::Part<QCheckBox>(history, "CheckBox1")->isChecked();
        });
    EXPECT_EQ(product, QStringLiteral("P002 螺母 M8"));
    EXPECT_FALSE(everyPartner) << "the bill's partner narrows the history";
    EXPECT_EQ(lines.rowCount(), 2);

    // The same command on a bill without lines has no product to show. Asking for any QDialog
    // catches a window of whatever kind that opens all the same.
    auto empty = open(1, 0);
    bool opened = true;
    whileModal<QDialog>([&] { empty->N12Click(); },
                        [&](QDialog* window) { opened = window != nullptr; });
    EXPECT_FALSE(opened);
}

// What a picker begins on the frame and then cancels leaves the lines as they were: a new line
// goes, a line put into edit gets its values back; a column the lines lack is refused; a locked
// bill takes no new line.
TEST_F(SaleBillFrameTest, PickerLinesCancelWhatWasBegun) {
    const int id = storeBill(QString());
    auto frame = open(0, 1, id);
    MemTable& lines = frame->FDM_Detail1;
    ASSERT_EQ(lines.rowCount(), 1);
    frame->beginNewLine();
    ASSERT_EQ(lines.rowCount(), 2);
    // One column exists and one does not, so the values are refused as a whole with an exception.
    // The line begun stays until it is cancelled.
    EXPECT_THROW(
        frame->setLineValues({{QStringLiteral("goodsid"), 2}, {QStringLiteral("nosuchcolumn"), 1}}),
        std::runtime_error);
    frame->cancelLine();
    ASSERT_EQ(lines.rowCount(), 1);
    EXPECT_EQ(lines.integer(0, "goodsid"), 1);

    // Puts the line of that product into edit and returns its quantity, here 2. For a product on
    // no line it returns nothing, which tells a picker to begin a new line instead.
    ASSERT_EQ(frame->editLineOf(1), std::optional<double>(2));
    EXPECT_EQ(frame->editLineOf(2), std::nullopt);
    ASSERT_EQ(frame->editLineOf(1), std::optional<double>(2));
    frame->setLineValues({{QStringLiteral("qty"), 3.0}});
    frame->cancelLine();
    // The cancel restores the quantity, and the header still shows 2 at 12.5, or 25, as if nothing
    // had been set.
    EXPECT_EQ(lines.number(0, "qty"), 2);
    EXPECT_DOUBLE_EQ(test::Part<QDoubleSpinBox>(frame, "Edit4")->value(), 25);

    ASSERT_EQ(frame->editLineOf(1), std::optional<double>(2));
    frame->setLineValues({{QStringLiteral("qty"), 4.0}});
    // Posting, unlike cancelling, keeps the new quantity and carries it into the header: 4 at 12.5
    // is 50.
    frame->postLine();
    EXPECT_DOUBLE_EQ(test::Part<QDoubleSpinBox>(frame, "Edit4")->value(), 50);

    auto locked = open(0, 1, id, 1);
    // A locked bill answers with an exception here, where the add button's handler simply adds
    // nothing.
    EXPECT_THROW(locked->beginNewLine(), std::logic_error);
    EXPECT_FALSE(test::Part<QAction>(locked, "N11")->isEnabled());
    // The price history stays available because it leaves the lines as they are.
    EXPECT_TRUE(test::Part<QAction>(locked, "N12")->isEnabled());
}

} // namespace
} // namespace arap
