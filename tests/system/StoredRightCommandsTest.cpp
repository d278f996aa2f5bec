// A window opened while the operator held the right; then an administrator in another program
// takes the right, the administrator flag or the staff row away (written straight into the
// data file, as that program would). The next command of the window that changes data tests
// the stored row: it is refused with its text and changes nothing. With the right kept, the
// same command does its work.
#include "backup/Clt_BakLog.h"
#include "bills/BillQueryWindow.h"
#include "bills/SS_SaleInfo1.h"
#include "bills/SS_SaleQuery1.h"
#include "data/Globals.h"
#include "data/Rights.h"
#include "data/SessionState.h"
#include "data/Worker.h"
#include "masterdata/AA_CompanyEdit1.h"
#include "masterdata/AA_StaffEdit1.h"
#include "masterdata/CompanyListKind.h"
#include "masterdata/MasterListWindow.h"
#include "platform/db/Database.h"
#include "platform/grid/DataGrid.h"
#include "platform/popup/PopupEdit.h"
#include "system/Clt_InitData.h"
#include "system/Clt_SysLog.h"
#include "tests/bills/BillFrameDriver.h"
#include "tests/bills/BillSaveConformanceFixture.h"
#include "tests/masterdata/RecordWindowDriver.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/StoredOperator.h"
#include "tests/support/UiDriver.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>

#include <functional>
#include <memory>

