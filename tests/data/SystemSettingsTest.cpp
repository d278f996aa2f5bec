/*
 * Writes setting, company, dictionary and staff rows into a data file, runs the loaders and
 * compares the session's holders with what the rows should give. Loading has two halves, a read
 * that may run on a worker and an apply on the GUI thread; LoadSystemSettings and
 * LoadNewBillDefaults are tested as one call, and the halves separately in the worker tests. The
 * holders are shared state that outlives a load, so many tests load twice to tell a value that was
 * kept from one that was replaced. Failures are provoked by dropping or renaming tables, or by
 * removing the data file.
 */
#include "data/SystemSettings.h"

#include "data/ErrorLog.h"
#include "data/Globals.h"
#include "data/SessionState.h"
#include "data/Worker.h"
#include "platform/db/Database.h"
#include "tests/support/ErrorLogText.h"
#include "tests/support/ProgramFolderFixture.h"

#include <QFile>
#include <QStringDecoder>
#include <gtest/gtest.h>

using namespace arap;

namespace {

/// The value of a setting's holder as text: flags as "true"/"false", integers in decimal.
QString Current(const QString& key) {
    const auto flag = [](bool b) { return QString(b ? "true" : "false"); };
    // Built anew on each call, and every entry reads its holder when invoked, so the text shows
    // the state of that moment. The flag entries capture the local helper by reference, which
    // holds because the table does not outlive the call.
    const QHash<QString, std::function<QString()>> holders{
        {"pagesize", [] { return QString::number(Session().PageSize); }},
        {"softname", [] { return Session().SoftName; }},
        {"amtminus", [&] { return flag(Session().amtminus); }},
        {"amtunit", [] { return Session().AmountUnitText; }},
        {"printfixed", [&] { return flag(Session().printfixed); }},
        {"lower2upper", [&] { return flag(Session().lower2upper); }},
        {"editbillcode", [&] { return flag(Session().editbillcode); }},
        {"editbilldate", [&] { return flag(Session().editbilldate); }},
        {"ysdfpfs", [] { return QString::number(Session().ysdfpfs); }},
        {"yfdfpfs", [] { return QString::number(Session().yfdfpfs); }},
        {"ysahead", [] { return QString::number(Session().ysahead); }},
        {"point_qty", [] { return QString::number(Session().point_qty); }},
        {"point_price", [] { return QString::number(Session().point_price); }},
        {"point_amt", [] { return QString::number(Session().point_amt); }},
        {"point_ratio", [] { return QString::number(Session().point_ratio); }},
        {"comma_qty", [] { return QString::number(Session().comma_qty); }},
        {"comma_price", [] { return QString::number(Session().comma_price); }},
        {"comma_amt", [] { return QString::number(Session().comma_amt); }},
        {"handselbill", [&] { return flag(Session().handselbill); }},
        {"twoyear", [&] { return flag(Session().twoyear); }},
        {"desk_grid_title_fontsize", [] { return QString::number(Clt_DM1->GridTitleFontSize); }},
        {"desk_grid_data_fontsize", [] { return QString::number(Clt_DM1->GridDataFontSize); }},
    };
    // A key missing from the table yields an empty std::function, and calling that throws
    // std::bad_function_call. A mistyped key therefore fails the test instead of comparing as
    // empty text.
    return holders.value(key)();
}

/// Every holder before the first load.
const QList<QPair<QString, QString>> kStartValues{
    {"pagesize", "30"},
    {"softname", ""},
    {"amtminus", "false"},
    {"amtunit", ""},
    {"printfixed", "false"},
    {"lower2upper", "false"},
    {"editbillcode", "false"},
    {"editbilldate", "false"},
    {"ysdfpfs", "0"},
    {"yfdfpfs", "0"},
    {"ysahead", "0"},
    {"point_qty", "0"},
    {"point_price", "0"},
    {"point_amt", "0"},
    {"point_ratio", "0"},
    {"comma_qty", "0"},
    {"comma_price", "0"},
    {"comma_amt", "0"},
    {"handselbill", "false"},
    {"twoyear", "false"},
    {"desk_grid_title_fontsize", "9"},
    {"desk_grid_data_fontsize", "9"},
};

/// A settings row; ids from 2 on (1 is the data-version row).
struct SettingRow {
    // Stored as accountsetid, which decides the reading order: of two rows with the same key, the
    // one with the lower id takes effect.
    int id;
    const char* key;
    const char* value; // nullptr: NULL
    int typeflag = 0;
};

class SystemSettingsTest : public test::ProgramFolderTest {
protected:
    void exec(const QString& sql, const QVariantList& params = {}) {
        db::Connection c(PoolDataDef);
        c.execute(sql, params);
    }
    void replaceSettings(const QVector<SettingRow>& rows) {
        // Clears the settings alone; rows of another typeflag, such as the data-version row, stay.
        // Their ids remain taken, so new rows must avoid them.
        exec("delete from xt_accountset where typeflag=0");
        for (const SettingRow& r : rows)
            exec("insert into xt_accountset(accountsetid,typeflag,cfgkey,cfgvalues) "
                 "values(?,?,?,?)",
                 {r.id, r.typeflag, QString::fromUtf8(r.key),
                  r.value ? QVariant(QString::fromUtf8(r.value)) : QVariant()});
    }
};

} // namespace

