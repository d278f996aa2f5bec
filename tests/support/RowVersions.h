#pragma once
// Data files as earlier data versions made them: before the row versions (without the version
// columns of the records and of the operation log, and without their triggers), and after them;
// before the numbered tables' writes were counted and logged in one step; before the row a key's
// move removes was taken out.
#include "data/FactoryFolder.h"
#include "data/RowVersion.h"
#include "platform/db/Database.h"

#include <QSet>
#include <QStringList>
#include <algorithm>
#include <iterator>
#include <map>

namespace arap::test {

/// The tables that keep row versions, each with the columns kept by writers of their own (a
/// partner's open totals and name key, a bill's print count, an operator's password and personal
/// settings), whose writes leave the version; every other column but the version counts.
inline const std::map<QString, QSet<QString>>& VersionedTables() {
    static const std::map<QString, QSet<QString>> tables{
        {"aa_company", {"t_s_amt", "t_f_amt", "t_balance", "namekey"}},
        {"aa_companytype", {}},
        {"aa_goods", {}},
        {"aa_goodstype", {}},
        {"aa_staff", {"loginpwd", "idlemin", "printpreview", "defaultprint"}},
        {"aa_department", {}},
        {"aa_unit", {}},
        {"aa_chargeitem", {}},
        {"aa_chargetype", {}},
        {"aa_chargeaccount", {}},
        {"aa_invoicetype", {}},
        {"aa_remark", {}},
        {"aa_badcause", {}},
        {"ss_sale", {"printqty"}},
        {"ss_charge", {"printqty"}},
        {"ss_invoice", {"printqty"}},
        {"ss_badact", {}},
        {"xt_accountset", {}},
        {"xt_billconfig", {}},
        {"pr_printcfg", {}},
    };
    return tables;
}

/// How the names of the triggers end that take out the row a key's move removes
/// (factory/datacfg/178_moved_keys.sql).
inline const char* const MovedKeyTriggerSuffixes[] = {
    "_rowver_move_note", "_rowver_on_update",  "_replaced_takenout",   "_billcount_added",
    "_billcount_moved",  "_code_search_added", "_code_search_changed", "_partnersums_move"};

/// A data file as data versions up to 24 made it: no partner name keys (factory/datacfg/
/// 182_partner_name_key.sql, 183_partner_name_keys.sql).
inline void MakeDataVersionTwentyFour(db::Connection& connection) {
    connection.executeScript("drop trigger if exists aa_company_namekey_added;"
                             "drop trigger if exists aa_company_namekey_renamed;"
                             "drop index if exists idx_aa_company_unkeyed_names;");
    if (connection.hasColumn("aa_company", "namekey"))
        connection.execute("alter table aa_company drop column namekey");
}

inline void StripRowVersions(db::Connection& connection) {
    MakeDataVersionTwentyFour(connection);
    QStringList triggers;
    QStringList tables;
    {
        db::Statement st = connection.prepare(
            "select m.type,m.name from sqlite_master m where (m.type='trigger' and m.name like "
            "'%\\_rowver\\_%' escape '\\') or (m.type='table' and exists (select 1 from "
            "pragma_table_info(m.name) p where p.name=?))");
        st.bind(1, RowVersionColumn);
        while (st.step())
            (st.value(0).toString() == "trigger" ? triggers : tables) << st.value(1).toString();
    }
    for (const QString& trigger : triggers)
        connection.execute("drop trigger " + trigger);
    for (const QString& table : tables)
        connection.execute("alter table " + table + " drop column " + RowVersionColumn);
}

/// A data file as the data versions before the backup folders' birth times made it.
inline void StripBackupFolderBirthTimes(db::Connection& connection) {
    connection.execute("alter table xt_bakfolder drop column birthtime");
}

/// A data file as data version 22 made it: the operation log's rows counted by nothing
/// (factory/datacfg/180_log_count.sql) and no index of the products' codes by their drawn width
/// (180_code_widths.sql, 181_drawn_code_widths.sql).
inline void MakeDataVersionTwentyTwo(db::Connection& connection) {
    MakeDataVersionTwentyFour(connection);
    for (const char* index :
         {"idx_aa_goods_tablecode_width", "idx_aa_goods_goodsmodal_width",
          "idx_aa_goods_barcode_width", "idx_aa_goods_tablecode_drawn_width",
          "idx_aa_goods_goodsmodal_drawn_width", "idx_aa_goods_barcode_drawn_width"})
        connection.execute(QStringLiteral("drop index if exists ") + QLatin1String(index));
    for (const char* trigger :
         {"xt_log_rowcount_note", "xt_log_rowcount_move_note", "xt_log_rowcount_added",
          "xt_log_rowcount_moved", "xt_log_rowcount_delete"})
        connection.execute(QStringLiteral("drop trigger if exists ") + QLatin1String(trigger));
    connection.execute("drop table if exists xt_rowcount");
}

/// A data file as data versions 18 to 21 made it: the triggers that took out only the row a REPLACE
/// removes, once more where the writer turned recursive triggers on, and raised a row version for
/// the changes alone (factory/datacfg/retired/178_triggers_before_moves.sql), in place of those
/// that also take out the row a key's move removes; and no note of a removed row that its delete
/// triggers took out.
inline void MakeDataVersionTwentyOne(db::Connection& connection) {
    MakeDataVersionTwentyTwo(connection);
    QStringList triggers;
    {
        db::Statement st =
            connection.prepare("select name from sqlite_master where type='trigger'");
        while (st.step()) {
            const QString name = st.value(0).toString();
            if (std::any_of(std::begin(MovedKeyTriggerSuffixes), std::end(MovedKeyTriggerSuffixes),
                            [&name](const char* suffix) { return name.endsWith(suffix); }))
                triggers << name;
        }
    }
    for (const QString& trigger : triggers)
        connection.execute("drop trigger " + trigger);
    connection.execute("alter table xt_replacedrow drop column takenout");
    RunFactoryScript(connection, "datacfg/retired", "178_triggers_before_moves.sql");
}

/// A data file as data versions 11 and 12 made it: the row-version triggers that counted every
/// assignment (factory/datacfg/retired/170_row_versions.sql) in place of those that count
/// changes and those that raise a replaced row's version, and neither the print styles' version nor
/// the backup folders' identity and birth times.
inline void MakeDataVersionTwelve(db::Connection& connection) {
    MakeDataVersionTwentyOne(connection);
    QStringList triggers;
    {
        db::Statement st =
            connection.prepare("select name from sqlite_master where type='trigger' and (name "
                               "like '%\\_rowver\\_on\\_change' escape '\\' or name like "
                               "'%\\_rowver\\_%replace%' escape '\\')");
        while (st.step())
            triggers << st.value(0).toString();
    }
    for (const QString& trigger : triggers)
        connection.execute("drop trigger " + trigger);
    connection.execute("alter table pr_printcfg drop column " + RowVersionColumn);
    connection.execute("alter table xt_bakfolder drop column device");
    connection.execute("alter table xt_bakfolder drop column inode");
    StripBackupFolderBirthTimes(connection);
    RunFactoryScript(connection, "datacfg/retired", "170_row_versions.sql");
}

/// A data file as data versions 19 and 20 made it: the triggers that counted the numbered tables'
/// writes and logged their codes before each write (factory/datacfg/retired/
/// 151_code_write_triggers.sql) in place of those that count and log in one step, and no note
/// of the code a write replaces.
inline void MakeDataVersionTwenty(db::Connection& connection) {
    MakeDataVersionTwentyOne(connection);
    QStringList triggers;
    {
        db::Statement st = connection.prepare("select name from sqlite_master where type='trigger' "
                                              "and name like '%\\_codewrites\\_%' escape '\\'");
        while (st.step())
            triggers << st.value(0).toString();
    }
    for (const QString& trigger : triggers)
        connection.execute("drop trigger " + trigger);
    connection.execute("drop table xt_codereplaced");
    RunFactoryScript(connection, "datacfg/retired", "151_code_write_triggers.sql");
}

} // namespace arap::test