namespace arap {
namespace {

constexpr int kOperator = 20;

/// Runs the command of an open window; `expectRun`: the command is to do its work, so the run
/// waits for it to end.
using Command = std::function<void(bool expectRun)>;

/// A window as the operator opened it, and the command it is about to run.
using Opener = std::function<Command()>;

/// Command `run` of window `w`; when it is to do its work, it is waited for until `ended` is
/// signalled.
template <class Window, class Run, class Signal>
Command untilSignalled(std::shared_ptr<Window> w, Run run, Signal ended) {
    return [w, run, ended](bool expectRun) {
        QSignalSpy spy(w.get(), ended);
        (w.get()->*run)();
        if (expectRun) {
            EXPECT_TRUE(test::ProcessUntil([&] { return spy.count() > 0; }));
        }
        WaitForWorkers();
    };
}

/// Command `run` of record window `w`, waited for until the window is idle again.
template <class Window, class Run> Command untilIdle(std::shared_ptr<Window> w, Run run) {
    return [w, run](bool) {
        (w.get()->*run)();
        EXPECT_TRUE(test::ProcessUntil([&] { return !w->busy(); }));
    };
}

/// A new receivable bill of partner 900 (甲商行) with two product lines, saved with 保存.
Command saleBillSave() {
    auto frame = std::make_shared<TFrm_SS_SaleInfo1>(0, 0);
    frame->resize(1100, 700);
    test::LoadBillFrame(*frame);
    auto* partner = test::Part<PopupEdit>(*frame, "Box_Company");
    partner->setText(QStringLiteral("甲商行"));
    partner->setTag(900);
    test::Part<QRadioButton>(*frame, "RadioButton2")->setChecked(true);
    for (int i = 0; i < 2; ++i)
        frame->PostLine(test::AppendProductLine(frame->FDM_Detail1, i));
    return untilSignalled(frame, &BillFrame::BitBtn1Click, &BillFrame::saveFinished);
}

/// Bill 900 of the receivable query ticked and voided (作废).
Command saleBillVoid() {
    auto w = std::make_shared<TFrm_SS_SaleQuery1>(nullptr, 0);
    QSignalSpy lines(w.get(), &BillQueryWindow::detailLoaded);
    w->show();
    EXPECT_TRUE(test::ProcessUntil([&] { return lines.count() > 0; }));
    w->masterGrid()->setRowSelected(0, true);
    return untilSignalled(w, &BillQueryWindow::N1Click, &BillQueryWindow::operationDone);
}

/// A new partner "庚" saved with 保存新增.
Command partnerSave() {
    auto w = std::make_shared<TFrm_AA_CompanyEdit1>(RecordOpen{});
    test::ShowLoaded(*w);
    test::Part<QLineEdit>(*w, "Edit1")->setText(QStringLiteral("庚"));
    test::Part<QCheckBox>(*w, "CB_KH")->setChecked(true);
    return untilIdle(w, &MasterRecordWindow::BitBtn1Click);
}

/// Partner 901 ticked in the partner directory and deleted.
Command partnerDelete() {
    auto list = std::make_shared<MasterListWindow>(CompanyListKind());
    test::ShowListLoaded(*list);
    for (int row = 0; row < list->rows().rowCount(); ++row)
        if (list->rows().integer(row, "companyid") == 901)
            list->grid()->setRowSelected(row, true);
    return untilSignalled(list, &MasterListWindow::SpBtDeleteClick, &MasterListWindow::rowsWalked);
}

/// Staff member 30 renamed "辛" and saved with 保存退出.
Command staffSave() {
    RecordOpen open;
    open.mode = RecordOpen::Mode::Edit;
    open.key = 30;
    auto w = std::make_shared<TFrm_AA_StaffEdit1>(open);
    test::ShowLoaded(*w);
    test::Part<QLineEdit>(*w, "Edit1")->setText(QStringLiteral("辛"));
    return untilIdle(w, &MasterRecordWindow::BitBtn2Click);
}

/// 初始化数据 of the business data, confirmed.
Command initBusinessData() {
    auto w = std::make_shared<TFrm_Clt_InitData>(nullptr);
    w->show();
    test::Part<QCheckBox>(*w, "CheckBox2")->setChecked(true);
    return untilSignalled(w, &TFrm_Clt_InitData::BitBtn2Click,
                          &TFrm_Clt_InitData::initDataFinished);
}

/// The middle one of the three rows of the log that `LogWindow` lists, chosen and deleted (删除).
template <class LogWindow> Command logDelete() {
    auto w = std::make_shared<LogWindow>(nullptr);
    QSignalSpy loaded(w.get(), &LogListWindow::listLoaded);
    w->show();
    EXPECT_TRUE(test::ProcessUntil([&] { return loaded.count() > 0; }));
    EXPECT_EQ(w->rows().rowCount(), 3);
    w->grid()->setRowSelected(1, true);
    return untilSignalled(w, &LogListWindow::SpBtDelClick, &LogListWindow::rowsDeleted);
}

struct StoredRightCase {
    const char* label;
    bool administrator;
    const char* rights;
    /// The other program's change, for the operator's key.
    const char* removal;
    Opener open;
    /// A value the command changes.
    const char* watched;
    std::function<QString()> refusal;
};

void PrintTo(const StoredRightCase& c, std::ostream* os) {
    *os << c.label;
}

const char* const kRightGone = "delete from xt_authoritydetail where staffid=? and tablecode=?";

const StoredRightCase kCases[] = {
    {"bill save, right removed", false, "0101203", "0101203", saleBillSave,
     "select count(*) from ss_sale",
     [] { return RightRefusalText(QStringLiteral("应收开单"), RightOperation::Add); }},
    {"bill void, right removed", false, "0101308", "0101308", saleBillVoid,
     "select billstate from ss_sale where saleid=900",
     [] { return RightRefusalText(QStringLiteral("应收查询"), RightOperation::Void); }},
    {"bill void, staff row deleted", false, "0101308", "delete from aa_staff where staffid=?",
     saleBillVoid, "select billstate from ss_sale where saleid=900",
     [] { return OperatorRemovedRefusalText(); }},
    {"partner save, right removed", false, "0100503", "0100503", partnerSave,
     "select count(*) from aa_company",
     [] {
         return RightRefusalText(QStringLiteral("往来单位目录"), RightOperation::Add,
                                 RightsMenuPath::MasterData);
     }},
    {"partner delete, right removed", false, "0100502-0100505", "0100505", partnerDelete,
     "select count(*) from aa_company",
     [] {
         return RightRefusalText(QStringLiteral("往来单位目录"), RightOperation::Delete,
                                 RightsMenuPath::MasterData);
     }},
    {"staff save, right removed", false, "0100304-0104103", "0100304", staffSave,
     "select name from aa_staff where staffid=30",
     [] {
         return RightRefusalText(QStringLiteral("员工目录"), RightOperation::Edit,
                                 RightsMenuPath::MasterData);
     }},
    {"staff save, right to change rights removed", false, "0100304-0104103", "0104103",
     staffSave, "select name from aa_staff where staffid=30",
     [] { return RightRefusalText(QStringLiteral("权限设置"), RightOperation::Add); }},
    {"staff save, no longer allowed to log in", false, "0100304",
     "update aa_staff set loginflag=0 where staffid=?", staffSave,
     "select name from aa_staff where staffid=30", [] { return OperatorRemovedRefusalText(); }},
    {"init data, administrator flag removed", true, "",
     "update aa_staff set gly_flag=0 where staffid=?", initBusinessData,
     "select count(*) from ss_sale", [] { return AdminOnlyRefusalText(); }},
    {"init data, staff row deleted", true, "", "delete from aa_staff where staffid=?",
     initBusinessData, "select count(*) from ss_sale",
     [] { return OperatorRemovedRefusalText(); }},
    {"system log delete, administrator flag removed", true, "",
     "update aa_staff set gly_flag=0 where staffid=?", logDelete<TFrm_Clt_SysLog>,
     "select count(*) from xt_log", [] { return AdminOnlyRefusalText(); }},
    {"system log delete, staff row deleted", true, "", "delete from aa_staff where staffid=?",
     logDelete<TFrm_Clt_SysLog>, "select count(*) from xt_log",
     [] { return OperatorRemovedRefusalText(); }},
    {"backup log delete, administrator flag removed", true, "",
     "update aa_staff set gly_flag=0 where staffid=?", logDelete<TFrm_Clt_BakLog>,
     "select count(*) from xt_baklog", [] { return AdminOnlyRefusalText(); }},
};

class StoredRightCommandsTest
    : public test::ProgramFolderTest,
      public ::testing::WithParamInterface<std::tuple<StoredRightCase, bool>> {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        const QString today = test::DefaultTestMoment().date().toString("yyyy-MM-dd");
        db::Connection c(PoolDataDef);
        c.execute("insert into aa_company(companyid,tablecode,name,khflag,csflag) "
                  "values(900,'K900','甲商行',1,1),(901,'K901','乙商行',1,0)");
        for (int i = 0; i < 2; ++i)
            c.execute("insert into aa_goods(goodsid,tablecode,name) values(?,?,?)",
                      {100 + i, QStringLiteral("P%1").arg(100 + i), QStringLiteral("品%1").arg(i)});
        c.execute("insert into ss_sale(saleid,billcode,billtype,billstate,companyid,billdate,"
                  "actdate,o_t_amt,t_amt,j_y_amt,j_w_amt,p_t_amt,p_y_amt,p_w_amt,x_y_amt) "
                  "values(900,'YS-900',0,0,900,?,?,100,100,0,100,100,0,100,0)",
                  {today, today});
        c.execute("insert into ss_saledetail(saledetailid,saleid,name,qty,price,amt) "
                  "values(9000,900,'螺丝',2,50,100)");
        c.execute("insert into aa_staff(staffid,tablecode,name,loginflag,useflag) "
                  "values(30,'T30','庚',1,0)");
        const QString now = test::DefaultTestMoment().toString("yyyy-MM-dd hh:mm:ss");
        // Keys far above what the key allocator hands the commands' own log rows.
        for (int i = 9001; i <= 9003; ++i) {
            c.execute("insert into xt_log(logid,op_name,opdate,opcontent,billcode,billid,logflag) "
                      "values(?,'张三',?,'新增','YS-800',800,0)",
                      {i, now});
            c.execute("insert into xt_baklog(baklogid,accountname,bakdate,bakfile,operator) "
                      "values(?,'手动备份',?,?,'张三')",
                      {i, now, path(QStringLiteral("gone%1.zip").arg(i))});
        }
        const StoredRightCase& k = std::get<0>(GetParam());
        SessionState& s = EditSession();
        s.OperatorId = kOperator;
        s.OperatorName = QStringLiteral("张三");
        s.OperatorRole = k.administrator ? QStringLiteral("管理员权限") : QStringLiteral("其他权限");
        s.OperatorRights = QString::fromLatin1(k.rights);
        s.point_amt = 2;
        test::StoreSessionOperator();
    }
    void TearDown() override {
        WaitForWorkers();
        ProgramFolderTest::TearDown();
    }
    static QVariant watched(const char* query) {
        return db::Connection(PoolDataDef).scalar(QString::fromLatin1(query));
    }
};

TEST_P(StoredRightCommandsTest, TheNextCommandTestsTheStoredRight) {
    const auto& [k, removed] = GetParam();
    test::MessageBoxAnswerer boxes(test::MessageBoxAnswerer::Yes);
    const Command command = k.open();
    ASSERT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join('|').toStdString();
    const QVariant before = watched(k.watched);
    if (removed) {
        db::Connection c(PoolDataDef);
        const QString removal = QString::fromLatin1(k.removal);
        if (removal.contains(' '))
            c.execute(removal, {kOperator});
        else
            c.execute(QString::fromLatin1(kRightGone), {kOperator, removal});
    }
    command(!removed);
    if (removed) {
        EXPECT_EQ(boxes.texts, QStringList{k.refusal()});
        EXPECT_EQ(boxes.captions.value(0), QStringLiteral("提示"));
        EXPECT_EQ(watched(k.watched), before);
    } else {
        EXPECT_FALSE(boxes.texts.contains(k.refusal()));
        EXPECT_NE(watched(k.watched), before)
            << boxes.texts.join('|').toStdString() << test::ReadTestErrorLog().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, StoredRightCommandsTest,
                         ::testing::Combine(::testing::ValuesIn(kCases), ::testing::Bool()),
                         [](const auto& info) {
                             QString name = QString::number(info.index);
                             name += std::get<1>(info.param) ? "_removed" : "_kept";
                             return name.toStdString();
                         });

} // namespace
} // namespace arap
