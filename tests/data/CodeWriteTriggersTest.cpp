#include "data/BillNumbering.h"
#include "data/KeyAllocator.h"
#include "platform/sys/Clock.h"
#include "tests/data/LedgerFixture.h"
#include "tests/support/OutsideTool.h"
#include "tests/support/QueryPlan.h"
#include "tests/support/TriggerTemplates.h"

#include <QRegularExpression>
#include <algorithm>
#include <functional>
#include <map>

using namespace arap;
using namespace arap::test;

namespace {

/// A numbered table as its triggers name it.
struct Numbered {
    const char* table;
    const char* key;
    const char* code;
    const char* kind; // nullptr: the table has no bill kind
};

const Numbered NumberedTables[] = {
    {"aa_goods", "goodsid", "tablecode", nullptr},
    {"aa_company", "companyid", "tablecode", nullptr},
    {"aa_staff", "staffid", "tablecode", nullptr},
    {"ss_sale", "saleid", "billcode", "billtype"},
    {"ss_charge", "chargeid", "billcode", "billtype"},
    {"ss_invoice", "invoiceid", "billcode", "billtype"},
    {"ss_badact", "badactid", "billcode", nullptr},
};

/// The one form of the triggers that count and log the writes of a numbered table
/// (factory/datacfg/152_code_write_log.sql), as the script writes them.
const char* const TriggerTemplate =
    R"(CREATE TRIGGER IF NOT EXISTS $TABLE_codewrites_note BEFORE INSERT ON $TABLE
WHEN new.$KEY <= (SELECT topkey FROM xt_codewrites WHERE tablename = '$TABLE')
AND EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = '$TABLE') BEGIN
    DELETE FROM xt_codereplaced WHERE tablename = '$TABLE';
    INSERT INTO xt_codereplaced(tablename, rowkey, code, kind)
    SELECT '$TABLE', $KEY, $CODE, $KIND FROM $TABLE WHERE $KEY = new.$KEY;
END;
CREATE TRIGGER IF NOT EXISTS $TABLE_codewrites_movenote BEFORE UPDATE OF $KEY ON $TABLE
WHEN new.$KEY IS NOT old.$KEY BEGIN
    DELETE FROM xt_codereplaced WHERE tablename = '$TABLE';
    INSERT INTO xt_codereplaced(tablename, rowkey, code, kind)
    SELECT '$TABLE', $KEY, $CODE, $KIND FROM $TABLE WHERE $KEY = new.$KEY;
END;
CREATE TRIGGER IF NOT EXISTS $TABLE_codewrites_added AFTER INSERT ON $TABLE BEGIN
    DELETE FROM xt_codewritten WHERE tablename = '$TABLE'
    AND sequence > (SELECT rewrites + removals FROM xt_codewrites WHERE tablename = '$TABLE');
    INSERT INTO xt_codewritten(tablename, sequence, oldcode, oldkind, newcode, newkind)
    SELECT '$TABLE', w.rewrites + w.removals + 1, r.code, r.kind, new.$CODE, $NEWKIND
    FROM xt_codewrites w LEFT JOIN xt_codereplaced r
    ON r.tablename = '$TABLE' AND r.rowkey = new.$KEY
    WHERE w.tablename = '$TABLE' AND new.$KEY <= w.topkey
    AND EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = '$TABLE');
    UPDATE xt_codewrites SET rewrites = rewrites + (new.$KEY <= topkey),
        topkey = max(topkey, new.$KEY) WHERE tablename = '$TABLE';
END;
CREATE TRIGGER IF NOT EXISTS $TABLE_codewrites_removed AFTER DELETE ON $TABLE BEGIN
    DELETE FROM xt_codewritten WHERE tablename = '$TABLE'
    AND sequence > (SELECT rewrites + removals FROM xt_codewrites WHERE tablename = '$TABLE');
    INSERT INTO xt_codewritten(tablename, sequence, oldcode, oldkind)
    SELECT '$TABLE', rewrites + removals + 1, old.$CODE, $OLDKIND FROM xt_codewrites
    WHERE tablename = '$TABLE'
    AND EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = '$TABLE');
    UPDATE xt_codewrites SET removals = removals + 1 WHERE tablename = '$TABLE';
