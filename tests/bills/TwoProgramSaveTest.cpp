// Two programs on one folder edit the same records. A window of this program reads a record,
// the other program (this test program started again, operator 乙) changes, voids or deletes it
// through the program's own code, and then the window saves: its save is refused with a text
// that says what became of the record and writes nothing, or, where both changes are kept,
// the stored rows agree with each other. A window opened after the change saves as before.
#include "bills/BillFrameModel.h"
#include "bills/BillOperation.h"
#include "bills/OffsetBillModel.h"
#include "data/CategoryNodes.h"
#include "data/ChangePacking.h"
#include "data/DeleteWithReferenceCheck.h"
#include "data/Globals.h"
#include "data/SessionState.h"
#include "masterdata/AA_ChargeaccountEdit1Model.h"
#include "masterdata/CategoryTree.h"
#include "masterdata/CompanyRecordKind.h"
#include "masterdata/MasterRecordModel.h"
#include "masterdata/StaffRecordKind.h"
#include "masterdata/StaffRightMarks.h"
#include "platform/db/Database.h"
#include "platform/sys/Clock.h"
#include "shell/SysCfgModel.h"
#include "tests/data/LedgerFixture.h"
#include "tests/data/SaveConformanceTest.h"
#include "tests/support/SecondProgram.h"

#include <functional>
#include <iostream>
#include <map>
#include <string>

