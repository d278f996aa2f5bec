// Importing products and bill lines from xlsx workbooks, each rate printed as a ratio to reading
// the workbook alone, and the xlsx reader's rate against a plain unzip and XML walk of the same
// members.
//
// Usage: ImportRunBench [rows=100000]  (product rows, and bill lines in bills of ten lines)
//        ImportRunBench goals          10,000 products into a table of 150,000 against the same
//                                      import into an empty table, codes starting A and Z; and
//                                      2,000 bills into a partner with 200,000 settled bills
//                                      and 500 into one with 50,000 open bills, each against
//                                      the same import into a partner without bills;
//                                      16,000 bills without codes of one day against sixteen
//                                      imports of 1,000, under the factory rule and under one
//                                      without a separator after the date; 1,000 bills
//                                      without codes beside many stored codes against the
//                                      same beside few: 16,000 typed codes of today's prefix,
//                                      a rule without a daily serial (after a separator and
//                                      after the date's digits), a rule without a prefix;
//                                      40,000 partners imported through the wizard, from its
//                                      下一步 until its lines are painted, against the
//                                      import's worker alone, offscreen and on a desktop
//                                      display (bench/BenchDisplay.h); and the write-ahead
//                                      log's file within 5 s of each of those imports
//        ImportRunBench numbering [N…]  the cost a bill of imports of N (500, 8,000, 16,000)
//                                      bills without codes of one day
//        ImportRunBench window          the wizard's goal alone
#include "bench/BenchDisplay.h"
#include "bench/BenchFolder.h"
#include "bench/BenchGoal.h"
#include "bench/BenchTiming.h"
#include "bench/WindowSteps.h"
#include "data/Clt_DM2.h"
#include "data/Globals.h"
#include "data/SessionState.h"
#include "data/Worker.h"
#include "import/AA_InputData1.h"
#include "import/ImportKindProfile.h"
#include "import/ImportRun.h"
#include "import/WorkbookReader.h"
#include "platform/db/WalCheckpoints.h"
#include "platform/export/GridSheet.h"
#include "platform/sys/Clock.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QXmlStreamReader>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <zip.h>

using namespace arap;