END;
CREATE TRIGGER IF NOT EXISTS $TABLE_codewrites_changed
AFTER UPDATE OF $KEY, $CODE$KINDCOLUMN ON $TABLE
WHEN new.$KEY IS NOT old.$KEY OR new.$CODE IS NOT old.$CODE$KINDCHANGED BEGIN
    DELETE FROM xt_codewritten WHERE tablename = '$TABLE'
    AND sequence > (SELECT rewrites + removals FROM xt_codewrites WHERE tablename = '$TABLE');
    INSERT INTO xt_codewritten(tablename, sequence, oldcode, oldkind)
    SELECT '$TABLE', w.rewrites + w.removals + 1, r.code, r.kind
    FROM xt_codewrites w JOIN xt_codereplaced r
    ON r.tablename = '$TABLE' AND r.rowkey = new.$KEY
    WHERE w.tablename = '$TABLE' AND new.$KEY IS NOT old.$KEY
    AND EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = '$TABLE');
    UPDATE xt_codewrites SET removals = removals + 1 WHERE tablename = '$TABLE'
    AND new.$KEY IS NOT old.$KEY
    AND EXISTS (SELECT 1 FROM xt_codereplaced
        WHERE tablename = '$TABLE' AND rowkey = new.$KEY);
    INSERT INTO xt_codewritten(tablename, sequence, oldcode, oldkind, newcode, newkind)
    SELECT '$TABLE', rewrites + removals + 1, old.$CODE, $OLDKIND, new.$CODE, $NEWKIND
    FROM xt_codewrites WHERE tablename = '$TABLE'
    AND EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = '$TABLE');
    UPDATE xt_codewrites SET rewrites = rewrites + 1, topkey = max(topkey, new.$KEY)
    WHERE tablename = '$TABLE';
END;
)";

/// The template's triggers for one table, by name, as SQLite keeps their text.
std::map<QString, QString> triggersOf(const Numbered& n) {
    const QString kind = n.kind ? QString::fromLatin1(n.kind) : QString();
    QString text = QString::fromLatin1(TriggerTemplate);
    text.replace("$TABLE", n.table)
        .replace("$KEY", n.key)
        .replace("$CODE", n.code)
        .replace("$KINDCOLUMN", n.kind ? ", " + kind : QString())
        .replace("$KINDCHANGED", n.kind ? QString(" OR new.%1 IS NOT old.%1").arg(kind) : QString())
        .replace("$OLDKIND", n.kind ? "old." + kind : "NULL")
        .replace("$NEWKIND", n.kind ? "new." + kind : "NULL")
        .replace("$KIND", n.kind ? kind : "NULL");
    return TriggersOfScript(text);
}

class CodeWriteTriggersTest : public LedgerTest {
protected:
    QString outsideTool(const QString& sql) {
        return RunAsOutsideTool(folder() + "/" + DataFileName(), sql);
    }
    /// The next code of a rule that runs its serial on over its table, from today's prefix.
    void runOn(int rule, const QString& mark, const QString& codetype, const QString& separator) {
        conn->execute("update xt_billconfig set billmark=?,codetype=?,separator=?,startno='0001',"
                      "dateseparator=0,notype=0,departmentlimit=0 where billconfigid=?",
                      {mark, codetype, separator, rule});
    }
    qint64 writesCounted(const QString& table) {
        return conn
            ->scalar("select rewrites+removals from xt_codewrites where tablename=?", {table})
            .toLongLong();
    }
};

} // namespace

// Every numbered table counts and logs its writes with the triggers of one form, so that a mend
// of the form reaches them all; a table whose writes are counted has all of them.
TEST_F(CodeWriteTriggersTest, EveryNumberedTableHasTheTriggersOfOneForm) {
    std::map<QString, QString> expected;
    QStringList tables;
    for (const Numbered& n : NumberedTables) {
        expected.merge(triggersOf(n));
        tables << QString("%1 %2").arg(n.table, n.key);
    }
    ASSERT_EQ(expected.size(), 5 * std::size(NumberedTables));
    std::map<QString, QString> stored;
    db::Statement st = conn->prepare(
        "select name,sql from sqlite_master where type='trigger' and (name like "
        "'%\\_codewrites\\_%' escape '\\' or name like '%\\_codewritten\\_%' escape '\\')");
    while (st.step())
        stored[st.value(0).toString()] = st.value(1).toString();
    for (const auto& [name, sql] : expected) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(stored.contains(name));
        EXPECT_EQ(stored[name].toStdString(), sql.toStdString());
    }
    EXPECT_EQ(stored.size(), expected.size());
    EXPECT_EQ(conn->scalar("select group_concat(tablename||' '||keycolumn,'|') from (select * "
                           "from xt_codewrites order by rowid)")
                  .toString(),
              tables.join('|'));
}