namespace arap {
namespace {

// ---- what a window does, in either program -------------------------------------------------

SaveRecordOptions optionsOf(const QString& operatorName) {
    // Sets the operator's name alone. saveRecord adds the kind's texts for duplicates on top of
    // this, while the bill and settings saves use the options as they are.
    SaveRecordOptions options;
    options.OperatorName = operatorName;
    return options;
}

/// A receivable bill opened for editing as its window opens it: the stored row, its lines and
/// the header filled from the row.
SaleSaveInput openSale(int id) {
    // The row and the lines are read when this runs, not when the bill is saved. Whatever the
    // other program writes afterwards is unknown to the returned input, and this is what makes the
    // window stale in the cases below.
    SaleSaveInput in;
    in.profile = &BillKindProfileOf(0);
    in.editMode = 1;
    in.billId = id;
    in.stored = ReadStoredBill(id);
    in.lines = ReadBillLines(*in.profile, id);
    const MemTable& s = in.stored;
    BillHeader& h = in.header;
    h.billdate = QDate::fromString(s.text(0, "billdate"), "yyyy-MM-dd");
    h.actdate = QDate::fromString(s.text(0, "actdate"), "yyyy-MM-dd");
    h.billcode = s.text(0, "billcode");
    h.tax = s.integer(0, "btax") != 0 ? TaxChoice::Taxed : TaxChoice::Untaxed;
    h.company_name = s.text(0, "company_name");
    h.companyid = int(s.integer(0, "companyid"));
    h.m_remark = s.text(0, "m_remark");
    // Holds the stored amount only until the save: saveSale replaces it with the sum of the lines.
    h.amount = s.number(0, "t_amt");
    return in;
}

/// A new receivable bill of `partner` with one line of product 1.
SaleSaveInput newSale(int partner, const QString& partnerName) {
    // There is no stored row here, and billId and editMode keep their defaults. Reading the lines
    // of bill 0, an id that no fixture bill has, supplies the table that addLine appends to.
    SaleSaveInput in;
    in.profile = &BillKindProfileOf(0);
    in.lines = ReadBillLines(*in.profile, 0);
    BillHeader& h = in.header;
    // A fixed day rather than the clock, so that the input is the same on every run. It lies after
    // the fixture's bills, which are dated 2026-12-01.
    h.billdate = h.actdate = QDate(2026, 12, 16);
    h.tax = TaxChoice::Untaxed;
    h.company_name = partnerName;
    h.companyid = partner;
    return in;
}

/// Adds a product line of `qty` × `price`, as a pick of the product and the line rule give it.
void addLine(SaleSaveInput& in, int goodsid, const QString& name, double qty, double price) {
    // The quantity, price and discount have to be in the row before CalcSaleLine runs, because it
    // works the line out from them. For example, 1 × 300 at discount 1 gives the 300 that the
    // partner's total later includes.
    const int r = in.lines.appendRow();
    in.lines.setValue(r, "goodsid", goodsid);
    in.lines.setValue(r, "name", name);
    in.lines.setValue(r, "qty", qty);
    in.lines.setValue(r, "price", price);
    in.lines.setValue(r, "disc", 1.0);
    in.lines.setValue(r, "abqty", 0.0);
    CalcSaleLine(in.lines, r, {2, 4, 2, QString()});
}

// Changing the quantity alone would leave the line's amount at its old value, and saveSale would
// sum that. On bill 12, going from 1 to 2 at a price of 100 brings the line to 200. The
// calculation settings are the same as in addLine, so both ways of editing round alike.
void setLineQty(SaleSaveInput& in, int row, double qty) {
    in.lines.setValue(row, "qty", qty);
    CalcSaleLine(in.lines, row, {2, 4, 2, QString()});
}

/// The save command: the amount follows the lines, the check gives the totals.
QString saveSale(SaleSaveInput in, const QString& operatorName) {
    // The amount has to be set before the check, which receives the header together with the
    // lines. `in` is a copy, so the caller's input keeps the amount it was opened with.
    in.header.amount = SumLineAmounts(in.lines, 2);
    in.totals = ValidateSaleBill(in.header, in.lines, false).totals;
    in.operatorName = operatorName;
    // The message is empty when the bill was saved. The cases compare it as a whole with the text
    // they expect.
    return SaveSaleBill(in, optionsOf(operatorName)).msg;
}

/// A receipt (kind 2) or invoice (kind 4) opened for editing.
ChargeSaveInput openCharge(int kind, int id) {
    ChargeSaveInput in;
    in.profile = &BillKindProfileOf(kind);
    in.editMode = 1;
    in.billId = id;
    // Kind 2 takes the receipt's readers. Any other kind is read as an invoice, so callers pass 2
    // or 4.
    const bool charge = kind == 2;
    in.stored = charge ? ReadStoredCharge(id) : ReadStoredInvoice(id);
    in.lines = charge ? ReadOffsetLines(id) : ReadInvoiceLines(id);
    const MemTable& s = in.stored;
    ChargeHeader& h = in.header;
    h.billdate = QDate::fromString(s.text(0, "billdate"), "yyyy-MM-dd");
    h.actdate = QDate::fromString(s.text(0, "actdate"), "yyyy-MM-dd");
    h.billcode = s.text(0, "billcode");
    h.company_name = s.text(0, "company_name");
    h.companyid = int(s.integer(0, "companyid"));
    h.accountCaption = in.profile->accountCaption;
    if (charge)
        h.jszh_name = s.text(0, "jszh_name");
    // Unlike a bill's, this amount is not recalculated from the lines when saving. A case can
    // therefore raise it alone, and the part above the lines becomes an advance payment.
    h.amount = s.number(0, "t_amt");
    return in;
}

/// A new receipt (kind 2) or invoice (kind 4) of `partner`: its open bills as lines, `amount`
/// allocated over them.
ChargeSaveInput newCharge(int kind, int partner, const QString& partnerName, double amount) {
    // The partner's open bills are read here, when the window opens. If one of them moves to
    // another partner later, the input still lists it with the amount allocated to it.
    ChargeSaveInput in;
    in.profile = &BillKindProfileOf(kind);
    const bool charge = kind == 2;
    in.lines = charge ? ReadOffsetLines(0) : ReadInvoiceLines(0);
    OffsetLineSettings settings;
    // Allocation is bounded per bill by a different open amount for each kind. For partner 1 a
    // receipt finds 600 + 400 + 100 on bills 10, 11 and 12, and an invoice finds 1000 + 100 on the
    // taxed bills 11 and 12. Both come to 1100, the amount the cases use, so every open amount is
    // taken up in full.
    settings.boundColumn = charge ? QStringLiteral("by_j_w_amt") : QStringLiteral("by_p_w_amt");
    settings.pickKindBase = charge ? 0 : 2;
    // The lines have to exist before AllocateOffsets can spread the amount over them. Partner 3
    // has no bills in the fixture, so its receipt of 50 has nothing to be allocated to.
    RebuildOffsetLines(in.lines, partner, 0, false, settings);
    AllocateOffsets(in.lines, amount, settings);
    ChargeHeader& h = in.header;
    h.billdate = h.actdate = QDate(2026, 12, 16);
    h.company_name = partnerName;
    h.companyid = partner;
    h.accountCaption = in.profile->accountCaption;
    if (charge)
        h.jszh_name = QStringLiteral("基本户");
    h.amount = amount;
    return in;
}

// The check comes first because the save needs the amounts it derives. If it refuses, its text is
// returned and nothing is written. A case that expects one of the save's own texts thus also shows
// that the input passed this check.
QString saveCharge(ChargeSaveInput in, const QString& operatorName) {
    in.amounts = ValidateChargeBill(in.header, in.lines, false, 2);
    if (!in.amounts.refusal.isEmpty())
        return in.amounts.refusal;
    in.operatorName = operatorName;
    return SaveChargeBill(in, optionsOf(operatorName)).msg;
}

/// A master record opened for editing in its record window.
struct RecordWindow {
    // Only a pointer is kept, so the kind passed to openRecord has to outlive the window.
    const RecordKind* kind;
    // Shared so that the struct can be copied: the cases capture it in lambdas held by
    // std::function, which accepts only copyable callables. Copies of a window therefore share one
    // model.
    std::shared_ptr<MasterRecordModel> model;
    // What the operator sees and edits. The cases change entries here, while the model keeps the
    // row as it was loaded.
    RecordValues values;
};

RecordWindow openRecord(const RecordKind& kind, qint64 key) {
    // The row has to be put into the model before LoadedValues is called, since the values are
    // taken from what was loaded.
    RecordWindow w{&kind, std::make_shared<MasterRecordModel>(kind, key, QVariantMap()), {}};
    w.model->FDM_Edit1 = MasterRecordModel::LoadRecord(kind, key).row;
    w.values = w.model->LoadedValues();
    return w;
}

QString saveRecord(RecordWindow& w, const QString& operatorName,
                   const std::function<void(SaveRequest&)>& extend = {}) {
    // The request is built from the model's loaded row and the edited values without reading the
    // record again, so it reflects the moment the window was opened.
    SaveRequest request = w.model->BuildSaveRequest(w.values, 2, operatorName, Clock::now());
    // An empty std::function would throw when called, hence the test. The extension runs between
    // building and saving, so what it adds, such as the staff rights, goes into the same save as
    // the record.
    if (extend)
        extend(request);
    SaveRecordOptions options = optionsOf(operatorName);
    options.duplicateText = w.kind->duplicateInsertText;
    options.duplicateUpdateText = w.kind->duplicateUpdateText;
    return MasterRecordModel::SaveOnWorker(*w.kind, request, options).result.msg;
}

/// The settings window: both lists as read.
struct SettingsWindow {
    // Both lists are read together and are handed to the save together, even when a single cell of
    // one of them was changed.
    MemTable settings;
    MemTable rules;
};

SettingsWindow openSettings() {
    SettingsWindow w;
    QuerySettings(w.settings);
    QueryNumberRules(w.rules);
    return w;
}

// Compares as text, so the number 4 finds its row whether the column holds an integer or a string.
// Gives the first match, or -1 when there is none. setRule and setSetting use the result directly,
// so the key they are given has to exist.
int rowWith(const MemTable& rows, const char* field, const QVariant& value) {
    for (int r = 0; r < rows.rowCount(); ++r)
        if (rows.value(r, QString::fromLatin1(field)).toString() == value.toString())
            return r;
    return -1;
}

// The window is taken by value, so the edit stays in this call and the caller's lists remain as
// they were read.
QString setRule(SettingsWindow w, int rule, const char* field, const QString& value,
                const QString& operatorName) {
    const int r = rowWith(w.rules, "billconfigid", rule);
    w.rules.setValue(r, QString::fromLatin1(field), value);
    // Runs after the edit so that it sees the new value, and with a fixed day so that the outcome
    // does not depend on the clock.
    CorrectNumberRuleRow(w.rules, r, QDate(2026, 12, 16));
    return SaveSettingsAndRules(w.settings, w.rules, optionsOf(operatorName));
}

QString setSetting(SettingsWindow w, const char* key, const QString& value,
                   const QString& operatorName) {
    w.settings.setValue(rowWith(w.settings, "cfgkey", QString::fromLatin1(key)), "cfgvalues",
                        value);
    return SaveSettingsAndRules(w.settings, w.rules, optionsOf(operatorName));
}

/// The partners' category tree as its list shows it, and one category's node.
CategoryNode categoryNode(qint64 key) {
    // The whole tree is loaded and searched for the key, and an unknown key gives a default node.
    // The node carries the row version read at this moment, which is what a later rename is
    // checked against.
    const CategoryTree tree =
        LoadCategoryTree(QStringLiteral("aa_companytype"), QStringLiteral("companytypeid"));
    for (const CategoryNode& node : tree.nodes)
        if (node.id == key)
            return node;
    return {};
}

QString renameCategory(const CategoryNode& node, const QString& name) {
    // Passes the version the node was read with, not the current one. Reading it afresh here would
    // hide the other program's rename and let this one overwrite it.
    return UpdateCategoryNode({QStringLiteral("aa_companytype"), QStringLiteral("companytypeid"),
                               node.id, name, name, true, node.tableCode, false, node.rowver});
}

// `account` is the row as it was when the window opened, and the save receives it beside the new
// balance. The operator passed carries a role but no name.
QString setOpeningBalance(MemTable account, qint64 key, double balance) {
    LoggedOperator admin;
    admin.OperatorRole = QStringLiteral("管理员权限");
    return SaveOpeningBalance({1, key, balance, admin}, account);
}

// ---- the other program ---------------------------------------------------------------------

const QString OtherOperator = QStringLiteral("乙");

/// The other program's changes by name, each with the key it acts on; each answers the text its
/// window would show (empty: saved).
const std::map<std::string, std::function<QString(int)>>& otherChanges() {
    // Built on the first call and kept until the process ends, so the reference returned stays
    // valid. The changes go through the same helpers as the window under test, but they run in the
    // other process.
    static const std::map<std::string, std::function<QString(int)>> changes{
        {"set-first-line-to-1000",
         [](int charge) {
             // Receipt 20 has 1000, of which 600 is on bill 11. Raising the line to 1000 uses up
             // the receipt and settles the bill: nothing is left in advance and nothing stays open
             // on the bill.
             ChargeSaveInput in = openCharge(2, charge);
             in.lines.setValue(0, "d_amt", 1000.0);
             return saveCharge(in, OtherOperator);
         }},
        {"move-bill-to-partner-2",
         [](int sale) {
             // The id and the name change together, since the header holds both. Moving bill 10
             // takes its 600 from partner 1 to partner 2.
             SaleSaveInput in = openSale(sale);
             in.header.companyid = 2;
             in.header.company_name = QStringLiteral("单位2");
             return saveSale(in, OtherOperator);
         }},
        {"delete-last-line",
         [](int sale) {
             SaleSaveInput in = openSale(sale);
             // On bill 10 this removes the line of 500 and leaves the one of 100, so the bill's
             // amount drops from 600 to 100.
             in.lines.deleteRow(in.lines.rowCount() - 1);
             return saveSale(in, OtherOperator);
         }},
        {"raise-last-line",
         [](int sale) {
             SaleSaveInput in = openSale(sale);
             const int last = in.lines.rowCount() - 1;
             setLineQty(in, last, in.lines.number(last, "qty") + 1);
             return saveSale(in, OtherOperator);
         }},
        {"void-bill",
         [](int sale) {
             return ApplyBillOperation(BillKind::Sale, BillOperationCode::Void, sale,
                                       OtherOperator);
         }},
        {"void-receipt",
         [](int charge) {
             return ApplyBillOperation(BillKind::Charge, BillOperationCode::Void, charge,
                                       OtherOperator);
         }},
        {"delete-bill",
         [](int sale) {
             return ApplyBillOperation(BillKind::Sale, BillOperationCode::Delete, sale,
                                       OtherOperator);
         }},
        {"delete-partner",
         [](int partner) {
             // The delete cases act on keys that no fixture bill cites, such as partner 3 and
             // product 3. If the reference check did refuse, its text would follow "done" and the
             // test would stop there.
             return DeleteWithReferenceCheck(QStringLiteral("aa_company"),
                                             {{QStringLiteral("companyid"), partner}});
         }},
        {"delete-product",
         [](int goods) {
             return DeleteWithReferenceCheck(QStringLiteral("aa_goods"),
                                             {{QStringLiteral("goodsid"), goods}});
         }},
        {"delete-business-item",
         [](int item) {
             return DeleteWithReferenceCheck(QStringLiteral("aa_chargeitem"),
                                             {{QStringLiteral("chargeitemid"), item}});
         }},
        {"delete-staff",
         [](int staff) {
             return DeleteWithReferenceCheck(QStringLiteral("aa_staff"),
                                             {{QStringLiteral("staffid"), staff}});
         }},
        {"delete-department",
         [](int department) {
             return DeleteWithReferenceCheck(QStringLiteral("aa_department"),
                                             {{QStringLiteral("departmentid"), department}});
         }},
        {"disable-partner",
         [](int partner) {
             RecordWindow w = openRecord(CompanyRecordKind(), partner);
             // Despite its name, a true useflag marks the partner as disabled. Rows in use hold 0,
             // as the fixture's staff do.
             w.values.insert(QStringLiteral("useflag"), true);
             return saveRecord(w, OtherOperator);
         }},
        {"rename-partner",
         [](int partner) {
             RecordWindow w = openRecord(CompanyRecordKind(), partner);
             w.values.insert(QStringLiteral("name"), QStringLiteral("乙改的名"));
             return saveRecord(w, OtherOperator);
         }},
        {"new-bill-of-partner",
         [](int partner) {
             // The bill is worth 1 × 300. For partner 1 it lifts the receivable total from 1100 to
             // 1400.
             SaleSaveInput in = newSale(partner, QStringLiteral("单位%1").arg(partner));
             addLine(in, 1, QStringLiteral("产品1"), 1, 300);
             in.editMode = 0;
             return saveSale(in, OtherOperator);
         }},
        {"grant-a-right",
         [](int staff) {
             // Grants exactly one right, which the case later counts as one row. The lambda may
             // hold `marks` by reference because saveRecord calls it before returning.
             RecordWindow w = openRecord(StaffRecordKind(), staff);
             StaffRightMarks marks;
             marks.set(1, 2, true);
             return saveRecord(w, OtherOperator, [&marks](SaveRequest& request) {
                 BuildStaffSavePackage(request, marks, true);
             });
         }},
        {"separator-of-rule",
         [](int rule) { return setRule(openSettings(), rule, "separator", ".", OtherOperator); }},
        {"page-size-40",
         [](int) { return setSetting(openSettings(), "pagesize", "40", OtherOperator); }},
        {"rename-category",
         [](int key) { return renameCategory(categoryNode(key), QStringLiteral("乙类")); }},
        {"opening-balance-300",
         [](int key) { return setOpeningBalance(LoadAccountRow(key), key, 300); }},
    };
    return changes;
}

/// The other program: started on the folder of its argument as operator 乙; for each line
/// "<change> <key>" it runs the change and writes "done", followed by the text its window
/// shows when the change was refused.
int otherProgram(const QStringList& arguments) {
    // The clock is fixed before anything else is set up, so the changes made here are stamped with
    // a known moment instead of the time of the run.
    Clock::setFixed(test::DefaultTestMoment());
    InitProgramGlobals(arguments.value(0));
    // Not used by name again, but as a local it lives until the loop has ended and the function
    // returns.
    TClt_DM1 dm;
    EditSession().OperatorName = OtherOperator;
    // Both programs use operator id 1 and differ by name alone. The name 乙 in an expected text
    // therefore comes from the operator's name and not from the id.
    EditSession().OperatorId = 1;
    // std::endl also flushes. Output to a pipe is buffered, so without the flush the test would
    // wait for an answer that has not left this process.
    std::cout << "ready" << std::endl;
    // Ends on "quit" and also at the end of the input, so the process does not linger when the
    // test closes the pipe.
    for (std::string line; std::getline(std::cin, line) && line != "quit";) {
        // "void-bill 10" is split into the name "void-bill" and the key 10. A key has to follow
        // even for a change that ignores it, as in "page-size-40 0", because std::stoi throws on
        // text without a number. An unknown name is answered before the key is looked at.
        const auto space = line.find(' ');
        const auto change = otherChanges().find(line.substr(0, space));
        const QString text = change == otherChanges().end()
                                 ? QStringLiteral("no such change")
                                 : change->second(std::stoi(line.substr(space + 1)));
        // A refusal makes the answer longer than "done". The test compares the whole answer, so a
        // change that did not go through cannot pass unnoticed.
        std::cout << "done" << (text.isEmpty() ? "" : " " + text.toStdString()) << std::endl;
    }
    return 0;
}

// The variable exists for its initializer, which registers the name while the program's globals
// are set up. The process that is started again can then find the function by that name.
const bool otherProgramRegistered =
    test::RegisterSecondProgram("other-operator-changes", &otherProgram);

// ---- the table -----------------------------------------------------------------------------

class TwoProgramSaveTest;

/// A window of this program opened on the record; it answers the save it makes later (what the
/// operator typed, then 保存), which answers the text shown.
using OpenedWindow = std::function<QString()>;

struct TwoProgramCase {
    const char* situation;
    /// The window, opened before the other program's change.
    std::function<OpenedWindow()> open;
    /// The other program's change and the key it acts on.
    const char* other;
    // Ignored by "page-size-40", whose case gives 0.
    int otherKey;
    /// What the window's save shows; empty: it saves, and both changes are kept.
    QString shown;
    /// The stored rows after the save.
    std::function<void(TwoProgramSaveTest&)> check;
    /// The same window opened after the change saves as before.
    bool reopenSaves = true;
};

// GoogleTest finds this overload through the parameter's namespace and prints the situation when a
// case fails. Without it the struct would be shown as raw bytes.
void PrintTo(const TwoProgramCase& c, std::ostream* os) {
    *os << c.situation;
}

const QString Me = QStringLiteral("甲");

// An empty `who` leaves out the brackets as well as the name. ("单据", "乙") gives "该单据已被其他操作员【乙】修改",
// while ("资料", "") gives "该资料已被其他操作员修改". The cases expect the name for bills and receipts, and
// none for records and settings.
QString changedBy(const QString& noun, const QString& who) {
    return QStringLiteral("保存失败！该") + noun + QStringLiteral("已被其他操作员") +
           (who.isEmpty() ? QString() : QStringLiteral("【") + who + QStringLiteral("】")) +
           QStringLiteral("修改，请关闭后重新打开再修改！");
}

// The fixture writes its rows by plain SQL, without the program's save code. Amounts that depend
// on each other therefore have to be made to agree by hand in SetUp, or the checks below would
// fail before any save was at fault.
class TwoProgramSaveTest : public test::LedgerTest,
                           public ::testing::WithParamInterface<TwoProgramCase> {
protected:
    void SetUp() override {
        // Has to come first: the connection used by all the statements below is set up by the base
        // fixture.
        LedgerTest::SetUp();
        EditSession().OperatorName = Me;
        EditSession().OperatorId = 1;
        // Partner 1 owns all the bills, partner 2 receives the bill that is moved, and partner 3
        // is cited by nothing, so it can be deleted or disabled.
        for (int p = 1; p <= 3; ++p)
            partner(p);
        conn->execute("update aa_company set khflag=1,csflag=1,t_s_amt=0,t_f_amt=0,t_balance=0");
        // Product 3 appears on none of the lines below, which leaves it free to be deleted.
        conn->execute("insert into aa_goods(goodsid,name) values(1,'产品1'),(2,'产品2'),"
                      "(3,'产品3')");
        conn->execute("insert into aa_chargeaccount(chargeaccountid,name) values(1,'基本户')");
        conn->execute("insert into aa_chargeitem(chargeitemid,name) values(1,'货款'),(2,'运费')");
        // The ids start at 2 because staff record 1, which the case about rights opens, is there
        // already.
        conn->execute("insert into aa_staff(staffid,name,useflag) values(2,'张三',0),"
                      "(3,'李四',0)");
        conn->execute("insert into aa_department(departmentid,name) values(1,'销售部'),"
                      "(2,'采购部')");
        conn->execute("insert into aa_companytype(companytypeid,name,parentid,tablecode,"
                      "levelcode) values(1,'批发',-1,'01','01')");
        // Bill 10: a line of 100 and one of 500, partner 1.
        sale(10, 0, 1, 600);
        // The two lines come to 1 × 100 + 1 × 500, the 600 given to the bill above. Changing one
        // has to change the other, since expectSaleAgrees compares them.
        saleLine(40, 10, 1, 1, 100);
        saleLine(41, 10, 2, 1, 500);
        // Bill 11 (taxed, 1000) and receipt 20 of 1000: 600 on bill 11, 400 paid in advance.
        sale(11, 0, 1, 1000, true);
        saleLine(42, 11, 1, 1, 1000);
        // Bill 12 (taxed, 100), cited by nothing.
        sale(12, 0, 1, 100, true);
        saleLine(43, 12, 2, 1, 100);
        charge(20, 0, 1, 1000, 600);
        // Needs no condition, as receipt 20 is the only row. openCharge copies these names into
        // the header, so they have to be filled for the receipt to be saved again.
        conn->execute("update ss_charge set company_name='单位1',jszh_name='基本户'");
        chargeLine(30, 20, 11, 600);
        // Inserting the receipt's line does not touch the bill, so its settled and open amounts
        // are set here: 1000 − 600 leaves 400 open.
        conn->execute("update ss_sale set j_y_amt=600,j_w_amt=400 where saleid=11");
        // Gives each bill its partner's name, 单位1 for partner 1, and dates in the yyyy-MM-dd form
        // that openSale parses.
        conn->execute("update ss_sale set company_name='单位'||companyid,billdate='2026-12-01',"
                      "actdate='2026-12-01'");
        conn->execute("update ss_charge set billdate='2026-12-01',actdate='2026-12-01'");
    }

    void saleLine(int id, int sale, int goods, double qty, double price) {
        // With the discount fixed at 1, the discounted price equals the price and both amounts
        // equal qty × price. A line with a real discount would need other values here.
        conn->execute("insert into ss_saledetail(saledetailid,saleid,goodsid,name,qty,price,disc,"
                      "newprice,amt,oldamt) values(?,?,?,?,?,?,1,?,?,?)",
                      {id, sale, goods, QString("产品%1").arg(goods), qty, price, price,
                       qty * price, qty * price});
    }

public:
    QVariant value(const QString& sql, const QVariantList& params = {}) {
        return conn->scalar(sql, params);
    }
    /// A bill's amounts agree with each other and with its lines.
    void expectSaleAgrees(int id) {
        SCOPED_TRACE(id);
        const test::SaleAmounts a = saleAmounts(id);
        // The sum over no lines is null in SQL, and ifnull turns it into 0, so a bill without
        // lines has to have the amount 0.
        EXPECT_DOUBLE_EQ(a.t_amt, value("select ifnull(sum(amt),0) from ss_saledetail where "
                                        "saleid=?",
                                        {id})
                                      .toDouble());
        // For bill 11 as set up, 1000 − 600 gives 400 still open. After its receipt line is raised
        // to 1000, the open amount has to be 0.
        EXPECT_DOUBLE_EQ(a.j_w_amt, a.t_amt - a.j_y_amt);
        const bool taxed = value("select btax from ss_sale where saleid=?", {id}).toInt() == 1;
        // Only a taxed bill has an amount to invoice. Bill 12 raised to 200 must show 200 here
        // too, while the untaxed bill 10 must show 0 whatever its amount.
        EXPECT_DOUBLE_EQ(a.p_t_amt, taxed ? a.t_amt : 0.0);
        EXPECT_DOUBLE_EQ(a.p_w_amt, a.p_t_amt - a.p_y_amt);
    }
    /// A receipt's derived amounts agree with its amount and its lines.
    void expectChargeAgrees(int id) {
        SCOPED_TRACE(id);
        const test::PrepaymentAmounts a = chargeAmounts(id);
        EXPECT_DOUBLE_EQ(a.h_amt, value("select ifnull(sum(d_amt),0) from ss_chargedetail where "
                                        "chargeid=?",
                                        {id})
                                      .toDouble());
        // What the lines do not use is the advance: 1000 − 600 = 400 for receipt 20 as set up, and
        // 0 once its line is raised to 1000.
        EXPECT_DOUBLE_EQ(a.y_amt, a.t_amt - a.h_amt);
    }
};

TEST_P(TwoProgramSaveTest, AStaleWindowSavesNothingOrBothChangesAgree) {
    const TwoProgramCase& c = GetParam();
    // Has to run before the other program starts. Opened after the change, the window would hold
    // current rows and there would be nothing stale to refuse.
    const OpenedWindow window = c.open();
    {
        // The block lets the other program finish and end before the rows are compared, so nothing
        // but the window's save can alter them from then on.
        test::SecondProgram other("other-operator-changes", {folder()});
        ASSERT_EQ(other.answer(), QStringLiteral("ready"));
        other.send(QByteArray(c.other) + ' ' + QByteArray::number(c.otherKey));
        // Exactly "done" means the change was stored. With a refusal behind it, the rest of the
        // test would prove nothing, so it stops here.
        ASSERT_EQ(other.answer(), QStringLiteral("done"));
        ASSERT_TRUE(other.finish());
    }
    // Taken after the other program's change and before the window's save. The change itself is
    // thus part of the expected state, and any difference comes from the save.
    const QString before = test::EveryRowText(*conn);
    EXPECT_EQ(window(), c.shown);
    if (!c.shown.isEmpty()) {
        EXPECT_EQ(test::EveryRowText(*conn), before) << "a refused save wrote";
    }
    // Runs before the window is opened again, because that second save alters the rows that the
    // check looks at.
    c.check(*this);
    // Opens a new window on the current rows and saves at once with the same edit, showing that
    // the refusal was due to the stale read and not to the edit. Cases set it to false where the
    // record is voided or gone, or where the edit cites something deleted, and in the one that
    // counts a single new bill.
    if (c.reopenSaves) {
        EXPECT_EQ(c.open()(), QString()) << "the window opened after the change";
    }
}

// The records are read in the capture list or in the body of `open`, and so when the window opens.
// The inner lambda runs at the save. Moving a read into the inner lambda would pick up the other
// program's change and defeat the case. Those that edit their capture are mutable.
const TwoProgramCase Cases[] = {
    {"receipt amount raised over a line the other program raised",
     [] {
         return [in = openCharge(2, 20)]() mutable {
             // The window still holds the line at 600, so it would save 1500 with 900 in advance,
             // although the stored line is 1000 by now.
             in.header.amount = 1500;
             return saveCharge(in, Me);
         };
     },
     "set-first-line-to-1000", 20, changedBy("单据", "乙"),
     [](TwoProgramSaveTest& t) {
         test::PrepaymentAmounts a = t.chargeAmounts(20);
         EXPECT_DOUBLE_EQ(a.t_amt, 1000);
         EXPECT_DOUBLE_EQ(a.h_amt, 1000);
         t.expectChargeAgrees(20);
         // Bill 11 has to follow the other program's receipt: with 1000 settled out of 1000,
         // nothing stays open.
         t.expectSaleAgrees(11);
     }},
    {"receipt line changed by both",
     [] {
         return [in = openCharge(2, 20)]() mutable {
             in.lines.setValue(0, "d_amt", 500.0);
             return saveCharge(in, Me);
         };
     },
     "set-first-line-to-1000", 20, changedBy("单据", "乙"),
     [](TwoProgramSaveTest& t) {
         EXPECT_DOUBLE_EQ(t.chargeAmounts(20).h_amt, 1000);
         t.expectChargeAgrees(20);
     }},
    {"new receipt lists a bill moved to another partner",
     [] {
         return
             [in = newCharge(2, 1, QStringLiteral("单位1"), 1100)] { return saveCharge(in, Me); };
     },
     "move-bill-to-partner-2", 10, QStringLiteral("单据状态已改变或已删除！"),
     [](TwoProgramSaveTest& t) {
         // The one receipt left is number 20 of the fixture, so the new one was not stored.
         EXPECT_EQ(t.value("select count(*) from ss_charge").toInt(), 1);
         // Partner 2 has no bill of its own, so its total is just the 600 of the moved bill 10.
         EXPECT_DOUBLE_EQ(t.totals(2).t_s_amt, 600);
     }},
    {"new invoice lists a bill moved to another partner",
     [] {
         return
             [in = newCharge(4, 1, QStringLiteral("单位1"), 1100)] { return saveCharge(in, Me); };
     },
     "move-bill-to-partner-2", 12, QStringLiteral("单据状态已改变或已删除！"),
     [](TwoProgramSaveTest& t) {
         EXPECT_EQ(t.value("select count(*) from ss_invoice").toInt(), 0);
     }},
    {"bill line raised after the other program deleted it",
     [] {
         return [in = openSale(10)]() mutable {
             // Raises the line of 500 to a quantity of 2. It is the very line the other program
             // deletes, so the save carries a line that is no longer stored.
             setLineQty(in, in.lines.rowCount() - 1, 2);
             return saveSale(in, Me);
         };
     },
     "delete-last-line", 10, changedBy("单据", "乙"),
     [](TwoProgramSaveTest& t) {
         EXPECT_EQ(t.value("select count(*) from ss_saledetail where saleid=10").toInt(), 1);
         EXPECT_DOUBLE_EQ(t.saleAmounts(10).t_amt, 100);
         t.expectSaleAgrees(10);
     }},
    {"taxed bill's remark saved after the other program raised its amount",
     [] {
         return [in = openSale(12)]() mutable {
             // The amount is not touched, yet the window holds the line and the total at 100.
             // Saving them along with the remark would undo the other program's 200.
             in.header.m_remark = QStringLiteral("甲的备注");
             return saveSale(in, Me);
         };
     },
     "raise-last-line", 12, changedBy("单据", "乙"),
     [](TwoProgramSaveTest& t) {
         EXPECT_DOUBLE_EQ(t.saleAmounts(12).t_amt, 200);
         t.expectSaleAgrees(12);
     }},
    {"bill edited after the other program voided it",
     [] {
         return [in = openSale(10)]() mutable {
             setLineQty(in, 0, 0.55);
             return saveSale(in, Me);
         };
     },
     "void-bill", 10,
     QStringLiteral("保存失败！该单据已被其他操作员【乙】作废，请关闭后重新打开！"),
     [](TwoProgramSaveTest& t) {
         // State 2 marks the voided bill. Voiding leaves its lines and amounts in place, so they
         // still have to agree at 600.
         EXPECT_EQ(t.value("select billstate from ss_sale where saleid=10").toInt(), 2);
         EXPECT_DOUBLE_EQ(t.saleAmounts(10).t_amt, 600);
         t.expectSaleAgrees(10);
     },
     false},
    {"receipt edited after the other program voided it",
     [] {
         return [in = openCharge(2, 20)]() mutable {
             in.header.amount = 1500;
             return saveCharge(in, Me);
         };
     },
     "void-receipt", 20,
     QStringLiteral("保存失败！该单据已被其他操作员【乙】作废，请关闭后重新打开！"),
     [](TwoProgramSaveTest& t) {
         EXPECT_DOUBLE_EQ(t.chargeAmounts(20).t_amt, 1000);
         t.expectChargeAgrees(20);
     },
     false},
    {"bill edited after the other program deleted it",
     [] {
         return [in = openSale(10)]() mutable {
             setLineQty(in, 0, 3);
             return saveSale(in, Me);
         };
     },
     "delete-bill", 10,
     QStringLiteral("保存失败！该单据已被其他操作员【乙】删除，请关闭后重新打开！"),
     [](TwoProgramSaveTest& t) {
         EXPECT_EQ(t.value("select count(*) from ss_saledetail where saleid=10").toInt(), 0);
     },
     false},
    {"new bill of a partner the other program deleted",
     [] {
         SaleSaveInput in = newSale(3, QStringLiteral("单位3"));
         addLine(in, 1, QStringLiteral("产品1"), 1, 80);
         // Captured by copy and not edited at the save, so the lambda need not be mutable:
         // saveSale works on its own copy.
         return [in] { return saveSale(in, Me); };
     },
     "delete-partner", 3,
     QStringLiteral("保存失败！往来单位【单位3】已被其他操作员删除或停用，请重新选择！"),
     [](TwoProgramSaveTest& t) {
         EXPECT_EQ(t.value("select count(*) from ss_sale where companyid=3").toInt(), 0);
     },
     false},
    {"new receipt of a partner the other program disabled",
     [] {
         return [in = newCharge(2, 3, QStringLiteral("单位3"), 50)] { return saveCharge(in, Me); };
     },
     "disable-partner", 3,
     QStringLiteral("保存失败！往来单位【单位3】已被其他操作员删除或停用，请重新选择！"),
     [](TwoProgramSaveTest& t) {
         EXPECT_EQ(t.value("select count(*) from ss_charge where companyid=3").toInt(), 0);
     },
     false},
    {"new bill of a business item the other program deleted",
     [] {
         SaleSaveInput in = newSale(1, QStringLiteral("单位1"));
         // The header is given the item's name and no key, so the save has only the text 运费 to
         // recognise the deleted item by.
         in.header.ywxm_name = QStringLiteral("运费");
         addLine(in, 1, QStringLiteral("产品1"), 1, 80);
         return [in] { return saveSale(in, Me); };
     },
     "delete-business-item", 2,
     QStringLiteral("保存失败！业务项目【运费】已被其他操作员删除或停用，请重新选择！"),
     [](TwoProgramSaveTest& t) { EXPECT_EQ(t.value("select count(*) from ss_sale").toInt(), 3); },
     false},
    {"bill's salesman set to a staff member the other program deleted",
     [] {
         return [in = openSale(10)]() mutable {
             in.header.ywy_name = QStringLiteral("李四");
             return saveSale(in, Me);
         };
     },
     "delete-staff", 3,
     QStringLiteral("保存失败！员工【李四】已被其他操作员删除或停用，请重新选择！"),
     [](TwoProgramSaveTest& t) {
         // The column may be null, and ifnull lets null and empty text both count as no salesman.
         EXPECT_EQ(t.value("select ifnull(ywy_name,'') from ss_sale where saleid=10").toString(),
                   QString());
     },
     false},
    {"new receipt of a department the other program deleted",
     [] {
         ChargeSaveInput in = newCharge(2, 1, QStringLiteral("单位1"), 50);
         // Department 2 is the one deleted, while 张三 stays. The expected text has to name the
         // department, not the person who is also cited.
         in.header.department_name = QStringLiteral("采购部");
         in.header.jbr_name = QStringLiteral("张三");
         return [in] { return saveCharge(in, Me); };
     },
     "delete-department", 2,
     QStringLiteral("保存失败！部门【采购部】已被其他操作员删除或停用，请重新选择！"),
     [](TwoProgramSaveTest& t) { EXPECT_EQ(t.value("select count(*) from ss_charge").toInt(), 1); },
     false},
    {"new receipt's person in charge deleted by the other program",
     [] {
         ChargeSaveInput in = newCharge(2, 1, QStringLiteral("单位1"), 50);
         in.header.jbr_name = QStringLiteral("李四");
         in.header.ywxm_name = QStringLiteral("货款");
         return [in] { return saveCharge(in, Me); };
     },
     "delete-staff", 3,
     QStringLiteral("保存失败！员工【李四】已被其他操作员删除或停用，请重新选择！"),
     [](TwoProgramSaveTest& t) { EXPECT_EQ(t.value("select count(*) from ss_charge").toInt(), 1); },
     false},
    {"bill citing names the other program kept saves",
     [] {
         // The counterpart of the refusals above: the deleted 李四 is not cited, and all the names
         // cited here still exist. A check that refused after any deletion would fail this case.
         SaleSaveInput in = newSale(1, QStringLiteral("单位1"));
         in.header.ywxm_name = QStringLiteral("货款");
         in.header.jbr_name = QStringLiteral("张三");
         in.header.department_name = QStringLiteral("销售部");
         addLine(in, 1, QStringLiteral("产品1"), 1, 80);
         return [in] { return saveSale(in, Me); };
     },
     "delete-staff", 3, QString(),
     [](TwoProgramSaveTest& t) {
         EXPECT_EQ(t.value("select count(*) from ss_sale where ywxm_name='货款' and "
                           "jbr_name='张三' and department_name='销售部'")
                       .toInt(),
                   1);
     },
     false},
    {"new line of a product the other program deleted",
     [] {
         SaleSaveInput in = openSale(10);
         addLine(in, 3, QStringLiteral("产品3"), 1, 20);
         return [in] { return saveSale(in, Me); };
     },
     "delete-product", 3,
     QStringLiteral("保存失败！产品【产品3】已被其他操作员删除或停用，请重新选择！"),
     [](TwoProgramSaveTest& t) {
         // The two lines of the fixture remain. The refused third line must leave neither a row
         // nor a changed amount behind.
         EXPECT_EQ(t.value("select count(*) from ss_saledetail where saleid=10").toInt(), 2);
         t.expectSaleAgrees(10);
     },
     false},
    {"partner renamed by both",
     [] {
         return [w = openRecord(CompanyRecordKind(), 1)]() mutable {
             w.values.insert(QStringLiteral("name"), QStringLiteral("甲改的名"));
             return saveRecord(w, Me);
         };
     },
     "rename-partner", 1, changedBy("资料", QString()),
     [](TwoProgramSaveTest& t) {
         EXPECT_EQ(t.value("select name from aa_company where companyid=1").toString(),
                   QStringLiteral("乙改的名"));
     }},
    {"partner record saved while the other program saves a bill of the partner",
     [] {
         return [w = openRecord(CompanyRecordKind(), 1)]() mutable {
             // Only the phone is edited, while the other program's bill changes the totals kept on
             // the same partner. The save must not be refused, nor put back the totals the window
             // read.
             w.values.insert(QStringLiteral("phone"), QStringLiteral("12345"));
             return saveRecord(w, Me);
         };
     },
     "new-bill-of-partner", 1, QString(),
     [](TwoProgramSaveTest& t) {
         EXPECT_EQ(t.value("select phone from aa_company where companyid=1").toString(),
                   QStringLiteral("12345"));
         // 600 of bill 10, 400 open of bill 11, 100 of bill 12, 300 of the other program's.
         EXPECT_DOUBLE_EQ(t.totals(1).t_s_amt, 1400);
     }},
    {"partner record saved after the other program deleted it",
     [] {
         return [w = openRecord(CompanyRecordKind(), 3)]() mutable {
             w.values.insert(QStringLiteral("phone"), QStringLiteral("12345"));
             return saveRecord(w, Me);
         };
     },
     "delete-partner", 3, QStringLiteral("保存失败！该资料已被其他操作员删除，请关闭后重新打开！"),
     [](TwoProgramSaveTest& t) {
         EXPECT_EQ(t.value("select count(*) from aa_company where companyid=3").toInt(), 0);
     },
     false},
    {"staff record saved after the other program changed his rights",
     [] {
         return [w = openRecord(StaffRecordKind(), 1)]() mutable {
             w.values.insert(QStringLiteral("phone"), QStringLiteral("12345"));
             // The window knows of no rights, so its package carries empty marks. If it were
             // saved, the right granted meanwhile would be lost.
             return saveRecord(w, Me, [](SaveRequest& request) {
                 BuildStaffSavePackage(request, StaffRightMarks(), true);
             });
         };
     },
     "grant-a-right", 1, changedBy("资料", QString()),
     [](TwoProgramSaveTest& t) {
         // The one row is the right granted by the other program, and the phone below must still
         // be unset.
         EXPECT_EQ(t.value("select count(*) from xt_authoritydetail where staffid=1").toInt(), 1);
         EXPECT_EQ(t.value("select ifnull(phone,'') from aa_staff where staffid=1").toString(),
                   QString());
     }},
    {"numbering rule's mark saved after the other program changed its separator",
     [] { return [w = openSettings()] { return setRule(w, 4, "billmark", "AA", Me); }; },
     "separator-of-rule", 4, changedBy("编号设置", QString()),
     [](TwoProgramSaveTest& t) {
         // The separator is the other program's and the mark is still YS, not the AA typed in this
         // window. Although the two edits touch different columns, they are not merged.
         EXPECT_EQ(t.value("select separator||'/'||billmark from xt_billconfig where "
                           "billconfigid=4")
                       .toString(),
                   QStringLiteral("./YS"));
     }},
    {"page size set by both",
     [] { return [w = openSettings()] { return setSetting(w, "pagesize", "50", Me); }; },
     "page-size-40", 0, changedBy("系统设置", QString()),
     [](TwoProgramSaveTest& t) {
         EXPECT_EQ(
             t.value("select cfgvalues from xt_accountset where cfgkey='pagesize'").toString(),
             QStringLiteral("40"));
     }},
    {"category renamed by both",
     [] {
         return [node = categoryNode(1)] { return renameCategory(node, QStringLiteral("甲类")); };
     },
     "rename-category", 1, changedBy("资料", QString()),
     [](TwoProgramSaveTest& t) {
         EXPECT_EQ(t.value("select name from aa_companytype where companytypeid=1").toString(),
                   QStringLiteral("乙类"));
     }},
    {"account's opening balance set by both",
     [] { return [row = LoadAccountRow(1)] { return setOpeningBalance(row, 1, 200); }; },
     "opening-balance-300", 1, changedBy("资料", QString()),
     [](TwoProgramSaveTest& t) {
         // The other program's 300 stays and this window's 200 is not stored.
         EXPECT_DOUBLE_EQ(
             t.value("select qc_amt from aa_chargeaccount where chargeaccountid=1").toDouble(),
             300);
     }},
};

// Makes one test of each row of the table and takes its name from the situation, so two rows
// should not describe the same one.
INSTANTIATE_TEST_SUITE_P(Cases, TwoProgramSaveTest, ::testing::ValuesIn(Cases),
                         test::SituationName<TwoProgramCase>);

} // namespace
} // namespace arap
