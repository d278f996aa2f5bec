#include "system/Maintenance.h"

#include "app/NameCode.h"
#include "data/Balances.h"
#include "data/DbFailureText.h"
#include "data/ErrorLog.h"
#include "data/Globals.h"
#include "data/KeyAllocator.h"
#include "data/Rights.h"
#include "data/SessionState.h"
#include "data/WorkCopies.h"
#include "platform/db/DataFileGate.h"
#include "platform/db/Database.h"
#include "platform/db/JournalMode.h"
#include "platform/sys/Paths.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace arap {

namespace {

/// Catch-site codes of the failures this file logs.
const QString CompactFailureCode = QStringLiteral("Clt_Maintenance_10001");

bool isRefreshSkipped(const QString& table) {
    // xt_billcount is keyed by the side it counts, xt_bakfolder by the folder it names, the
    // write counts, kept serials, kept blocks and written codes of numbering by the table and
    // the reading, the partners' kept sums by the partner, the row an insert may replace and
    // the code a numbered table's write may replace by their table, not by the key allocator;
    // the changes of those sums, which the bill table's triggers write, have no key, nor has
    // the one row of the counts of tables' rows.
    static const QStringList skipped = {
        "xt_tablekey",          "xt_gridcfg",      "aa_stafflvcfg",  "xt_billcount",
        "xt_bakfolder",         "xt_codewrites",   "xt_codeserial",  "xt_codeblockreads",
        "xt_codeblocks",        "xt_codewritten",  "xt_partnersums", "xt_replacedrow",
        "xt_partnersumchanges", "xt_codereplaced", "xt_rowcount"};
    return skipped.contains(table);
}

/// The tables of the file in the schema's order; SQLite's own tables (sqlite_sequence,
/// sqlite_stat1 …) are the engine's and never visited, nor are the full-text indexes and the
/// tables SQLite keeps for them: their tables' triggers keep them in step.
QStringList userTables(db::Connection& connection) {
    QStringList tables;
    db::Statement list = connection.prepare(QStringLiteral(
        "select name from sqlite_schema where type='table' and name not like 'sqlite\\_%' "
        "escape '\\' and name in (select name from pragma_table_list where schema='main' and "
        "type='table') order by rowid"));
    while (list.step())
        tables << list.value(0).toString();
    return tables;
}

/// The highest key of `table` that a row of another table cites (KeyCitations); 0 when none
/// does. A citing table or column the file lacks cites nothing.
qint64 highestCitedKey(db::Connection& connection, const QString& table) {
    qint64 highest = 0;
    for (const KeyCitation& citation : KeyCitations()) {
        if (table != QLatin1String(citation.table))
            continue;
        for (const KeyCitation::Column& column : citation.citedBy) {
            const QString from = QString::fromLatin1(column.table);
            const QString name = QString::fromLatin1(column.column);
            if (!connection.hasTable(from) || !connection.hasColumn(from, name))
                continue;
            highest = std::max(highest, connection
                                            .scalar(QStringLiteral("select ifnull(max(%1),0) "
                                                                   "from %2")
                                                        .arg(db::quotedIdentifier(name),
                                                             db::quotedIdentifier(from)))
                                            .toLongLong());
        }
    }
    return highest;
}

/// The failure of a refresh over a table that lacks its key column.
db::DbError missingKeyColumn(const QString& table, const QString& key) {
    return db::DbError(QStringLiteral("表 %1 没有主键列 %2").arg(table, key));
}

void refreshKeys(db::Connection& connection, const QString& table) {
    if (isRefreshSkipped(table) || table.size() < 3 || table[2] != '_')
        return;
    const QString key = KeyColumnOf(table);
    if (!connection.hasColumn(table, key))
        throw missingKeyColumn(table, key);
    qint64 highest = connection
                         .scalar(QStringLiteral("select max(%1) from %2")
                                     .arg(db::quotedIdentifier(key), db::quotedIdentifier(table)))
                         .toLongLong();
    // Bills outlive the master data an initialisation of the base data removes: a new partner
    // or product given a key they still cite would take over their amounts and lines.
    highest = std::max(highest, highestCitedKey(connection, table));
    // Set here rather than taken from the allocator, which would note a counter behind the
    // stored keys as a fault: mending such counters is what the refresh is for.
    connection.execute(QStringLiteral("insert into xt_tablekey(tablename,maxkey) values(?1,?2) "
                                      "on conflict(tablename) do update set maxkey=?2"),
                       {table, highest});
}

void refreshNameCodes(db::Connection& connection, const QString& table) {
    if (isRefreshSkipped(table) || !table.startsWith(QLatin1String("aa_")))
        return;
    const QStringList columns = connection.columns(table);
    if (!columns.contains(QLatin1String("name")) || !columns.contains(QLatin1String("namecode")))
        return;
    const QString key = KeyColumnOf(table);
    // Without its key column no row can be named: SQLite would read the quoted name as a text,
    // and every row's code would be written over every other's. Rows there fail the refresh; an
    // empty table has nothing to refresh.
    if (!columns.contains(key)) {
        if (connection
                .scalar(QStringLiteral("select exists(select 1 from %1)")
                            .arg(db::quotedIdentifier(table)))
                .toBool())
            throw missingKeyColumn(table, key);
        return;
    }
    // Every row is read before the first update, so the updates never disturb the reading.
    QVector<QPair<QVariant, QString>> rows;
    {
        db::Statement read =
            connection.prepare(QStringLiteral("select %1,name from %2")
                                   .arg(db::quotedIdentifier(key), db::quotedIdentifier(table)));
        while (read.step())
            rows.push_back({read.value(0), read.value(1).toString()});
    }
    // Only a code that differs is written: a row whose code stays is left alone, so a window
    // open on it still saves (its row version counts only values that change).
    const QString update =
        QStringLiteral("update %1 set namecode=?1 where %2=?2 and namecode is not ?1")
            .arg(db::quotedIdentifier(table), db::quotedIdentifier(key));
    for (const auto& [id, name] : rows)
        connection.execute(update, {MakeNameCode(name), id});
}

void repairTable(db::Connection& connection, const QString& table) {
    if (table.contains(QStringLiteral("粘贴错误")))
        return;
    const QString copy = db::quotedIdentifier(QStringLiteral("tmp_") + table);
    const QString name = db::quotedIdentifier(table);
    // The copy is a plain table; the table itself keeps its own definition, indexes included.
    connection.execute(QStringLiteral("create table %1 as select * from %2").arg(copy, name));
    connection.execute(QStringLiteral("delete from %1").arg(name));
    connection.execute(QStringLiteral("insert into %1 select * from %2").arg(name, copy));
    connection.execute(QStringLiteral("drop table %1").arg(copy));
}

void initBaseData(db::Connection& connection, const QString& table) {
    if (table == QLatin1String("aa_picfile"))
        return;
    if (table == QLatin1String("aa_staff")) {
        if (connection.hasColumn(table, QStringLiteral("department_name")))
            connection.execute(QStringLiteral(
                "update aa_staff set department_name='' where department_name is not ''"));
        return;
    }
    if (table.startsWith(QLatin1String("aa_")))
        connection.execute(QStringLiteral("delete from %1").arg(db::quotedIdentifier(table)));
}

/// The columns mode 4 resets, by table: every one to 0 except the dates, to null.
const QHash<QString, QStringList>& businessResets() {
    static const QHash<QString, QStringList> resets = {
        {QStringLiteral("aa_company"),
         {"t_s_amt", "t_f_amt", "t_balance", "yjamt", "ysamt", "qkamt", "newchargedate", "t_g_qty",
          "t_c_qty"}},
        {QStringLiteral("aa_house"), {"yjamt", "ysamt", "qkamt", "newchargedate"}},
        {QStringLiteral("aa_goods"), {"curstock", "f_curstock", "sotck"}},
        {QStringLiteral("aa_chargeaccount"), {"qc_amt", "dq_amt"}}};
    return resets;
}

void initBusinessData(db::Connection& connection, const QString& table) {
    static const QStringList keptPrefixes = {"aa_", "pr_", "sm_", "xt_"};
    static const QStringList alsoEmptied = {"aa_picfile", "aa_goodschangestock", "sm_sms",
                                            "sm_smstmp", "xt_log"};
    if (!keptPrefixes.contains(table.left(3)) || alsoEmptied.contains(table))
        connection.execute(QStringLiteral("delete from %1").arg(db::quotedIdentifier(table)));
    const auto resets = businessResets().constFind(table);
    if (resets == businessResets().cend())
        return;
    // In the order of the table's own columns; only the columns it has.
    for (const QString& column : connection.columns(table)) {
        if (!resets->contains(column))
            continue;
        const QString value =
            column == QLatin1String("newchargedate") ? QStringLiteral("null") : QStringLiteral("0");
        connection.execute(
            QStringLiteral("update %1 set %2=%3")
                .arg(db::quotedIdentifier(table), db::quotedIdentifier(column), value));
    }
}

QString successText(int mode) {
    switch (mode) {
    case RefreshKeys:
    case RefreshNameCodes:
        return RefreshOkText;
    case RepairTables:
        return RepairOkText;
    default:
        return {};
    }
}

} // namespace