// An upsert that renumbers a record meets the triggers' before and update steps in one
// statement, and an insert below the highest key after it meets what those left: on every
// numbered table, a tool writing so is never refused by the log.
TEST_F(CodeWriteTriggersTest, AnUpsertThatRenumbersARecordAndAnInsertBelowItAreAccepted) {
    for (const Numbered& n : NumberedTables) {
        SCOPED_TRACE(n.table);
        const QString kind = n.kind ? QString(",") + n.kind : QString();
        const QString zero = n.kind ? QString(",0") : QString();
        // On the bills as a tool's session would write them; on every table alike, beside the
        // rows a fresh file holds.
        const QString sql =
            QString(n.table) == "ss_sale"
                ? QString("insert into ss_sale(saleid,billcode,billtype) values"
                          "(1,'YS-20240305-0001',0),(2,'YS-20240305-0002',0);\n"
                          "insert into xt_codeblockreads(reading,tablename,floor) "
                          "values('kept','ss_sale',0);\n"
                          "insert into ss_sale(saleid,billcode,billtype) "
                          "values(1,'YS-20240305-0009',0)\n"
                          "  on conflict(saleid) do update set billcode=excluded.billcode;\n"
                          "insert or abort into ss_sale(saleid,billcode,billtype) "
                          "values(0,'YS-20240305-0003',0);")
                : QString("insert into %1(%2,%3%4) values(1001,'YS-20240305-0001'%5),"
                          "(1002,'YS-20240305-0002'%5);"
                          "insert into xt_codeblockreads(reading,tablename,floor) "
                          "values('kept %1','%1',0);"
                          "insert into %1(%2,%3%4) values(1001,'YS-20240305-0009'%5) "
                          "on conflict(%2) do update set %3=excluded.%3;"
                          "insert or abort into %1(%2,%3%4) values(1000,'YS-20240305-0003'%5);")
                      .arg(n.table, n.key, n.code, kind, zero);
        EXPECT_EQ(outsideTool(sql), "");
        EXPECT_EQ(conn->scalar("select group_concat(ifnull(oldcode,'-')||'>'||newcode,' ') from "
                               "(select * from xt_codewritten where tablename=? order by "
                               "sequence)",
                               {n.table})
                      .toString(),
                  "YS-20240305-0001>YS-20240305-0009 ->YS-20240305-0003");
    }
}

