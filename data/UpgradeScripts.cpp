#include "data/UpgradeScripts.h"

#include "data/Balances.h"
#include "data/ErrorLog.h"
#include "data/FactoryFolder.h"
#include "data/FactoryTemplates.h"
#include "data/Globals.h"
#include "data/PartnerNameKeys.h"
#include "data/RowVersion.h"
#include "platform/db/Database.h"

#include <QList>
#include <QPair>

namespace arap {

static_assert(FactorySamplesDataVersion <= DataVersion,
              "the factory samples come with a version the program upgrades to");

namespace {

/// The stored bill templates that are earlier factory samples, made current, in the program
/// folder of the running program.
void refreshFactoryTemplates(db::Connection& data) {
    RefreshFactoryTemplates(data, ProgramFolder);
}

/// Keys every partner without a name key.
void keepPartnerNameKeys(db::Connection& data) {
    KeepPartnerNameKeys(data);
}

/// One of the program's own upgrade steps: a factory script of the business data file
/// (factory/datacfg) that a file of the version before `version` lacks, or a routine of the
/// program (`run`, in place of a script) that brings what the folder holds beside the file up
/// to that version.
struct ProgramUpgradeStep {
    int version;
    const char* script;
    /// A script that adds columns, which SQLite cannot add "if not exists", names one of them
    /// ("table.column"): a file that has it has run the script and passes it over.
    const char* addedColumn = nullptr;
    void (*run)(db::Connection&) = nullptr;
};

/// The program's own upgrade steps, in the order they run. Every script here is written to run
/// on a file that already has what it makes (IF NOT EXISTS), as a fresh factory file does, or
/// names a column it adds.
const ProgramUpgradeStep ProgramUpgradeSteps[] = {
    // Indexes added to the factory scripts while the data version stayed 5: the files made
    // before them never got them.
    {6, "060_report_indexes.sql"},
    {6, "070_query_indexes.sql"},
    {6, "080_due_reminder_index.sql"},
    {6, "080_log_indexes.sql"},
    // The NOCASE indexes of the code and name tests.
    {6, "100_code_indexes.sql"},
    // The (side, key) and partner indexes of the bill pages.
    {6, "110_page_indexes.sql"},
    // The trigram indexes of the bill numbers' contains-search, filled from the bills.
    {6, "120_bill_code_search.sql"},
    // The (side, key, dates) indexes of a year's pages; the bill tables' planner statistics put
    // back where a measure at an exit replaced them; the counts of the bill tables' sides.
    {7, "115_date_page_indexes.sql"},
    {7, "130_planner_statistics.sql"},
    {7, "140_bill_counts.sql"},
    // Version 8 kept the partners' open totals by triggers of the bill table; version 9 drops
    // them again (the program sums a partner's bills whenever they change) and sums every
    // partner once.
    {9, "160_partner_totals.sql"},
    // The index of the bills still open, which a partner's totals are summed from.
    {10, "125_open_amounts.sql"},
    // The row versions of the records windows edit, raised by every write that changes them.
    {RowVersionDataVersion, "170_row_versions.sql", "ss_sale.rowver"},
    // The folders backup runs write into, where a stopped run's scratch file is looked for.
    {11, "195_backup_folders.sql"},
    // The indexes of the bills still to invoice and of the open prepayments, which the open-bill
    // lists and the automatic offset read, and the code serial indexes numbering reads the
    // day's highest serial from.
    {12, "126_open_bills.sql"},
    {12, "128_code_serials.sql"},
    // The row versions raised only by values that change (the triggers of versions 11 and 12
    // raised them on any assignment), the print styles' row version, and which folder each
    // noted backup folder is.
    {13, "172_row_version_changes.sql"},
    {13, "175_print_style_versions.sql", "pr_printcfg.rowver"},
    {13, "196_backup_folder_identity.sql", "xt_bakfolder.device"},
    // The code serial indexes of the bill tables by bill kind, in place of those without it.
    {14, "129_code_serials_by_kind.sql"},
    // The codes by head and length in place of the code serial indexes, so that the codes of a
    // day that shares its head with other days' lie in one range.
    {15, "129_code_serials_by_length.sql"},
    // When each noted backup folder was made, so that one made again under its name with the
    // old one's inode is another folder.
    {16, "197_backup_folder_birth.sql", "xt_bakfolder.birthtime"},
    // The serials numbering read, kept against the writes of the numbered tables, and the
    // partners' open sums, kept against the writes of their bills.
    {17, "150_code_writes.sql"},
    {17, "165_partner_bill_writes.sql"},
    // The bill a REPLACE removes, counted as a write of its partner's bills and taken out of the
    // side counts and the bill-number indexes. The counts, the indexes and the sums the
    // partners kept before may have missed such a write: the counts and indexes are made again
    // from the bills by version 22's steps, which no step between writes, and the upgrade sums
    // every partner afresh.
    {18, "166_partner_bill_replaces.sql"},
    {18, "176_replaced_rows.sql"},
    // The blocks of codes numbering read and the codes every writer changed, so that a code
    // after another program's change reads only the blocks it touched.
    {19, "151_code_blocks.sql"},
    // What every write of a bill did to its partner's kept sums, so that a new bill's save adds
    // that instead of summing the partner's open bills after another program's writes.
    {20, "166_partner_sum_changes.sql"},
    // The triggers that count and log the numbered tables' writes in one step and log only the
    // rows written, whatever conflict clause or upsert a tool writes with, in place of those
    // that logged before the write; the blocks kept under those are read afresh.
    {21, "152_code_write_log.sql"},
    // The row a key's move onto another row removes, taken out of the side counts and the
    // bill-number indexes, let go of by its partner's kept sums and versioned below the moved
    // row, and a removed row taken out once beside a writer that turned recursive triggers on.
    // The counts and indexes may have missed such a write before: they are made again from the
    // bills (their scripts run again, before 178 puts their insert and change triggers in),
    // and the upgrade sums every partner afresh.
    {22, "120_bill_code_search.sql"},
    {22, "140_bill_counts.sql"},
    {22, "177_replaced_rows_taken_out.sql", "xt_replacedrow.takenout"},
    {22, "178_moved_keys.sql"},
    // The products' codes by how wide they are drawn, so that a bill window finds the widest a
    // line may receive without reading every product.
    {23, "180_code_widths.sql"},
    // The operation log's rows counted by its triggers, so that the system log's page of the
    // whole log reads the count; counted afresh from the log.
    {23, "180_log_count.sql"},
    // The products' codes by an estimate of their drawn width that weighs wide and narrow Latin
    // letters as drawn, in place of the one that weighed every letter as a digit.
    {24, "181_drawn_code_widths.sql"},
    // The partners' names as keys a sort compares byte by byte, let go of by every write of a
    // name, and kept for every partner.
    {25, "182_partner_name_key.sql", "aa_company.namekey"},
    {25, "183_partner_name_keys.sql"},
    {25, nullptr, nullptr, &keepPartnerNameKeys},
    // The (side, key) indexes of the bill tables dropped: (side, key, dates) holds their order.
    {25, "115_date_page_indexes.sql"},
    // The stored templates that are any earlier factory sample made current: the products' codes
    // and the settled bills' numbers as wide as the program's own codes (and a folder of versions
    // 18 to 23 gets the remark wrapping in a growing band, the growing lines in the order typed,
    // the discount and the loss amount its samples lacked).
    {FactorySamplesDataVersion, nullptr, nullptr, &refreshFactoryTemplates},
};

/// Columns added to tables after the tables were made, by the version that adds them (besides
/// the row versions of data version 11).
const struct {
    int version;
    const char* table;
    const char* column;
} LaterColumns[] = {
    {13, "pr_printcfg", "rowver"},      {13, "xt_bakfolder", "device"},
    {13, "xt_bakfolder", "inode"},      {16, "xt_bakfolder", "birthtime"},
    {22, "xt_replacedrow", "takenout"}, {25, "aa_company", "namekey"},
};

/// Whether `data` already has the column a step adds.
bool hasAddedColumn(db::Connection& data, const ProgramUpgradeStep& step) {
    if (!step.addedColumn)
        return false;
    const QString column = QString::fromLatin1(step.addedColumn);
    return data.hasColumn(column.section('.', 0, 0), column.section('.', 1));
}

/// Runs the program's own steps of one version on the data file.
void runProgramSteps(db::Connection& data, int version) {
    for (const ProgramUpgradeStep& step : ProgramUpgradeSteps) {
        if (step.version != version || hasAddedColumn(data, step))
            continue;
        if (step.run)
            step.run(data);
        else
            RunFactoryScript(data, QStringLiteral("datacfg"), QString::fromLatin1(step.script));
    }
}

using ScriptRows = QList<QPair<int, QString>>;

ScriptRows readScripts(db::Connection& upgrade, bool firstPass, int version) {
    db::Statement query = upgrade.prepare(
        firstPass ? QStringLiteral("select recid,content from detaildb where flag<>0 and "
                                   "versionno=? order by recid asc")
                  : QStringLiteral("select recid,content from detaildb where flag=0 and "
                                   "versionno=? order by recid asc"));
    query.bind(1, version);
    ScriptRows rows;
    while (query.step())
        rows.append({query.value(0).toInt(), query.value(1).toString()});
    return rows;
}

/// Runs one pass over the pending versions, the first pass with each version's own program
/// steps ahead of its rows; `recid` follows the row being handled (0 during a program step), so
/// a failure can name it.
void runPass(db::Connection& data, db::Connection& upgrade, bool firstPass, int storedVersion,
             int& recid) {
    for (int version = storedVersion + 1; version <= DataVersion; ++version) {
        if (firstPass) {
            recid = 0;
            runProgramSteps(data, version);
        }
        for (const auto& [rowRecid, content] : readScripts(upgrade, firstPass, version)) {
            recid = rowRecid;
            if (!content.trimmed().isEmpty())
                data.executeScript(content);
        }
    }
}

/// Every row of the planner statistics, as one text.
QString plannerStatistics(db::Connection& data) {
    return data
        .scalar(QStringLiteral(
            "select group_concat(tbl||' '||ifnull(idx,'')||' '||stat,char(10)) from (select * "
            "from sqlite_stat1 order by tbl,idx)"))
        .toString();
}

/// Puts the program's planner statistics of the bill and partner tables back where a measure
/// replaced them or the statistics table was dropped; writes nothing when they are the
/// program's already.
void restorePlannerStatistics(db::Connection& data) {
    db::Transaction transaction(data);
    QString before;
    if (data.hasTable(QStringLiteral("sqlite_stat1")))
        before = plannerStatistics(data);
    else
        // SQLite makes its statistics table only when it measures; measuring the schema table
        // alone makes it empty and measures none of the program's tables.
        data.executeScript(QStringLiteral("ANALYZE sqlite_master"));
    RunFactoryScript(data, QStringLiteral("datacfg"), QStringLiteral("130_planner_statistics.sql"));
    if (plannerStatistics(data) == before)
        return; // rolled back: nothing was written
    transaction.commit();
    // A connection reads the statistics with the schema, once: those open now, this one
    // included, would plan with the measured rows until they close.
    db::ConnectionDefs::releaseIdle();
}

/// Keys the partners a write let go of the keys of since (another program's or a tool's), and
/// makes every key this computer's collator's where another made them (another computer's ICU,
/// or this one's before an upgrade), writing nothing where every partner has this collator's key.
void keyPartnerNamesAtStart(db::Connection& data) {
    if (data.scalar(QStringLiteral("select exists(select 1 from xt_accountset where typeflag=1 "
                                   "and cfgkey=? and cfgvalues=zh_sort_key_version()) and not "
                                   "exists(select 1 from aa_company where namekey is null)"),
                    {QString::fromLatin1(PartnerNameKeyVersionKey)})
            .toBool())
        return;
    db::Transaction transaction(data);
    KeepPartnerNameKeys(data);
    transaction.commit();
}

} // namespace

int DataVersionAddingColumn(const QString& table, const QString& column) {
    for (const auto& later : LaterColumns)
        if (table.compare(QLatin1String(later.table), Qt::CaseInsensitive) == 0 &&
            column.compare(QLatin1String(later.column), Qt::CaseInsensitive) == 0)
            return later.version;
    return column.compare(RowVersionColumn, Qt::CaseInsensitive) == 0 ? RowVersionDataVersion : 0;
}

QString NewerDataFileRefusal(db::Connection& data) {
    if (!data.hasTable(QStringLiteral("xt_accountset")))
        return {};
    bool numeric = false;
    const int stored = data.scalar(QStringLiteral("select cfgvalues from xt_accountset where "
                                                  "typeflag=1 and cfgkey='dbver'"))
                           .toString()
                           .trimmed()
                           .toInt(&numeric);
    if (!numeric || stored <= DataVersion)
        return {};
    return QStringLiteral("数据文件的版本（%1）高于本软件的数据版本（%2），本软件不能打开它！"
                          "请使用新版本的软件。")
        .arg(stored)
        .arg(DataVersion);
}

void ApplyUpgradeScripts() {
    try {
        db::Connection data(PoolDataDef);
        // The version is read inside the transaction that stores the new one: a program
        // starting beside another one waits here for the other's upgrade and then finds it done.
        db::Transaction transaction(data);
        db::Statement versionQuery = data.prepare(QStringLiteral(
            "select accountsetid,cfgvalues from xt_accountset where typeflag=1 and cfgkey=?"));
        versionQuery.bind(1, QStringLiteral("dbver"));
        if (!versionQuery.step())
            return;
        const qint64 versionRowId = versionQuery.value(0).toLongLong();
        const QString storedText = versionQuery.value(1).toString();
        versionQuery.reset();
        bool numeric = false;
        const int storedVersion = storedText.trimmed().toInt(&numeric);
        if (!numeric)
            throw db::DbError(QStringLiteral("'") + storedText + "' is not a valid integer value");
        if (storedVersion >= DataVersion) {
            transaction.rollback();
            // A newer file's statistics are its program's.
            if (storedVersion == DataVersion) {
                restorePlannerStatistics(data);
                keyPartnerNamesAtStart(data);
            }
            return;
        }

        db::Connection upgrade(PoolUpdateDef);
        int recid = 0;
        try {
            runPass(data, upgrade, true, storedVersion, recid);
        } catch (const std::exception& e) {
            transaction.rollback();
            WriteErrorLog(QStringLiteral("U_10000"), ErrorLogMessage(e), recid, -1);
            return;
        }
        recid = 0;
        try {
            runPass(data, upgrade, false, storedVersion, recid);
            recid = 0;
            // A file of an older version (a restored backup among them) may carry partner
            // totals that its own program kept otherwise or left behind: every upgrade sums
            // them afresh, in the upgrade's transaction, whatever steps it ran.
            RecalcAllPartnerTotals(data);
            data.execute(
                QStringLiteral("update xt_accountset set cfgvalues=? where accountsetid=?"),
                {QString::number(DataVersion), versionRowId});
            transaction.commit();
        } catch (const std::exception& e) {
            transaction.rollback();
            WriteErrorLog(QStringLiteral("U_10001"), ErrorLogMessage(e), recid, -1);
            return;
        }
        restorePlannerStatistics(data);
    } catch (const std::exception& e) {
        WriteErrorLog(QStringLiteral("U_10002"), ErrorLogMessage(e), 0, -1);
    }
}

} // namespace arap