QString MaintenanceFailureText(int mode, const QString& message) {
    switch (mode) {
    case RefreshKeys:
    case RefreshNameCodes:
        return RefreshFailedText;
    case RepairTables:
        return RepairFailedText;
    case InitBaseData:
        return QStringLiteral("初始化基础失败！详情：") + message + QStringLiteral("\r\n！");
    case InitBusinessData:
        return QStringLiteral("初始化业务失败！详情：") + message + QStringLiteral("\r\n！");
    default:
        return {};
    }
}

namespace {

void runMode(int mode) {
    db::Connection connection(PoolDataDef);
    // Every mode rewrites a table or more and meets another process's lock on the data file at
    // its start, as a replacement does: a writer would otherwise keep it waiting for the whole
    // busy timeout, and in the rollback journal a reader would hold the commit back as long,
    // after all the work.
    db::Transaction transaction(connection, db::Transaction::Begin::Alone);
    // Read once: tables the run itself creates (the repair's copies) are never visited.
    const QStringList tables = userTables(connection);
    if (mode == RefreshKeys)
        connection.execute(QStringLiteral("delete from xt_tablekey"));
    using Step = void (*)(db::Connection&, const QString&);
    static const Step steps[] = {&refreshKeys, &refreshNameCodes, &repairTable, &initBaseData,
                                 &initBusinessData};
    if (mode >= 0 && mode < int(std::size(steps)))
        for (const QString& table : tables)
            steps[mode](connection, table);
    // The repair puts every bill back as it was; partner totals that anything left behind are
    // summed afresh from them.
    if (mode == RepairTables)
        RecalcAllPartnerTotals(connection);
    transaction.commit();
}

/// The compaction's copy of the held data file in `work`, checked. Here the replacement holds
/// the file alone: the copy is everything the file holds, and nothing can change it before the
/// copy is written back.
void makeCompactedCopy(const db::HeldDataFile& held, const QString& dataFile, const QString& work,
                       const std::function<void(const char*)>& step) {
    // What a compaction that was stopped left behind goes now, when no other program can be
    // compacting into it.
    db::RemoveDatabaseFile(work);
    step("vacuum");
    held.copyTo(work);
    step("integrity");
    auto copy = db::Connection::openFile(work);
    copy->scalar(QStringLiteral("pragma journal_mode=") + db::JournalModeFor(dataFile));
    const QString check = copy->scalar(QStringLiteral("pragma integrity_check")).toString();
    copy.reset();
    if (check != QLatin1String("ok"))
        throw db::DbError(QStringLiteral("压缩后的文件未通过完整性检查：") + check);
}

} // namespace