// Whatever an SQLite tool writes into a numbered table (each conflict clause, each form of
// upsert, several rows at once, a code or a key moved), the write is taken, the log holds the
// codes it took away and wrote and nothing for a row it did not write, and the next code that
// follows it, read from the blocks kept before without walking the codes again, is the one after
// the plain maximum of the stored serials.
TEST_F(CodeWriteTriggersTest, EveryOutsideWriteIsAcceptedAndTheNextCodeFollowsTheStoredOnes) {
    Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(9, 30)));
    struct Table {
        const char* name;
        const char* key;
        const char* code;
        const char* kindColumns;
        const char* kindValues;
        const char* amount;
        int rule;
        const char* today;
        std::function<QString(int)> codeOf;
        /// The plain maximum of the rule's serials.
        const char* highest;
    } tables[] = {
        {"ss_sale", "saleid", "billcode", ",billtype", ",0", "t_amt", 4, "YS-20240305-",
         [](int serial) {
             // Four days' codes before today's: blocks of their own.
             return QString("YS-202403%1-%2")
                 .arg(1 + serial % 4, 2, 10, QChar('0'))
                 .arg(serial, 4, 10, QChar('0'));
         },
         "select max(code_serial(billcode,12,4,'YS-[0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9]-*')) "
         "from ss_sale where billtype=0"},
        {"aa_goods", "goodsid", "tablecode", "", "", "sprice", 1, "CP",
         [](int serial) {
             // Codes of the layout, and others read by their last four characters.
             return serial % 3 ? QString("CP%1").arg(serial, 4, 10, QChar('0'))
                               : QString("X-%1").arg(serial, 4, 10, QChar('0'));
         },
         "select max(code_serial(tablecode,2,4,'CP*')) from aa_goods"},
    };
    runOn(4, "YS", "年月日", "-");
    runOn(1, "CP", "自定义", "");
    struct Case {
        const char* what;
        const char* sql; // %T table, %K key, %C code column, %X kind columns, %V their values,
                         // %A an amount column, %top the key of the row that carries the highest
                         // serial, %N(n) the code of serial n
        int counted;     // the writes counted and logged
    } cases[] = {
        {"an insert below the highest key", "insert into %T(%K,%C%X) values(-1,%N(40)%V)", 1},
        {"an insert that a key conflict ignores",
         "insert or ignore into %T(%K,%C%X) values(1,%N(900)%V)", 0},
        {"an ignoring insert that is written",
         "insert or ignore into %T(%K,%C%X) values(-2,%N(45)%V)", 1},
        {"an upsert that changes only an amount",
         "insert into %T(%K,%C%X) values(%top,%N(990)%V) on conflict(%K) do update set %A=5", 0},
        // The log must not hold the code the upsert before did not write.
        {"an ignoring insert of a higher serial below the highest key",
         "insert or ignore into %T(%K,%C%X) values(-3,%N(5000)%V)", 1},
        {"an upsert that renumbers the record that carries the highest serial",
         "insert into %T(%K,%C%X) values(%top,%N(6)%V) on conflict(%K) do update set "
         "%C=excluded.%C",
         1},
        {"an upsert that does nothing",
         "insert into %T(%K,%C%X) values(%top,%N(7000)%V) on conflict do nothing", 0},
        {"an aborting insert below the highest key after an upsert",
         "insert or abort into %T(%K,%C%X) values(-4,%N(60)%V)", 1},
        {"a failing-clause insert", "insert or fail into %T(%K,%C%X) values(-5,%N(61)%V)", 1},
        {"a rolling-back-clause insert", "insert or rollback into %T(%K,%C%X) values(-6,%N(62)%V)",
         1},
        {"a replace of the record that carries the highest serial, with a lower code",
         "insert or replace into %T(%K,%C%X) values(%top,%N(8)%V)", 1},
        {"a replace of several records, one of them new below the highest key",
         "replace into %T(%K,%C%X) values(%top,%N(9)%V),(-7,%N(63)%V),(-1,%N(64)%V)", 3},
        {"several rows, one of them ignored",
         "insert or ignore into %T(%K,%C%X) values(-2,%N(9999)%V),(-8,%N(65)%V)", 1},
        {"a delete of several records, the one that carries the highest serial among them",
         "delete from %T where %K in (%top,-3,-8)", 3},
        {"an update that moves a code up",
         "update %T set %C=%N(70) where %K=(select min(%K) from %T where %K>0)", 1},
        {"an update that moves the highest code down", "update %T set %C=%N(11) where %K=%top", 1},
        {"an update that moves a key onto the record that carries the highest serial",
         "update or replace %T set %K=%top where %K=-4", 2},
        {"an update that moves a key below the others", "update %T set %K=-100 where %K=-5", 1},
        {"an update of other values", "update %T set %A=%A+1", 0},
        {"an insert without a key", "insert into %T(%C%X) values(%N(72)%V)", 0},
        {"a replace by a writer that turned recursive triggers on",
         "pragma recursive_triggers=1; replace into %T(%K,%C%X) values(%top,%N(13)%V)", 2},
    };
    for (const Table& t : tables) {
        SCOPED_TRACE(t.name);
        const auto expand = [&t, this](QString sql) {
            static const QRegularExpression codeOf("%N\\((\\d+)\\)");
            for (QRegularExpressionMatch m = codeOf.match(sql); m.hasMatch(); m = codeOf.match(sql))
                sql.replace(m.capturedStart(), m.capturedLength(),
                            "'" + t.codeOf(m.captured(1).toInt()) + "'");
            const QString top =
                conn->scalar(QString("select max(%1) from %2").arg(t.key, t.name)).toString();
            return sql.replace("%top", top)
                .replace("%T", t.name)
                .replace("%K", t.key)
                .replace("%C", t.code)
                .replace("%X", t.kindColumns)
                .replace("%V", t.kindValues)
                .replace("%A", t.amount);
        };
        const auto store = [&t, this](const QString& code) {
            conn->execute(QString("insert into %1(%2,%3%4) values(?,?%5)")
                              .arg(t.name, t.key, t.code, t.kindColumns, t.kindValues),
                          {GetNextKey(*conn, t.name), code});
        };
        for (int serial = 1; serial <= 12; ++serial)
            store(t.codeOf(serial));
        MakeBillCode(*conn, t.rule, false, QString()); // makes code_serial known
        // The program's save reads the codes and keeps what it read.
        {
            db::Transaction tx(*conn);
            store(MakeBillCode(*conn, t.rule, false, QString()));
            tx.commit();
        }
        ASSERT_EQ(conn->scalar("select count(*) from xt_codeblockreads where tablename=?", {t.name})
                      .toInt(),
                  1);
        for (const Case& k : cases) {
            SCOPED_TRACE(k.what);
            const QString sql = expand(k.sql);
            const qint64 before = writesCounted(t.name);
            ASSERT_EQ(outsideTool(sql), "") << sql.toStdString();
            EXPECT_EQ(writesCounted(t.name) - before, k.counted);
            EXPECT_EQ(conn->scalar("select count(*) from xt_codewritten where tablename=? and "
                                   "sequence>?",
                                   {t.name, before})
                          .toInt(),
                      k.counted);
            const qint64 highest = conn->scalar(t.highest).toLongLong();
            db::Transaction tx(*conn);
            QString code;
            QStringList statements;
            {
                test::StatementTrace trace(*conn);
                code = MakeBillCode(*conn, t.rule, false, QString());
                statements = trace.statements;
            }
            EXPECT_EQ(code, t.today + QString("%1").arg(highest + 1, 4, 10, QChar('0')));
            // A walk of the codes seeks from one head to the next.
            EXPECT_FALSE(std::any_of(statements.begin(), statements.end(), [](const QString& s) {
                return s.contains(":within");
            })) << statements.join('\n').toStdString();
            store(code);
            tx.commit();
        }
    }
}