// Ties the rows a new data file is delivered with to the list of keys the loader knows, in both
// directions. A setting added on one side alone fails here.
TEST_F(SystemSettingsTest, FactoryRowsCoverEveryKeyTheLoaderReads) {
    db::Connection c(PoolDataDef);
    QStringList stored;
    db::Statement s = c.prepare("select cfgkey,cfgvalues,remark from xt_accountset "
                                "where typeflag=0 order by cfgkey");
    while (s.step()) {
        stored << s.value(0).toString();
        // The remark marks a setting as a yes/no choice. The loader would accept any non-zero
        // integer as true, but the delivered rows must hold exactly 0 or 1.
        if (s.value(2).toString() == YesNoRemark) {
            EXPECT_TRUE(s.value(1) == "0" || s.value(1) == "1")
                << s.value(0).toString().toStdString();
        }
    }
    QStringList keys = SystemSettingKeys();
    keys.sort();
    EXPECT_EQ(stored, keys); // one row per key, no extra and no duplicate
    // The key counter has to stand at the highest stored id, counted over all typeflags. If it
    // lagged behind, the next key taken from it could meet an existing row.
    EXPECT_EQ(c.scalar("select maxkey from xt_tablekey where tablename='xt_accountset'"),
              c.scalar("select max(accountsetid) from xt_accountset"));

    LoadSystemSettings();
    const QList<QPair<QString, QString>> factory{
        {"pagesize", "30"},       {"amtunit", "￥"},     {"point_amt", "2"},
        {"point_qty", "2"},       {"comma_amt", "1"},    {"comma_qty", "0"},
        {"editbilldate", "true"}, {"amtminus", "false"}, {"ysdfpfs", "1"},
        {"ysahead", "7"},         {"softname", ""},      {"desk_grid_data_fontsize", "9"},
    };
    for (const auto& [key, value] : factory)
        EXPECT_EQ(Current(key), value) << key.toStdString();
    EXPECT_EQ(Session().CompanyName, QString("禾朗应收应付管理软件用户"));
}

TEST_F(SystemSettingsTest, WithoutSettingRowsEveryHolderKeepsItsStartValue) {
    // Checked before any load as well, so that the same values after the load prove that nothing
    // was written, not that a default was stored.
    for (const auto& [key, value] : kStartValues)
        EXPECT_EQ(Current(key), value) << "before loading: " << key.toStdString();
    // A data-version row is not a setting, whatever its key.
    replaceSettings({{50, "pagesize", "77", 1}});
    // The company comes from a table of its own, so it must still arrive when no setting row
    // exists.
    exec("update xt_userinfo set username='甲公司'");
    LoadSystemSettings();
    for (const auto& [key, value] : kStartValues)
        EXPECT_EQ(Current(key), value) << key.toStdString();
    EXPECT_EQ(Session().CompanyName, QString("甲公司"));
}

// ----- one load over a set of rows, then the holders it must show -----

struct LoadCase {
    const char* name;
    QVector<SettingRow> rows;
    // Only the listed holders are checked. In the row with point_amt "3" under id 19 and "x" under
    // id 15, the "3" is read first, then the unreadable "x" puts the fallback 2 in its place; the
    // earlier valid value does not survive.
    QList<QPair<QString, QString>> expected;
};

class SettingConversion : public SystemSettingsTest,
                          public ::testing::WithParamInterface<LoadCase> {};