namespace {

struct QuietSteps : ImportRunSteps {
    int failures = 0;
    QString firstFailure;
    void UpdateImportProgress(int, int) override {}
    void AddImportResult(bool failed, int, const QString& reason) override {
        if (failed && failures++ == 0)
            firstFailure = reason;
    }
    void ShowInfoBox(const QString&) override {}
};

/// The data file opened raw to write between imports, once the checkpoints they asked for have
/// run: the raw connection waits for no lock.
sqlite3* openRawBetweenImports(const QString& file) {
    db::WaitForCheckpoints();
    return bench::OpenRaw(file);
}

GridSheetCell textCell(const QString& text) {
    return {GridSheetCell::Kind::Text, text, 0};
}

GridSheetCell numberCell(double value) {
    return {GridSheetCell::Kind::Number, QString::number(value), value};
}

/// Product rows whose codes are `codeFront` and a six-digit serial from `firstSerial` on.
void writeProducts(const QString& path, int rows, const QString& codeFront = "P",
                   int firstSerial = 1) {
    GridSheet sheet;
    sheet.captions = {"产品编号", "产品名称", "规格型号", "进价", "售价"};
    sheet.numberFormats = QStringList(5);
    for (int r = 1; r <= rows; ++r)
        sheet.rows.push_back(
            {textCell(codeFront + QString("%1").arg(firstSerial + r - 1, 6, 10, QChar('0'))),
             textCell(QString("产品%1").arg(r)), textCell("M4"), numberCell(r % 90 + 0.5),
             numberCell(r % 90 + 1.5)});
    WriteXlsxFile(sheet, path);
}

/// Bills of ten lines each, naming the products the product sheet made.
void writeBillLines(const QString& path, int rows) {
    GridSheet sheet;
    sheet.captions = {"明细行数", "开单日期", "往来单位", "产品编号", "数量", "单价"};
    sheet.numberFormats = QStringList(6);
    for (int r = 0; r < rows; ++r)
        sheet.rows.push_back({numberCell(10), textCell("2026-12-01"),
                              textCell(QString("客户%1").arg(r / 10 % 200)),
                              textCell(QString("P%1").arg(r % 1000 + 1, 6, 10, QChar('0'))),
                              numberCell(r % 7 + 1), numberCell(r % 50 + 0.25)});
    WriteXlsxFile(sheet, path);
}

MemTable readFirstSheet(const QString& path) {
    const auto reader = OpenWorkbook(path);
    return reader->readSheet(reader->sheetNames().value(0));
}

/// The least an xlsx reader must do: unpack every member and walk its XML.
qint64 unzipAndWalk(const QString& path) {
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    qint64 tokens = 0;
    for (zip_int64_t i = 0; archive && i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(archive, i, 0, &st);
        QByteArray bytes(qsizetype(st.size), '\0');
        zip_file_t* member = zip_fopen_index(archive, i, 0);
        zip_fread(member, bytes.data(), st.size);
        zip_fclose(member);
        QXmlStreamReader xml(bytes);
        while (!xml.atEnd()) {
            xml.readNext();
            ++tokens;
        }
    }
    if (archive)
        zip_close(archive);
    return tokens;
}

double seconds(const std::function<void()>& work) {
    return bench::timeMs(1, work) / 1e3;
}

struct TimedImport {
    double seconds = 0;
    ImportOutcome outcome;
    int failures = 0;
    QString firstFailure;
};

/// Reads the workbook and imports its first sheet as records of `kind`, as the wizard's run does.
TimedImport timedImport(int kind, const QString& path) {
    QuietSteps steps;
    TimedImport out;
    out.seconds = seconds([&] {
        ImportRun run;
        run.kind = kind;
        run.sheet = readFirstSheet(path);
        for (const ImportField& field : ImportKindProfileOf(kind).fields)
            run.mapping.append(
                {field.caption, ProposeColumn(field.caption, run.sheet.fieldNames())});
        run.session.OperatorName = "bench";
        run.session.point_qty = 2;
        run.session.point_price = 4;
        run.session.point_amt = 2;
        run.today = Clock::today();
        out.outcome = ImportExcelRows(run, steps);
    });
    out.failures = steps.failures;
    out.firstFailure = steps.firstFailure;
    return out;
}

/// Reads the workbook alone, then reads and imports it; prints both rates and their ratio.
void importOnce(const char* what, int kind, const QString& path) {
    const int rows = readFirstSheet(path).rowCount();
    const double read = seconds([&] { readFirstSheet(path); });
    const TimedImport done = timedImport(kind, path);
    std::printf("%-22s %7d rows: read %9.0f rows/s, import %9.0f rows/s, ratio %.1f "
                "(%d saved, %d refused%s%s)\n",
                what, rows, rows / read, rows / done.seconds, done.seconds / read,
                done.outcome.imported, done.failures, done.failures ? ", first: " : "",
                qPrintable(done.firstFailure));
}

constexpr int GoalImportRows = 10000;
constexpr int GoalStoredProducts = 150000;

/// Stores `count` products straight through sqlite3, their codes spread evenly over the
/// letters A to Z (so that a code of any letter has stored codes on both sides of it), and
/// moves the key counter past them.
void storeSpreadProducts(const QString& file, int count) {
    sqlite3* raw = openRawBetweenImports(file);
    bench::runRaw(raw, "begin immediate");
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(raw,
                       "insert into aa_goods(goodsid,name,namecode,tablecode,goodsmodal,pprice,"
                       "sprice,useflag) values(?,?,?,?,'M4',?,?,0)",
                       -1, &st, nullptr);
    for (int g = 1; g <= count; ++g) {
        const QByteArray name = QString("库存产品%1").arg(g).toUtf8();
        const QByteArray code =
            (QChar('A' + g % 26) + QString("%1").arg(g, 6, 10, QChar('0'))).toUtf8();
        sqlite3_bind_int(st, 1, g);
        sqlite3_bind_text(st, 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, "KCCP", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 4, code.constData(), int(code.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(st, 5, g % 90 + 0.5);
        sqlite3_bind_double(st, 6, g % 90 + 1.5);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    bench::runRaw(raw, "update xt_tablekey set maxkey=max(maxkey,?) where tablename='aa_goods'",
                  {count});
    bench::runRaw(raw, "commit");
    bench::runRaw(raw, "pragma wal_checkpoint(truncate)");
    sqlite3_close(raw);
}

/// Removes the products an import added (keys above `storedKeys`), so the next import meets
/// the same stored table.
void removeImportedProducts(const QString& file, int storedKeys) {
    sqlite3* raw = openRawBetweenImports(file);
    bench::runRaw(raw, "delete from aa_goods where goodsid>?", {storedKeys});
    bench::runRaw(raw, "pragma wal_checkpoint(truncate)");
    sqlite3_close(raw);
}

/// The write-ahead log's file after each import of the goals.
bench::LogsAfterSaves importLogs;

/// The import's time in ms; exits when a row was refused, as the figure would then mean less.
/// Notes the log's file after it (importLogs).
double goalImportMs(const char* what, const QString& path, int kind = 0,
                    int records = GoalImportRows) {
    const TimedImport done = timedImport(kind, path);
    importLogs.noteAfterSave(db::ConnectionDefs::filePath(PoolDataDef));
    std::printf("%-40s %6d saved in %8.0f ms\n", what, done.outcome.imported, done.seconds * 1e3);
    if (done.failures || done.outcome.imported != records) {
        std::printf("  %d refused, first: %s\n", done.failures, qPrintable(done.firstFailure));
        std::exit(1);
    }
    return done.seconds * 1e3;
}

/// The goals: importing into a full product table costs about what importing into an empty one
/// does, whatever letter the new codes start with; the three imports in turns, three times each,
/// each meeting the table it names (the stored products taken out for the empty table's and put
/// back after it), their medians compared; again after the program's exit (day two).
bool runProductGoals() {
    QTemporaryDir dir;
    const QString codesA = dir.path() + "/codes_a.xlsx";
    const QString codesZ = dir.path() + "/codes_z.xlsx";
    // The workbooks are no part of the data file, which a later run may take from an earlier
    // one: they are written here, every run.
    const QString file = bench::MakeFilledFolder(
        dir, [&](const QString&) { return QString("an empty product table"); });
    if (file.isEmpty())
        return false;
    writeProducts(codesA, GoalImportRows, "A", 900001);
    writeProducts(codesZ, GoalImportRows, "Z", 900001);
    TClt_DM1 dm;
    storeSpreadProducts(file, GoalStoredProducts);
    const auto intoStored = [&](const char* what, const QString& codes) {
        const double ms = goalImportMs(what, codes);
        removeImportedProducts(file, GoalStoredProducts);
        return ms;
    };
    const auto intoEmpty = [&] {
        removeImportedProducts(file, 0);
        const double ms = goalImportMs("into an empty table, codes A", codesA);
        removeImportedProducts(file, 0);
        storeSpreadProducts(file, GoalStoredProducts);
        return ms;
    };
    bool passed = true;
    for (const bool dayTwo : {false, true}) {
        if (dayTwo)
            bench::ExitLikeTheProgram(dm);
        const std::vector<bench::LeastAndMedian> t = bench::timeEachInTurns(
            3, {[&] { return intoStored("into 150,000 stored, codes A", codesA); },
                [&] { return intoStored("into 150,000 stored, codes Z", codesZ); }, intoEmpty});
        const std::pair<const char*, size_t> goals[] = {
            {"import 10,000 products into 150,000, codes A…", 0},
            {"import 10,000 products into 150,000, codes Z…", 1}};
        for (const auto& [name, at] : goals)
            passed = bench::ReportGoalInTurns(bench::GoalInPass(name, dayTwo).constData(),
                                              bench::turnTimesOf(t[at], t[2]),
                                              "into an empty table", bench::GoalKind::Ratio, 1.5) &&
                     passed;
    }
    return passed;
}

/// The import kind of receivable bills without lines.
constexpr int kBillsWithoutLinesKind = 4;
const QString GoalLongPartner = QStringLiteral("老客户");
const QString GoalNewPartner = QStringLiteral("新客户");

/// A partner-history goal: `imported` bills into a partner with `settled` settled and `open`
/// open bills against the same import into a partner without bills.
struct PartnerGoal {
    const char* name;
    int settled;
    int open;
    int imported;

    int stored() const { return settled + open; }
};

/// `bills` receivable bills without lines of `partner`, one row each.
void writeBillsWithoutLines(const QString& path, const QString& partner, int bills) {
    GridSheet sheet;
    sheet.captions = {"明细行数", "开单日期", "往来单位", "应收金额"};
    sheet.numberFormats = QStringList(4);
    for (int r = 0; r < bills; ++r)
        sheet.rows.push_back({numberCell(1), textCell("2026-12-01"), textCell(partner),
                              numberCell(r % 50 + 100.25)});
    WriteXlsxFile(sheet, path);
}

/// The long-standing partner with its settled and open receivable bills, and a new partner
/// without any, stored straight through sqlite3.
QString storePartnerHistory(const QString& file, const PartnerGoal& goal) {
    sqlite3* raw = openRawBetweenImports(file);
    bench::runRaw(raw, "begin immediate");
    bench::runRaw(raw, "insert into aa_company(companyid,name,khflag) values(1,?,1),(2,?,1)",
                  {GoalLongPartner, GoalNewPartner});
    bench::runRaw(raw,
                  "with recursive n(i) as (select 1 union all select i+1 from n where i<?1) "
                  "insert into ss_sale(saleid,billcode,billdate,actdate,billtype,billstate,"
                  "companyid,company_name,o_t_amt,t_amt,j_y_amt,j_w_amt) select i,"
                  "printf('H%07d',i),'2026-11-30','2026-11-30',0,0,1,?3,200.0,200.0,"
                  "IIF(i>?2,0,200.0),IIF(i>?2,200.0,0) from n",
                  {goal.stored(), goal.settled, GoalLongPartner});
    bench::runRaw(raw,
                  "insert into xt_tablekey(tablename,maxkey) values('ss_sale',?1) on "
                  "conflict(tablename) do update set maxkey=max(maxkey,?1)",
                  {goal.stored()});
    bench::runRaw(raw, "commit");
    sqlite3_close(raw);
    return QString("%1 settled and %2 open bills of one partner, none of another")
        .arg(goal.settled)
        .arg(goal.open);
}

/// Removes the bills an import added (keys above the stored ones), so the next import meets the
/// same bills.
void removeImportedBills(const QString& file, const PartnerGoal& goal) {
    sqlite3* raw = openRawBetweenImports(file);
    bench::runRaw(raw, "delete from ss_sale where saleid>?", {goal.stored()});
    bench::runRaw(raw, "pragma wal_checkpoint(truncate)");
    sqlite3_close(raw);
}

/// A ratio goal of imports: `figure` and its anchor each timed three times in turns (each
/// leaving the data file as it found it; timeEachInTurns), their medians compared, at most 1.5
/// times; again after the program's exit (day two).
bool importsInTurnsGoal(const QByteArray& name, TClt_DM1& dm, const std::function<double()>& figure,
                        const std::function<double()>& anchor, const char* anchorName) {
    constexpr int kTurns = 3;
    bool passed = true;
    for (const bool dayTwo : {false, true}) {
        if (dayTwo)
            bench::ExitLikeTheProgram(dm);
        const std::vector<bench::LeastAndMedian> t =
            bench::timeEachInTurns(kTurns, {figure, anchor});
        passed = bench::ReportGoalInTurns(bench::GoalInPass(name, dayTwo).constData(),
                                          bench::turnTimesOf(t[0], t[1]), anchorName,
                                          bench::GoalKind::Ratio, 1.5) &&
                 passed;
    }
    return passed;
}

/// The goal: importing bills into a partner with a long history costs about what the same
/// import into a partner without bills does, as importsInTurnsGoal compares them.
bool runBillGoals(const PartnerGoal& goal) {
    QTemporaryDir dir;
    const QString longBook = dir.path() + "/long.xlsx";
    const QString newBook = dir.path() + "/new.xlsx";
    const QString file = bench::MakeFilledFolder(
        dir, [&](const QString& f) { return storePartnerHistory(f, goal); },
        QStringLiteral("partner history %1 %2").arg(goal.settled).arg(goal.open));
    if (file.isEmpty())
        return false;
    writeBillsWithoutLines(longBook, GoalLongPartner, goal.imported);
    writeBillsWithoutLines(newBook, GoalNewPartner, goal.imported);
    TClt_DM1 dm;
    const QByteArray intoLongText = QString("%1 bills, partner of %2 settled, %3 open")
                                        .arg(goal.imported)
                                        .arg(goal.settled)
                                        .arg(goal.open)
                                        .toUtf8();
    const QByteArray intoNewText =
        QString("%1 bills, partner without bills").arg(goal.imported).toUtf8();
    return importsInTurnsGoal(
        goal.name, dm,
        [&] {
            const double ms = goalImportMs(intoLongText.constData(), longBook,
                                           kBillsWithoutLinesKind, goal.imported);
            removeImportedBills(file, goal);
            return ms;
        },
        [&] {
            const double ms = goalImportMs(intoNewText.constData(), newBook, kBillsWithoutLinesKind,
                                           goal.imported);
            removeImportedBills(file, goal);
            return ms;
        },
        "into a partner without bills");
}

constexpr int NumberingPartners = 400;

/// `bills` receivable bills without lines and without codes, all of one day, spread over the
/// numbering goal's partners, one row each.
void writeUncodedBills(const QString& path, int bills) {
    GridSheet sheet;
    sheet.captions = {"明细行数", "开单日期", "往来单位", "应收金额"};
    sheet.numberFormats = QStringList(4);
    for (int r = 0; r < bills; ++r)
        sheet.rows.push_back({numberCell(1), textCell("2026-12-01"),
                              textCell(QString("单位%1").arg(r % NumberingPartners)),
                              numberCell(r % 50 + 100.25)});
    WriteXlsxFile(sheet, path);
}

/// The numbering goal's partners, without bills.
QString storeNumberingPartners(const QString& file) {
    sqlite3* raw = openRawBetweenImports(file);
    bench::runRaw(raw,
                  "with recursive n(i) as (select 0 union all select i+1 from n where i<?1-1) "
                  "insert into aa_company(companyid,name,khflag) select i+1,'单位'||i,1 from n",
                  {NumberingPartners});
    bench::runRaw(raw, "update xt_tablekey set maxkey=max(maxkey,?1) where tablename='aa_company'",
                  {NumberingPartners});
    sqlite3_close(raw);
    return QString("%1 partners without bills").arg(NumberingPartners);
}

/// Imports the workbook of `bills` uncoded bills into the numbering folder and removes them
/// again; answers the import's time in ms.
double uncodedImportMs(const QString& path, int bills, const QString& file) {
    const double ms = goalImportMs(qPrintable(QString("%1 bills without codes").arg(bills)), path,
                                   kBillsWithoutLinesKind, bills);
    sqlite3* raw = openRawBetweenImports(file);
    bench::runRaw(raw, "delete from ss_sale");
    bench::runRaw(raw, "pragma wal_checkpoint(truncate)");
    sqlite3_close(raw);
    return ms;
}

/// The numbering folder filled and the workbooks of `sizes` bills written beside it.
struct NumberingFolder {
    QTemporaryDir dir;
    QString file;
    QString book(int bills) const { return dir.path() + QString("/uncoded%1.xlsx").arg(bills); }
};

bool prepareNumbering(NumberingFolder& folder, std::initializer_list<int> sizes) {
    folder.file = bench::MakeFilledFolder(folder.dir, storeNumberingPartners,
                                          QStringLiteral("numbering partners"));
    if (folder.file.isEmpty())
        return false;
    for (const int bills : sizes)
        writeUncodedBills(folder.book(bills), bills);
    return true;
}

/// The goal: an import numbers its bills at a cost that does not grow with the codes it made
/// before: 16,000 bills of one day cost at most 1.5 times sixteen imports of 1,000, the bills
/// spread over many partners so that no partner's open bills grow much; again on day two. The
/// receivable rule puts `separator` after its mark and its date: without one the prefix ends in
/// the date's digits, which then run into the serial's.
bool runNumberingGoals(const QByteArray& goalName, const QString& separator) {
    NumberingFolder folder;
    if (!prepareNumbering(folder, {1000, 16000}))
        return false;
    sqlite3* raw = openRawBetweenImports(folder.file);
    bench::runRaw(raw, "update xt_billconfig set separator=? where billconfigid=4", {separator});
    sqlite3_close(raw);
    TClt_DM1 dm;
    bool passed = true;
    for (const bool dayTwo : {false, true}) {
        if (dayTwo)
            bench::ExitLikeTheProgram(dm);
        const std::vector<bench::LeastAndMedian> t = bench::timeEachInTurns(
            3, {[&] { return uncodedImportMs(folder.book(16000), 16000, folder.file); },
                [&] { return 16 * uncodedImportMs(folder.book(1000), 1000, folder.file); }});
        passed = bench::ReportGoalInTurns(bench::GoalInPass(goalName, dayTwo).constData(),
                                          bench::turnTimesOf(t[0], t[1]), "16 × an import of 1,000",
                                          bench::GoalKind::Ratio, 1.5) &&
                 passed;
    }
    return passed;
}

/// Codes stored before an import of a numbering goal: `count` bills of `billType` (receivable
/// unless told) whose codes the SQL expression `code` makes of their number i (1 to count) and
/// of today's date as ?2 (yyyymmdd).
struct StoredCodes {
    const char* code;
    int count;
    int billType = 0;
};

/// Stores `codes` straight through sqlite3, keyed past the key counter, which moves past them.
void storeCodes(const QString& file, const QList<StoredCodes>& codes) {
    const QString today = Clock::today().toString("yyyyMMdd");
    sqlite3* raw = openRawBetweenImports(file);
    bench::runRaw(raw, "begin immediate");
    bench::runRaw(raw, "insert into xt_tablekey(tablename,maxkey) values('ss_sale',0) on "
                       "conflict(tablename) do nothing");
    for (const StoredCodes& c : codes) {
        bench::runRaw(raw,
                      QString("with recursive n(i) as (select 1 union all select i+1 from n "
                              "where i<?1) insert into ss_sale(saleid,billcode,billtype) select "
                              "(select maxkey from xt_tablekey where tablename='ss_sale')+i,%1,?3 "
                              "from n")
                          .arg(c.code),
                      {c.count, today, c.billType});
        bench::runRaw(raw, "update xt_tablekey set maxkey=maxkey+? where tablename='ss_sale'",
                      {c.count});
    }
    bench::runRaw(raw, "commit");
    bench::runRaw(raw, "pragma wal_checkpoint(truncate)");
    sqlite3_close(raw);
}

/// A goal of numbering beside stored codes: the receivable rule as `rule` sets it (an update
/// of its xt_billconfig row), an import of 1,000 uncoded bills beside `many` stored codes
/// against the same import beside `few`.
struct StoredCodeGoal {
    const char* name;
    const char* rule;
    QList<StoredCodes> many;
    QList<StoredCodes> few;
    const char* fewName;
};

/// The goal: numbering beside many stored codes costs at most 1.5 times numbering beside few,
/// as importsInTurnsGoal compares them.
bool runStoredCodeGoal(const StoredCodeGoal& goal) {
    constexpr int kBills = 1000;
    NumberingFolder folder;
    if (!prepareNumbering(folder, {kBills}))
        return false;
    sqlite3* raw = openRawBetweenImports(folder.file);
    bench::runRaw(raw, goal.rule);
    sqlite3_close(raw);
    TClt_DM1 dm;
    return importsInTurnsGoal(
        goal.name, dm,
        [&] {
            storeCodes(folder.file, goal.many);
            return uncodedImportMs(folder.book(kBills), kBills, folder.file);
        },
        [&] {
            storeCodes(folder.file, goal.few);
            return uncodedImportMs(folder.book(kBills), kBills, folder.file);
        },
        goal.fewName);
}

/// The goals of numbering beside many stored codes: typed codes of today's prefix, a serial
/// running on over many days' codes (after a separator, and after the date's digits, where every
/// day's codes share one head), codes without a prefix, a serial running on beside the codes of
/// the other bill kind. Each holds 16,000: with far more
/// (90,000) the import's own saves grow dearer beside them on day two (1.3 times under a rule
/// that reads none of them), which the goal is not about.
bool runStoredCodeGoals() {
    const StoredCodeGoal goals[] = {
        {"import 1,000 bills without codes on a day of 16,000 typed codes of its prefix",
         "update xt_billconfig set notype=-1 where billconfigid=4",
         {{"printf('YS-%s-A%05d',?2,i)", 8000}, {"printf('ys-%s-B-%d',?2,i)", 8000}},
         {},
         "on a day without them"},
        {"import 1,000 bills without codes, a serial running on over 16,000 codes of 32 days",
         "update xt_billconfig set notype=0 where billconfigid=4",
         {{"printf('YS-202611%02d-%05d',1+(i-1)/500,i)", 16000}},
         {{"printf('YS-202611%02d-%05d',1+(i-1)/2,i)", 64}},
         "beside 64 codes of the same days"},
        {"import 1,000 bills without codes, a rule without a prefix beside 16,000 codes",
         "update xt_billconfig set billmark='',separator='',codetype='自定义' where "
         "billconfigid=4",
         {{"printf('%s%d',char(65+i%20),i)", 16000}},
         {{"printf('%s%d',char(65+i%20),i)", 100}},
         "beside 100 codes of the same heads"},
        {"import 1,000 bills without codes, a serial running on after the date's digits over "
         "16,000 codes of 32 days",
         "update xt_billconfig set notype=0,separator='' where billconfigid=4",
         {{"printf('YS202611%02d%05d',1+(i-1)/500,i)", 16000}},
         {{"printf('YS202611%02d%05d',1+(i-1)/2,i)", 64}},
         "beside 64 codes of the same days"},
        {"import 1,000 bills without codes, a serial running on beside 16,000 payable codes",
         "update xt_billconfig set notype=0 where billconfigid=4",
         {{"printf('YF-202611%02d-%05d',1+(i-1)/500,i)", 16000, 1}},
         {{"printf('YF-202611%02d-%05d',1+(i-1)/2,i)", 64, 1}},
         "beside 64 payable codes of the same days"},
    };
    bool passed = true;
    for (const StoredCodeGoal& goal : goals)
        passed = runStoredCodeGoal(goal) && passed;
    return passed;
}

/// The cost per bill of imports of `sizes` uncoded bills of one day, printed.
int runNumberingFigures(const QList<int>& sizes) {
    NumberingFolder folder;
    if (!prepareNumbering(folder, {}))
        return 1;
    for (const int bills : sizes)
        writeUncodedBills(folder.book(bills), bills);
    TClt_DM1 dm;
    for (const int bills : sizes) {
        const double ms = uncodedImportMs(folder.book(bills), bills, folder.file);
        std::printf("  %6d bills without codes: %.0f ms, %.2f ms a bill\n", bills, ms, ms / bills);
    }
    return 0;
}

constexpr int WindowImportRows = 40000;

/// `rows` partners with codes, names, telephones, contacts and addresses, as a list taken over
/// from another program.
void writePartners(const QString& path, int rows) {
    GridSheet sheet;
    sheet.captions = {"单位编号", "单位名称", "联系电话", "联系人", "地址"};
    sheet.numberFormats = QStringList(5);
    for (int r = 1; r <= rows; ++r)
        sheet.rows.push_back({textCell(QString("K%1").arg(r, 6, 10, QChar('0'))),
                              textCell(QString("往来单位%1商贸有限公司").arg(r)),
                              textCell(QString("0571-8%1").arg(r, 7, 10, QChar('0'))),
                              textCell(QString("联系人%1").arg(r % 500)),
                              textCell(QString("某市某区某路%1号").arg(r % 900 + 1))});
    WriteXlsxFile(sheet, path);
}

/// Removes every partner, so that each import meets the empty partner table.
void removePartners(const QString& file) {
    sqlite3* raw = openRawBetweenImports(file);
    bench::runRaw(raw, "delete from aa_company");
    bench::runRaw(raw, "pragma wal_checkpoint(truncate)");
    sqlite3_close(raw);
}

/// Counts the paints of a list after it holds `lines` lines.
class PaintedWithLines : public QObject {
public:
    PaintedWithLines(QTreeWidget* list, int lines) : list_(list), lines_(lines) {
        list->viewport()->installEventFilter(this);
    }
    bool painted() const { return painted_; }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && list_->topLevelItemCount() == lines_)
            painted_ = true;
        return false;
    }

private:
    QTreeWidget* list_;
    int lines_;
    bool painted_ = false;
};

/// The import of `workbook`'s `rows` partners as the operator runs it: the wizard for partners
/// opened, the workbook chosen, 下一步 to the mapping it proposes and 下一步 again. Answers the
/// ms from that click until the success list, holding every row's line, has painted; the run
/// the wizard started goes to `run` for the worker's own figure.
double wizardImportMs(const QString& workbook, int rows, ImportRun* run) {
    TFrm_AA_InputData1 wizard(nullptr, 1);
    wizard.show();
    wizard.activateWindow();
    bench::processUntil([&] { return QApplication::activeWindow() == &wizard; });
    wizard.chooseWorkbook(workbook);
    WaitForWorkers(); // the workbook is read behind the wait box
    wizard.BitBtn2Click();
    WaitForWorkers(); // and so is the sheet
    *run = MakeImportRun(wizard.model(), SessionSnapshot(), Clock::today());
    auto* successes = wizard.findChild<QTreeWidget*>(QStringLiteral("ListView3"));
    auto* failures = wizard.findChild<QTreeWidget*>(QStringLiteral("ListView2"));
    PaintedWithLines painted(successes, rows);
    QElapsedTimer timer;
    timer.start();
    wizard.BitBtn2Click();
    bench::processUntil([&] { return !wizard.busy() && painted.painted(); });
    const double ms = timer.nsecsElapsed() / 1e6;
    if (failures->topLevelItemCount() > 0) {
        std::fprintf(stderr, "the wizard refused %d rows, first: %s\n",
                     failures->topLevelItemCount(), qPrintable(failures->topLevelItem(0)->text(0)));
        std::exit(1);
    }
    return ms;
}

/// The goal: 40,000 partners imported through the wizard, from the 下一步 that starts the run
/// until its lines are painted, cost at most twice the run's worker alone on the same sheet (the
/// steps the wizard would take left out); in turns, each meeting the empty partner table; on the
/// desktop display (`onDesktop`) with the wizard at the size it opens at there.
bool wizardImportGoal(const QString& file, const QString& workbook, bool dayTwo, bool onDesktop) {
    ImportRun run;
    const bench::TurnTimes t = bench::timeMeasuredInTurns(
        3,
        [&] {
            const double ms = wizardImportMs(workbook, WindowImportRows, &run);
            removePartners(file);
            return ms;
        },
        [&] {
            QuietSteps steps;
            QElapsedTimer timer;
            timer.start();
            const ImportOutcome outcome = ImportExcelRows(run, steps);
            const double ms = timer.nsecsElapsed() / 1e6;
            if (outcome.imported != WindowImportRows) {
                std::fprintf(stderr, "the worker saved %d rows, first refusal: %s\n",
                             outcome.imported, qPrintable(steps.firstFailure));
                std::exit(1);
            }
            removePartners(file);
            return ms;
        });
    return bench::ReportGoalInTurns(
        bench::GoalInPass("import of 40,000 partners through the wizard, 下一步 until its lines "
                          "are painted" +
                              bench::DisplayOfGoal(onDesktop),
                          dayTwo)
            .constData(),
        t, "the import's worker alone", bench::GoalKind::Ratio, 2);
}

/// The workbook of the wizard's goal, beside the folder.
QString windowWorkbook(const QString& folder) {
    return folder + QStringLiteral("/partners.xlsx");
}

/// The wizard's goal, offscreen and on a desktop display of its own (a run of this benchmark
/// there over the same folder, as another program on it), on the file as filled and again
/// after the program's exit.
bool runWindowGoals() {
    QTemporaryDir dir;
    const QString file = bench::MakeFilledFolder(
        dir, [&](const QString&) { return QString("an empty partner table"); },
        QStringLiteral("empty partner table"));
    if (file.isEmpty())
        return false;
    writePartners(windowWorkbook(dir.path()), WindowImportRows);
    TClt_DM1 dm;
    bench::actAsAdministrator();
    bool passed = true;
    for (const bool dayTwo : {false, true}) {
        if (dayTwo)
            bench::ExitLikeTheProgram(dm);
        passed = wizardImportGoal(file, windowWorkbook(dir.path()), dayTwo, false) && passed;
        passed = bench::RunOnDesktopDisplay(
                     {QStringLiteral("--window-on-desktop"), dir.path(),
                      dayTwo ? QStringLiteral("day-two") : QStringLiteral("day-one")}) == 0 &&
                 passed;
    }
    return passed;
}

/// The run on the desktop display: the wizard's goal over the folder `folder` filled by the run
/// that started it.
[[noreturn]] void windowOnDesktop(const QString& folder, bool dayTwo) {
    InitProgramGlobals(folder);
    TClt_DM1 dm;
    bench::actAsAdministrator();
    const bool passed =
        wizardImportGoal(folder + '/' + DataFileName(), windowWorkbook(folder), dayTwo, true);
    // Stops at once: the file stays as the benchmark's own program leaves it for its next goals.
    std::fflush(stdout);
    std::_Exit(passed ? 0 : 1);
}

/// Every goal of the imports.
int runGoals() {
    const bool products = runProductGoals();
    const bool bills = runBillGoals(
        {"import 2,000 bills into a partner with 200,000 settled and 100 open", 200000, 100, 2000});
    const bool open =
        runBillGoals({"import 500 bills into a partner with 50,000 open", 0, 50000, 500});
    const bool numbering = runNumberingGoals("import 16,000 bills without codes of one day", "-");
    const bool joined = runNumberingGoals(
        "import 16,000 bills without codes of one day, a prefix ending in a digit", "");
    const bool stored = runStoredCodeGoals();
    const bool window = runWindowGoals();
    // Every import of the goals but the wizard's, on each of their folders.
    const bool logs = importLogs.report("the write-ahead log's file within 5 s of each import",
                                        "the largest right after an import");
    return products && bills && open && numbering && joined && stored && window && logs ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    // The run on the desktop display fills no folder: its memory is set up here.
    SetUpProcessMemory();
    const bool desktopRun = argc > 3 && std::strcmp(argv[1], "--window-on-desktop") == 0;
    // The wizard's goal runs offscreen, but for its run on a desktop display.
    if (!desktopRun)
        bench::OffscreenUnlessNamed();
    QApplication app(argc, argv);
    if (desktopRun)
        windowOnDesktop(QString::fromLocal8Bit(argv[2]), std::strcmp(argv[3], "day-two") == 0);
    if (argc > 1 && std::strcmp(argv[1], "goals") == 0)
        return runGoals();
    if (argc > 1 && std::strcmp(argv[1], "window") == 0)
        return runWindowGoals() ? 0 : 1;
    if (argc > 1 && std::strcmp(argv[1], "numbering") == 0) {
        QList<int> sizes;
        for (int a = 2; a < argc; ++a)
            sizes << std::atoi(argv[a]);
        return runNumberingFigures(sizes.isEmpty() ? QList<int>{500, 8000, 16000} : sizes);
    }
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir dir;
    const QString products = dir.path() + "/products.xlsx";
    const QString lines = dir.path() + "/lines.xlsx";
    if (bench::MakeFilledFolder(dir, [&](const QString&) {
            return QString("an empty product table");
        }).isEmpty())
        return 1;
    writeProducts(products, rows);
    writeBillLines(lines, rows);
    TClt_DM1 dm;

    const double reader = seconds([&] { readFirstSheet(products); });
    const double plain = seconds([&] { unzipAndWalk(products); });
    std::printf("%-22s %7d rows: reader %.3f s, unzip and XML walk %.3f s, ratio %.2f\n",
                "xlsx reader", rows, reader, plain, reader / plain);
    importOnce("products (kind 0)", 0, products);
    importOnce("bill lines (kind 2)", 2, lines);
    return 0;
}