const std::vector<KeyCitation>& KeyCitations() {
    static const std::vector<KeyCitation> citations = {
        {"aa_company",
         {{"ss_sale", "companyid"}, {"ss_charge", "companyid"}, {"ss_invoice", "companyid"}}},
        {"aa_companytype", {{"aa_company", "companytypeid"}}},
        {"aa_goods", {{"ss_saledetail", "goodsid"}}},
        {"aa_goodstype", {{"aa_goods", "goodstypeid"}}},
        {"aa_staff", {{"aa_stafflvcfg", "staffid"}, {"xt_authoritydetail", "staffid"}}},
        {"ss_sale",
         {{"ss_saledetail", "saleid"},
          {"ss_chargedetail", "saleid"},
          {"ss_invoicedetail", "saleid"},
          {"ss_badact", "saleid"}}},
        {"ss_charge", {{"ss_chargedetail", "chargeid"}}},
        {"ss_invoice", {{"ss_invoicedetail", "invoiceid"}}},
    };
    return citations;
}

QString CompactDataFile(const CompactStepProbe& probe) {
    auto step = [&](const char* name) {
        if (probe)
            probe(name);
    };
    QString work;
    try {
        const QString dataFile = db::ConnectionDefs::filePath(PoolDataDef);
        work = CompactionCopyName(dataFile);
        db::ReplaceDataFile(PoolDataDef, work, std::chrono::seconds(30),
                            [&](const char* name, const db::HeldDataFile& held) {
                                step(name);
                                if (qstrcmp(name, "write") == 0)
                                    makeCompactedCopy(held, dataFile, work, step);
                            });
        return CompactOkText;
    } catch (const db::DataFilesInUse&) {
        // Nothing was done: the operator only has to close the other program.
        return DataFilesInUseText();
    } catch (const std::exception& e) {
        WriteErrorLog(CompactFailureCode, ErrorLogMessage(e));
    } catch (...) {
        WriteErrorLog(CompactFailureCode, QStringLiteral("unknown failure"));
    }
    // The old file is still in place (or the checked copy already is): only the copy goes,
    // with whatever log SQLite left beside it.
    if (!work.isEmpty())
        db::RemoveDatabaseFile(work);
    return CompactFailedText;
}

