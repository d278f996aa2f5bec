// A record window of each kind is open while a bulk write runs (刷新助记码, 刷新主键值, 修复数据表,
// an import, 初始化基础数据), and then saves: it saves when the bulk write left its record as it
// was, and is refused when it changed it. A bulk write assigns every row of a table; the row
// versions count only the values that change (factory/datacfg/178_moved_keys.sql).
#include "app/NameCode.h"
#include "bills/BillFrameModel.h"
#include "data/CategoryNodes.h"
#include "data/Globals.h"
#include "data/SessionState.h"
#include "import/ImportKindProfile.h"
#include "import/ImportRun.h"
#include "import/WorkbookReader.h"
#include "masterdata/CategoryTree.h"
#include "masterdata/CompanyRecordKind.h"
#include "masterdata/DepartmentRecordKind.h"
#include "masterdata/DictionaryListKind.h"
#include "masterdata/DictionaryRecordKind.h"
#include "masterdata/GoodsRecordKind.h"
#include "masterdata/MasterRecordModel.h"
#include "masterdata/StaffRecordKind.h"
#include "masterdata/StaffRightMarks.h"
#include "platform/db/Database.h"
#include "platform/sys/Clock.h"
#include "system/Maintenance.h"
#include "tests/data/LedgerFixture.h"
#include "tests/data/SaveConformanceTest.h"

#include <functional>
#include <string>
#include <vector>