// An unreadable value may not end the load, hence the check for no exception: the rows mix bad
// values with good ones of lower ids, which are read afterwards and must still arrive. With
// point_qty "abc" under id 19 and point_price "4" under id 15, the holders show 2 and 4.
TEST_P(SettingConversion, StoresWhatTheRowsSay) {
    replaceSettings(GetParam().rows);
    ASSERT_NO_THROW(LoadSystemSettings());
    for (const auto& [key, value] : GetParam().expected)
        EXPECT_EQ(Current(key), value) << key.toStdString();
}

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// LoadCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const LoadCase& c, std::ostream* os) {
    *os << c.name;
}

// Rows are read in descending accountsetid: a lower id is read later and wins.
INSTANTIATE_TEST_SUITE_P(
    Loader, SettingConversion,
    ::testing::Values(
        LoadCase{"KeysMatchExactly",
                 {{13, "PageSize", "50"}, {12, "pagesize ", "40"}, {11, " softname", "x"}},
                 {{"pagesize", "30"}, {"softname", ""}}},
        LoadCase{"SmallestIdWinsAmongDuplicates",
                 {{19, "pagesize", "50"}, {15, "pagesize", "20"}},
                 {{"pagesize", "20"}}},
        LoadCase{"GuardedFallbackWinsOverAnEarlierValidValue",
                 {{19, "point_amt", "3"}, {15, "point_amt", "x"}},
                 {{"point_amt", "2"}}},
        LoadCase{"GuardedValuesFallBackAndTheLoadGoesOn",
                 {{19, "point_qty", "abc"},
                  {18, "ysahead", "x"},
                  {17, "comma_amt", ""},
                  {16, "desk_grid_data_fontsize", nullptr},
                  {15, "point_price", "4"},
                  {14, "desk_grid_title_fontsize", "12"},
                  {13, "comma_qty", "2"}},
                 {{"point_qty", "2"},
                  {"ysahead", "0"},
                  {"comma_amt", "1"},
                  {"desk_grid_data_fontsize", "9"},
                  {"point_price", "4"},
                  {"desk_grid_title_fontsize", "12"},
                  {"comma_qty", "2"}}},
        LoadCase{"FlagsAreSetByAnyNonZeroInteger",
                 {{19, "amtminus", "2"},
                  {18, "printfixed", "-1"},
                  {17, "lower2upper", "0"},
                  {16, "twoyear", " 1 "},
                  {15, "handselbill", "1"}},
                 {{"amtminus", "true"},
                  {"printfixed", "true"},
                  {"lower2upper", "false"},
                  {"twoyear", "true"},
                  {"handselbill", "true"}}},
        LoadCase{"UnreadableFlagOrIntegerTakesItsDefaultAndTheLoadGoesOn",
                 {{19, "amtminus", ""},
                  {18, "editbillcode", "是"},
                  {17, "ysdfpfs", "x"},
                  {16, "yfdfpfs", "2"},
                  {15, "pagesize", "abc"},
                  {14, "point_amt", "3"}},
                 {{"amtminus", "false"},
                  {"editbillcode", "false"},
                  {"ysdfpfs", "0"},
                  {"yfdfpfs", "2"},
                  {"pagesize", "30"},
                  {"point_amt", "3"}}},
        LoadCase{"PageSizeBelowOneIsThirty", {{11, "pagesize", "0"}}, {{"pagesize", "30"}}},
        LoadCase{"NegativePageSizeIsThirty", {{11, "pagesize", "-5"}}, {{"pagesize", "30"}}},
        LoadCase{"TextsAreStoredUnchanged",
                 {{12, "softname", " 我的账本 "}, {11, "amtunit", "$"}},
                 {{"softname", " 我的账本 "}, {"amtunit", "$"}}},
        LoadCase{"NullTextIsEmpty", {{11, "softname", nullptr}}, {{"softname", ""}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SystemSettingsTest, AKeyWithoutARowKeepsThePreviousLoadsValueButTheCompanyIsReread) {
    replaceSettings({{11, "pagesize", "50"}});
    LoadSystemSettings();
    ASSERT_EQ(Session().PageSize, 50);
    // Now neither the setting nor the company has a row, and the two differ: the page size stays
    // at 50 from the first load, while the company name is overwritten with an empty one.
    replaceSettings({});
    exec("delete from xt_userinfo");
    LoadSystemSettings();
    EXPECT_EQ(Session().PageSize, 50);
    EXPECT_EQ(Session().CompanyName, QString()); // no company row: empty, and no failure
}

TEST_F(SystemSettingsTest, TheCompanyRowWithTheHighestKeyIsRead) {
    exec("insert into xt_userinfo(userinfoid,username,linkman,phone) values(2,'乙公司','张三',"
         "'010-1234')");
    LoadSystemSettings();
    EXPECT_EQ(Session().CompanyName, QString("乙公司"));
    EXPECT_EQ(Session().CompanyContact, QString("张三"));
    EXPECT_EQ(Session().CompanyPhone, QString("010-1234"));
    EXPECT_EQ(Session().CompanyFax, QString()); // NULL reads as empty
}

TEST_F(SystemSettingsTest, AFailedSettingsQueryChangesNoSettingAndTheCompanyIsStillRead) {
    // Renaming the table makes the settings query fail while the company table stays readable. The
    // load swallows this failure, logs it once with the query's text and goes on to the company.
    exec("alter table xt_accountset rename to xt_accountset_gone");
    exec("update xt_userinfo set username='丙公司'");
    ASSERT_NO_THROW(LoadSystemSettings());
    EXPECT_EQ(Session().PageSize, 30);
    EXPECT_EQ(Session().CompanyName, QString("丙公司"));
    EXPECT_EQ(test::ErrorLogText(Clock::today()).count("[A_10000] [0_-1_0] "), 1);
    EXPECT_TRUE(test::ErrorLogText(Clock::today())
                    .contains("xt_accountset a where typeflag=0 order by accountsetid desc)"));
}

TEST_F(SystemSettingsTest, AnUnreadableCompanyRecordFailsTheLoadAfterTheSettings) {
    // Gives the company name a loaded value first, so that the later comparison can tell a name
    // that was kept from one that was cleared.
    LoadSystemSettings();
    const QString before = Session().CompanyName;
    replaceSettings({{11, "pagesize", "45"}});
    exec("drop table xt_userinfo");
    // Unlike a failed settings query, this failure reaches the caller, though it is logged too.
    // The settings are stored by then: the page size is already 45, so a caller that catches the
    // exception is left with new settings beside the old company name.
    EXPECT_THROW(LoadSystemSettings(), std::runtime_error);
    EXPECT_EQ(Session().PageSize, 45);
    EXPECT_EQ(Session().CompanyName, before);
    EXPECT_TRUE(test::ErrorLogText(Clock::today()).contains("[A_10000]"));
}

// The start-up run reads on a worker and stores on the GUI thread, where the windows read the
// globals; a reload after a leave-lock stores the same values again while other windows'
// workers may be reading them.
TEST_F(SystemSettingsTest, AReadOnAWorkerChangesNothingAndAnUnchangedValueIsNotWrittenAgain) {
    replaceSettings({{11, "pagesize", "50"}, {12, "softname", "我的账本"}});
    exec("update xt_userinfo set username='丁公司'");
    const QString companyBefore = Session().CompanyName;
    // The worker only reads; the checks and the store run on the GUI thread. The inner lambda
    // refers to the worker's local rows, so it relies on RunOnMainThread not returning before the
    // lambda has run, and WaitForWorkers keeps the test's own locals alive for both.
    StartWorker([&] {
        const SystemSettingRows read = ReadSystemSettings();
        RunOnMainThread([&] {
            EXPECT_EQ(Session().PageSize, 30);
            EXPECT_EQ(Session().SoftName, QString());
            EXPECT_EQ(Session().CompanyName, companyBefore);
            ApplySystemSettings(read);
        });
    });
    WaitForWorkers();
    EXPECT_EQ(Session().PageSize, 50);
    EXPECT_EQ(Session().SoftName, QString("我的账本"));
    EXPECT_EQ(Session().CompanyName, QString("丁公司"));

    // A QString shares its buffer until it is assigned or changed. Storing a freshly read string,
    // even an equal one, would bring in another buffer, so an unchanged address after the reload
    // shows that the assignment was skipped.
    const QChar* softName = Session().SoftName.constData();
    const QChar* company = Session().CompanyName.constData();
    LoadSystemSettings();
    EXPECT_EQ(Session().SoftName.constData(), softName);
    EXPECT_EQ(Session().CompanyName.constData(), company);
}

// ----- new-bill defaults -----

namespace {

class NewBillDefaultsTest : public SystemSettingsTest {
protected:
    void SetUp() override {
        SystemSettingsTest::SetUp();
        // The handler default falls back to the operator, so a known name is set here. The
        // defaults themselves start empty, so that a name seen later must come from the load.
        EditSession().OperatorName = "操作员";
        for (QString* g : globals())
            g->clear();
    }
    // The order is that of the expected lists in the tests: five dictionary defaults, then
    // reviewer, accountant and handler. The pointers lead into the live session, so values() reads
    // the current state.
    static QVector<QString*> globals() {
        SessionState& s = EditSession();
        return {&s.DefaultChargeItem,  &s.DefaultChargeType, &s.DefaultChargeAccount,
                &s.DefaultInvoiceType, &s.DefaultBadCause,   &s.DefaultReviewer,
                &s.DefaultAccountant,  &s.DefaultHandler};
    }
    QStringList values() const {
        QStringList out;
        for (QString* g : globals())
            out << *g;
        return out;
    }
    int nextId = 100;
    void dictionary(const QString& table, const QString& name, int defaultflag, int useflag) {
        // The key column is the table name without its "aa_" prefix plus "id": aa_chargeitem gives
        // chargeitemid. A useflag of 0 means in use, 1 out of use.
        exec("insert into " + table + "(" + table.mid(3) + "id,name,defaultflag,useflag) " +
                 "values(?,?,?,?)",
             {++nextId, name, defaultflag, useflag});
    }
    // `flag` names the role column to set: zg_flag for the reviewer, kj_flag for the accountant,
    // jbr_flag for the handler. It becomes part of the SQL because a column name cannot be bound
    // as a parameter.
    void staff(const QString& name, const QString& flag, int useflag) {
        exec("insert into aa_staff(staffid,name," + flag + ",useflag) values(?,?,1,?)",
             {++nextId, name, useflag});
    }
    /// One default in use in each dictionary and one holder of each role.
    void fillOneOfEach() {
        dictionary("aa_chargeitem", "货款", 1, 0);
        dictionary("aa_chargetype", "现金", 1, 0);
        dictionary("aa_chargeaccount", "基本户", 1, 0);
        dictionary("aa_invoicetype", "增值税普通发票", 1, 0);
        dictionary("aa_badcause", "坏账", 1, 0);
        staff("王主管", "zg_flag", 0);
        staff("李会计", "kj_flag", 0);
        staff("赵经办", "jbr_flag", 0);
    }
};

} // namespace

TEST_F(NewBillDefaultsTest, OneDefaultOfEachAndOneHolderOfEachRole) {
    fillOneOfEach();
    LoadNewBillDefaults();
    EXPECT_EQ(values(), QStringList({"货款", "现金", "基本户", "增值税普通发票", "坏账", "王主管",
                                     "李会计", "赵经办"}));
}

TEST_F(NewBillDefaultsTest, AReadOnAWorkerChangesNothingAndTheHandlerFallsBackWhenApplied) {
    fillOneOfEach();
    // Leaves the handler role without a holder, so the fallback to the operator is needed. It must
    // use the name current at the store, not the one in force while the worker was reading.
    exec("update aa_staff set jbr_flag=0");
    StartWorker([this] {
        const NewBillDefaultRows read = ReadNewBillDefaults();
        RunOnMainThread([&] {
            EXPECT_EQ(values(), QStringList({"", "", "", "", "", "", "", ""}));
            // The operator may change between the read and the store: the store's one counts.
            EditSession().OperatorName = "接班人";
            ApplyNewBillDefaults(read);
        });
    });
    WaitForWorkers();
    EXPECT_EQ(values(), QStringList({"货款", "现金", "基本户", "增值税普通发票", "坏账", "王主管",
                                     "李会计", "接班人"}));
}

TEST_F(NewBillDefaultsTest, SeveralDefaultsTakeTheFirstNameAndAmbiguousRolesFallBack) {
    // By code point, and by insertion, this name comes before the other default. Expecting the
    // other one shows that the names are ordered by pronunciation.
    dictionary("aa_chargeitem", "乙项目", 1, 0);
    dictionary("aa_chargeitem", "甲项目", 1, 0); // jia sorts before yi
    dictionary("aa_chargeitem", "阿项目", 0, 0); // not a default
    dictionary("aa_chargetype", "转账", 1, 1);   // the only default is out of use
    // Two holders in use make a role ambiguous, and the loader does not pick one: the reviewer
    // becomes empty and the handler becomes the operator. The accountant has two holders as well,
    // but one is out of use, which leaves a single candidate.
    staff("王主管", "zg_flag", 0);
    staff("孙主管", "zg_flag", 0);
    staff("李会计", "kj_flag", 0);
    staff("周会计", "kj_flag", 1); // has left
    staff("赵经办", "jbr_flag", 0);
    staff("钱经办", "jbr_flag", 0);
    EditSession().DefaultChargeType = "旧值";
    LoadNewBillDefaults();
    EXPECT_EQ(Session().DefaultChargeItem, QString("甲项目"));
    EXPECT_EQ(Session().DefaultChargeType, QString()); // an empty result replaces the earlier value
    EXPECT_EQ(Session().DefaultReviewer, QString());
    EXPECT_EQ(Session().DefaultAccountant, QString("李会计"));
    EXPECT_EQ(Session().DefaultHandler, QString("操作员"));
}

TEST_F(NewBillDefaultsTest, NoDefaultsAtAllLeaveEmptyNamesAndTheOperatorAsHandler) {
    LoadNewBillDefaults();
    EXPECT_EQ(values(), QStringList({"", "", "", "", "", "", "", "操作员"}));
}

TEST_F(NewBillDefaultsTest, AFailedDictionaryQueryEndsTheLoadAndLaterDefaultsKeepTheirValues) {
    fillOneOfEach();
    LoadNewBillDefaults();
    // The names change on both sides of the table that will fail. Charge item and type are read
    // before it and take their new names; the handler comes after it and keeps the old one, which
    // shows that the load stopped there and did not undo what it had stored.
    exec("update aa_chargeitem set name='服务费'");
    exec("update aa_chargetype set name='支票'");
    exec("update aa_staff set name='新经办' where jbr_flag=1");
    exec("drop table aa_chargeaccount");
    LoadNewBillDefaults();
    EXPECT_EQ(values(), QStringList({"服务费", "支票", "基本户", "增值税普通发票", "坏账", "王主管",
                                     "李会计", "赵经办"}));
    EXPECT_EQ(test::ErrorLogText(Clock::today()).count("[A_10000]"), 1);
}

TEST_F(NewBillDefaultsTest, FailedStaffQueriesLeaveTheRoleFallbacks) {
    fillOneOfEach();
    LoadNewBillDefaults();
    // A failed staff query counts as finding no holder, so the earlier names give way to empty
    // ones and to the operator. A failed dictionary query, in contrast, leaves the later defaults
    // as they were.
    exec("drop table aa_staff");
    LoadNewBillDefaults();
    EXPECT_EQ(values(),
              QStringList({"货款", "现金", "基本户", "增值税普通发票", "坏账", "", "", "操作员"}));
}

TEST_F(NewBillDefaultsTest, AnUnreachableDataFileLeavesEveryDefaultAsItWas) {
    fillOneOfEach();
    // With no data file the load ends before it stores anything. Even the handler stays empty,
    // although a load that merely finds no holder would put the operator there.
    ASSERT_TRUE(QFile::remove(path(DataFileName())));
    LoadNewBillDefaults();
    EXPECT_EQ(values(), QStringList({"", "", "", "", "", "", "", ""}));
    EXPECT_EQ(test::ErrorLogText(Clock::today()).count("[A_10000]"), 1);
}

TEST_F(SystemSettingsTest, StoredAmountDecimalsAreWhatTheLoadWouldKeep) {
    const struct {
        const char* what;
        QVector<SettingRow> rows;
        int expected;
    } cases[] = {
        {"the factory row", {}, 2},
        {"one row", {{5, "point_amt", "4"}}, 4},
        {"of two rows the smaller key", {{9, "point_amt", "3"}, {6, "point_amt", "0"}}, 0},
        {"a value that does not convert", {{5, "point_amt", "zwei"}}, 2},
        {"an empty value", {{5, "point_amt", nullptr}}, 2},
        {"no row", {{5, "point_qty", "4"}}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The first row has no settings of its own and so tests the delivered ones. It must stay
        // first, since the later rows delete them.
        if (!c.rows.isEmpty())
            replaceSettings(c.rows);
        db::Connection connection(PoolDataDef);
        EXPECT_EQ(StoredAmountDecimals(connection), c.expected);
        // Where the rows hold the setting, the settings load agrees.
        if (!c.rows.isEmpty() && QByteArray(c.rows.first().key) == "point_amt") {
            // A value no row expects, so the comparison below cannot pass on what an earlier load
            // left behind. The row without point_amt is excluded: StoredAmountDecimals answers 2
            // there, but a load would keep the holder as it is.
            EditSession().point_amt = -1;
            LoadSystemSettings();
            EXPECT_EQ(Session().point_amt, c.expected);
        }
    }
}