QString RunMaintenance(int mode, const LoggedOperator& op) {
    // The initialisations empty whole kinds of data; a repair puts every row back as it was and
    // is any operator's, as the refreshes are.
    if (mode >= InitBaseData && mode <= InitBusinessData && !op.isAdministrator())
        return AdminOnlyRefusalText();
    // A repair ends in a compaction, which another program on the folder refuses: held alone
    // from the start, the repair is refused before it has changed anything.
    std::optional<db::DataFolderHold> alone;
    try {
        if (mode == RepairTables)
            alone.emplace(db::ConnectionDefs::filePath(PoolDataDef),
                          db::DataFolderHold::Kind::Exclusive);
        runMode(mode);
    } catch (const db::DataFilesInUse&) {
        // Nothing was done: the operator only has to close the other program.
        return DataFilesInUseText();
    } catch (const db::DbError& e) {
        return MaintenanceFailureText(mode, DbFailureText(e));
    } catch (const std::exception& e) {
        return MaintenanceFailureText(mode, QString::fromUtf8(e.what()));
    } catch (...) {
        return MaintenanceFailureText(mode, QStringLiteral("未知错误"));
    }
    QString result = successText(mode);
    if (mode == RepairTables) {
        const QString compacted = CompactDataFile();
        if (compacted != CompactOkText)
            result += QStringLiteral("\r\n") + compacted;
    }
    return result;
}

} // namespace arap