namespace arap {
namespace {

// The session, the bulk writes and the window's save all use this one operator, so an expected
// refusal cannot come from a difference in names.
const QString BulkOperator = QStringLiteral("甲");

LoggedOperator bulkAdministrator() {
    LoggedOperator op;
    op.OperatorName = BulkOperator;
    op.OperatorRole = QStringLiteral("管理员权限");
    return op;
}

/// A window opened on its record; called later, it makes the operator's change and saves,
/// answering the text shown (empty: saved).
using BulkOpenWindow = std::function<QString()>;

/// A master record window: the stored record read as the window reads it, one field typed.
BulkOpenWindow bulkRecordWindow(const RecordKind& kind, qint64 key, const QString& field,
                                const QVariant& typed, bool staff = false) {
    // Everything read from the database is read here, before the bulk write; the returned function
    // only builds the request from those values and saves it. The model is shared because a
    // std::function must be copyable and the model has to outlive this call. `kind` is captured by
    // reference, so the caller must pass one that outlives the window.
    auto model = std::make_shared<MasterRecordModel>(kind, key, QVariantMap());
    model->FDM_Edit1 = MasterRecordModel::LoadRecord(kind, key).row;
    RecordValues values = model->LoadedValues();
    values.insert(field, typed);
    return [&kind, model, values, staff] {
        // Built when the window saves, after the bulk write, but from the row and values loaded at
        // opening. Reloading here would hide the change the save has to notice.
        SaveRequest request = model->BuildSaveRequest(values, 2, BulkOperator, Clock::now());
        if (staff)
            BuildStaffSavePackage(request, StaffRightMarks(), true);
        SaveRecordOptions options;
        options.OperatorName = BulkOperator;
        options.duplicateText = kind.duplicateInsertText;
        options.duplicateUpdateText = kind.duplicateUpdateText;
        return MasterRecordModel::SaveOnWorker(kind, request, options).result.msg;
    };
}

const RecordKind& bulkDictionaryKind(const char* table) {
    for (const DictionaryKindRow& row : DictionaryKinds())
        if (row.KindTable == QLatin1String(table))
            return DictionaryRecordKind(row);
    // The function returns a reference and has nothing to return for an unknown table. The
    // exception surfaces when the test opens the window, not while the cases are listed.
    throw std::logic_error("no such dictionary");
}

/// The partners' category tree's node of `key`, renamed in its window.
BulkOpenWindow bulkCategoryWindow(qint64 key) {
    const CategoryTree tree =
        LoadCategoryTree(QStringLiteral("aa_companytype"), QStringLiteral("companytypeid"));
    CategoryNode node;
    for (const CategoryNode& n : tree.nodes)
        if (n.id == key)
            node = n;
    // The node is captured by value, together with the row version read at opening. That old
    // version goes to the update, which can tell from it whether the category has changed since.
    // The name goes from 批发 to 零售, so an accepted save does change the row.
    return [node] {
        return UpdateCategoryNode({QStringLiteral("aa_companytype"),
                                   QStringLiteral("companytypeid"), node.id, QStringLiteral("零售"),
                                   QStringLiteral("零售"), true, node.tableCode, false,
                                   node.rowver});
    };
}

/// Receivable bill `id` opened for editing, its remark typed.
BulkOpenWindow bulkBillWindow(int id) {
    SaleSaveInput in;
    in.profile = &BillKindProfileOf(0);
    in.editMode = 1;
    in.billId = id;
    // Header and lines are both read at opening and kept in `in`; the save works from this copy
    // and not from what the bulk write left.
    in.stored = ReadStoredBill(id);
    in.lines = ReadBillLines(*in.profile, id);
    const MemTable& s = in.stored;
    BillHeader& h = in.header;
    // The dates are stored as text. Another format than yyyy-MM-dd would give an invalid QDate,
    // which is why SetUp writes the bill's dates in this form.
    h.billdate = QDate::fromString(s.text(0, "billdate"), "yyyy-MM-dd");
    h.actdate = QDate::fromString(s.text(0, "actdate"), "yyyy-MM-dd");
    h.billcode = s.text(0, "billcode");
    h.tax = TaxChoice::Untaxed;
    h.company_name = s.text(0, "company_name");
    h.companyid = int(s.integer(0, "companyid"));
    h.amount = s.number(0, "t_amt");
    // The one change the operator makes; the other header values are taken over from the stored
    // bill or fixed here.
    h.m_remark = QStringLiteral("甲的备注");
    // Mutable because the totals and the operator are filled into the captured copy at the moment
    // of saving.
    return [in]() mutable {
        in.totals = ValidateSaleBill(in.header, in.lines, false).totals;
        in.operatorName = BulkOperator;
        SaveRecordOptions options;
        options.OperatorName = BulkOperator;
        return SaveSaleBill(in, options).msg;
    };
}

/// The record windows of the table, by name.
struct BulkWindowKind {
    // Becomes the first part of the case name, so it must stay unique among the kinds.
    const char* name;
    /// The table and key of its record, whose name code a case may leave stale.
    const char* table;
    // Null together with `table` for the bill, which therefore gets no stale name code case.
    const char* keyColumn;
    int key;
    // Called in the test body, after SetUp has stored the records. Opening a window while the
    // table is being built would read a database that is not there yet.
    std::function<BulkOpenWindow()> open;
};

// The cases keep pointers to these entries, so the vector is static and must not change once
// built. The order matters as well: bulkWriteCases takes the staff window by its index 2. The keys
// are those of the fixture's records.
const std::vector<BulkWindowKind>& bulkWindowKinds() {
    static const std::vector<BulkWindowKind> kinds{
        {"partner", "aa_company", "companyid", 1,
         [] { return bulkRecordWindow(CompanyRecordKind(), 1, "phone", QStringLiteral("123")); }},
        {"product", "aa_goods", "goodsid", 1,
         [] { return bulkRecordWindow(GoodsRecordKind(), 1, "remark", QStringLiteral("甲")); }},
        {"staff", "aa_staff", "staffid", 1,
         [] {
             return bulkRecordWindow(StaffRecordKind(), 1, "phone", QStringLiteral("123"), true);
         }},
        {"department", "aa_department", "departmentid", 4,
         [] {
             return bulkRecordWindow(DepartmentRecordKind(), 4, "remark", QStringLiteral("甲"));
         }},
        {"unit", "aa_unit", "unitid", 3,
         [] { return bulkRecordWindow(bulkDictionaryKind("aa_unit"), 3, "defaultflag", true); }},
        {"business_item", "aa_chargeitem", "chargeitemid", 5,
         [] {
             return bulkRecordWindow(bulkDictionaryKind("aa_chargeitem"), 5, "defaultflag", true);
         }},
        {"partner_category", "aa_companytype", "companytypeid", 1,
         [] { return bulkCategoryWindow(1); }},
        {"bill", nullptr, nullptr, 10, [] { return bulkBillWindow(10); }},
    };
    return kinds;
}

/// The wizard's side of an import run: nothing is shown.
struct BulkImportSteps : ImportRunSteps {
    // Holds the reasons of refused rows and the text of message boxes alike, so an import that
    // only shows a message also counts as failed.
    QStringList failures;
    void UpdateImportProgress(int, int) override {}
    void AddImportResult(bool failed, int, const QString& reason) override {
        if (failed)
            failures << reason;
    }
    void ShowInfoBox(const QString& text) override { failures << text; }
};

// Runs an import as the wizard would, without its pages. The answer is empty only when the
// imported count equals the number of rows and nothing was reported; otherwise it gathers the
// reasons and the error log, so that the failing comparison shows the cause.
QString bulkImport(int kind, const QStringList& header, const QVector<QStringList>& rows) {
    ImportRun run;
    run.kind = kind;
    run.sheet = SheetTable(QVector<QStringList>{header} + rows);
    // Walks the fields of the import kind, not the columns of the sheet, so a field whose caption
    // the short test sheet lacks still gets its mapping entry.
    for (const ImportField& field : ImportKindProfileOf(kind).fields)
        run.mapping.append({field.caption, ProposeColumn(field.caption, run.sheet.fieldNames())});
    run.session.OperatorName = BulkOperator;
    run.session.point_qty = 2;
    run.session.point_price = 4;
    run.session.point_amt = 2;
    // The fixture's fixed date, so the result does not depend on the day the test runs.
    run.today = test::DefaultTestMoment().date();
    BulkImportSteps steps;
    const ImportOutcome outcome = ImportExcelRows(run, steps);
    return outcome.imported == rows.size() && steps.failures.isEmpty()
               ? QString()
               : steps.failures.join('\n') + outcome.failureLines.join('\n') +
                     test::ReadTestErrorLog();
}

/// The bulk writes of the table, by name; each answers what it reports.
struct BulkWrite {
    const char* name;
    std::function<QString()> run;
    // The exact answer `run` must give. It differs by write: the maintenance runs in this table
    // answer a success text, the imports an empty one.
    QString reported;
};

// Static for the same reason as the windows: the cases point into it. The name code refresh must
// stay first, because the stale name code cases take it with front().
const std::vector<BulkWrite>& bulkWrites() {
    static const std::vector<BulkWrite> writes{
        {"name_codes", [] { return RunMaintenance(RefreshNameCodes, bulkAdministrator()); },
         RefreshOkText},
        {"keys", [] { return RunMaintenance(RefreshKeys, bulkAdministrator()); }, RefreshOkText},
        {"repair", [] { return RunMaintenance(RepairTables, bulkAdministrator()); }, RepairOkText},
        {"product_import",
         [] {
             // C09 is a new code, so the import adds a product and leaves product 1, whose window
             // may be open, alone. The category has to be one SetUp stores.
             return bulkImport(0, {"产品编号", "产品名称", "类别"}, {{"C09", "雪碧", "饮料"}});
         },
         QString()},
        {"partner_import",
         [] {
             return bulkImport(1, {"单位编号", "单位名称", "类别"}, {{"D09", "乙", "批发"}});
         },
         QString()},
        {"bill_import",
         [] {
             // The row refers to product 1 by its code P1 and to partner 单位1, the records that the
             // product and partner windows may have open. Being named in an imported bill must not
             // count as a change to them.
             return bulkImport(2, {"明细行数", "往来单位", "产品编号", "产品名称", "数量", "单价"},
                               {{"1", "单位1", "P1", "产品1", "2", "5"}});
         },
         QString()},
    };
    return writes;
}

/// 初始化基础数据 empties the master data but the staff, whose departments it clears.
const BulkWrite BaseDataInitialised{
    "base_data_initialised", [] { return RunMaintenance(InitBaseData, bulkAdministrator()); },
    QString()};

struct BulkWriteCase {
    // Serves as the test's name as well. GoogleTest accepts only letters, digits and underscores
    // there and no duplicates, hence the underscores.
    std::string situation;
    // Neither pointer owns its target; both lead to tables that live as long as the program.
    const BulkWindowKind* window;
    const BulkWrite* write;
    /// What is stored before the window opens (a stale name code, which 刷新助记码 corrects).
    QString before;
    /// What the window's save shows afterwards; empty: saved.
    QString shown;
};

void PrintTo(const BulkWriteCase& c, std::ostream* os) {
    *os << c.situation;
}

// Compared in full, so master record and category windows must show the same wording.
const QString ChangedRecordText =
    QStringLiteral("保存失败！该资料已被其他操作员修改，请关闭后重新打开再修改！");

// Pairs each window with each bulk write, then adds the cases in which the record does change.
// With 8 windows and 6 writes that makes 48 pairs, 7 stale name codes (the bill has none) and 2
// staff cases, 57 in all.
std::vector<BulkWriteCase> bulkWriteCases() {
    std::vector<BulkWriteCase> cases;
    // Both loops go by reference because the cases store the addresses of the entries; the address
    // of a loop copy would dangle.
    for (const BulkWindowKind& window : bulkWindowKinds()) {
        for (const BulkWrite& write : bulkWrites())
            cases.push_back(
                {std::string(window.name) + "_open_while_" + write.name + "_nothing_of_it_changed",
                 &window, &write});
        // A record whose name code the refresh corrects was changed by it.
        if (window.table)
            cases.push_back({std::string(window.name) + "_open_while_name_codes_correct_its_code",
                             &window, &bulkWrites().front(),
                             QStringLiteral("update %1 set namecode='XX' where %2=%3")
                                 .arg(window.table, window.keyColumn)
                                 .arg(window.key),
                             ChangedRecordText});
    }
    // Index 2 is the staff entry of bulkWindowKinds; inserting a kind before it would silently
    // turn the two cases below to another window.
    const BulkWindowKind& staff = bulkWindowKinds()[2];
    // The department is already empty, so clearing it assigns the same value. The row version
    // stays and the window saves.
    cases.push_back({"staff_without_department_open_while_base_data_initialised", &staff,
                     &BaseDataInitialised,
                     QStringLiteral("update aa_staff set department_name=''")});
    // Here the same bulk write turns 销售部 into an empty department. That is a changed value, so the
    // open window must be refused.
    cases.push_back(
        {"staff_of_a_department_open_while_base_data_initialised", &staff, &BaseDataInitialised,
         QStringLiteral("update aa_staff set department_name='销售部'"), ChangedRecordText});
    return cases;
}

class BulkWriteBesideOpenWindowTest : public test::LedgerTest,
                                      public ::testing::WithParamInterface<BulkWriteCase> {
protected:
    // Stores one record per window, already holding what the bulk writes would assign. A value
    // that a refresh or repair still had to correct would move the row's version and turn a
    // "nothing_of_it_changed" case into a refusal.
    void SetUp() override {
        LedgerTest::SetUp();
        EditSession().OperatorName = BulkOperator;
        EditSession().OperatorId = 1;
        partner(1);
        // Category 1 is the one the next statement adds, and the same one the category window
        // renames.
        conn->execute("update aa_company set khflag=1,csflag=1,t_s_amt=0,t_f_amt=0,t_balance=0,"
                      "tablecode='D01',companytypeid=1");
        conn->execute("insert into aa_companytype(companytypeid,name,parentid,tablecode,"
                      "levelcode) values(1,'批发',-1,'01','01')");
        // The imports' 类别 cells name these; a name no category has would refuse the row.
        conn->execute("insert into aa_goodstype(goodstypeid,name,parentid,tablecode,levelcode) "
                      "values(2,'饮料',-1,'01','01')");
        // The bill import finds this product by the code P1.
        conn->execute("insert into aa_goods(goodsid,name,tablecode) values(1,'产品1','P1')");
        conn->execute("insert into aa_department(departmentid,name) values(4,'销售部')");
        conn->execute("insert into aa_unit(unitid,name) values(3,'个')");
        conn->execute("insert into aa_chargeitem(chargeitemid,name) values(5,'货款')");
        for (const char* table : {"aa_company", "aa_goods", "aa_companytype", "aa_department",
                                  "aa_unit", "aa_chargeitem", "ss_sale", "ss_saledetail"}) {
            conn->execute("delete from xt_tablekey where tablename=?", {QString(table)});
            conn->execute("insert into xt_tablekey(tablename,maxkey) values(?,100)",
                          {QString(table)});
        }
        // Every record's name code as 刷新助记码 makes it.
        for (const char* table : {"aa_company", "aa_goods", "aa_staff", "aa_department", "aa_unit",
                                  "aa_chargeitem", "aa_companytype", "aa_goodstype"}) {
            // Derives the key column from the table name: "aa_company" without its first three
            // characters is "company", which gives "companyid". A table added to the list must
            // follow that pattern.
            const QString key = QString::fromLatin1(table).mid(3) + "id";
            db::Statement names =
                conn->prepare(QStringLiteral("select %1,name from %2").arg(key, table));
            // The names are read out completely and the statement is reset before the first
            // update, so that no query is still walking the table while its rows change.
            QVector<QPair<qint64, QString>> rows;
            while (names.step())
                rows.append({names.value(0).toLongLong(), names.value(1).toString()});
            names.reset();
            // Without this step the refresh would correct these codes itself, and the open windows
            // would be refused in cases that expect a save.
            for (const auto& [id, name] : rows)
                conn->execute(QStringLiteral("update %1 set namecode=? where %2=?").arg(table, key),
                              {MakeNameCode(name), id});
        }
        // Bill 10 of partner 1: one line of product 1.
        sale(10, 0, 1, 100);
        // The date format is the one bulkBillWindow parses, and the name is the partner the bill
        // import names.
        conn->execute("update ss_sale set company_name='单位1',billdate='2026-12-01',"
                      "actdate='2026-12-01' where saleid=10");
        // Quantity 1 at price 100 undiscounted gives 100, which agrees with the bill's own amount
        // when the window recomputes the totals.
        conn->execute("insert into ss_saledetail(saledetailid,saleid,goodsid,name,qty,price,disc,"
                      "newprice,amt,oldamt) values(40,10,1,'产品1',1,100,1,100,100,100)");
    }
};

TEST_P(BulkWriteBesideOpenWindowTest, TheWindowSavesUnlessTheBulkWriteChangedItsRecord) {
    const BulkWriteCase& c = GetParam();
    // Runs before the window opens, so the window reads the stale code with its current row
    // version. Done afterwards, this statement would itself be the change, and the refusal would
    // prove nothing about the bulk write.
    if (!c.before.isEmpty())
        conn->execute(c.before);
    const BulkOpenWindow window = c.window->open();
    // The repair ends in a compaction, which waits for every connection of the file.
    conn.reset();
    dm_->ReleaseConnections();
    // The bulk write has to succeed first; if it failed and changed nothing, a window that saves
    // would say nothing about it.
    EXPECT_EQ(c.write->run(), c.write->reported);
    conn = std::make_unique<db::Connection>(PoolDataDef);
    // Taken between the bulk write and the save, so that any difference found below comes from the
    // save alone.
    const QString before = test::EveryRowText(*conn);
    EXPECT_EQ(window(), c.shown);
    if (!c.shown.isEmpty()) {
        // A refusal must leave all rows as they were; showing the text after writing part of the
        // record would fail here.
        EXPECT_EQ(test::EveryRowText(*conn), before) << "a refused save wrote";
    } else {
        // Guards against a window that answers with no text but stores nothing, which the
        // comparison of texts would let through.
        EXPECT_NE(test::EveryRowText(*conn), before) << "the save wrote nothing";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BulkWriteBesideOpenWindowTest,
                         ::testing::ValuesIn(bulkWriteCases()), test::SituationName<BulkWriteCase>);

} // namespace
} // namespace arap
