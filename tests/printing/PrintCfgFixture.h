#pragma once
// A program folder whose print styles are only the ones a test inserts.
#include "data/Globals.h"
#include "platform/db/Database.h"
#include "tests/printing/PrintStyleRows.h"
#include "tests/support/ProgramFolderFixture.h"

#include <QDir>
#include <QVariantList>

namespace arap::test {

class PrintCfgTest : public ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        db::Connection(PoolDataDef).execute("delete from pr_printcfg");
        // The factory's default templates go too: the folder holds only what a test writes.
        QDir(path("Print")).removeRecursively();
        QDir(folder()).mkpath("Print");
    }
    /// A style row; `file` is also written into Print/ unless it is empty or `withFile` is off.
    void addStyle(int id, const QString& name, int flag, int curno, const QString& file,
                  int defaultstyle = 0, bool withFile = true) {
        static const char* const kinds[] = {"应收单", "应付单", "收款单", "付款单"};
        InsertPrintStyle({.printcfgid = id,
                          .stylename = name,
                          .MydefineName = QStringLiteral("抬头"),
                          .PrintFile = file,
                          .flag = flag,
                          .curno = curno,
                          .defaultstyle = defaultstyle,
                          .DefaultName = QString::fromUtf8(kinds[flag]),
                          .remark = QStringLiteral("说明")});
        // The key counter stays ahead of the rows, as the program's own inserts keep it.
        db::Connection(PoolDataDef)
            .execute("delete from xt_tablekey where tablename='pr_printcfg'");
        db::Connection(PoolDataDef)
            .execute("insert into xt_tablekey(tablename,maxkey) "
                     "select 'pr_printcfg',max(printcfgid) from pr_printcfg");
        if (withFile && !file.isEmpty())
            writeFile("Print/" + file, "template " + file.toUtf8());
    }
    void writeFile(const QString& relative, const QByteArray& bytes) {
        WriteTestFile(path(relative), bytes);
    }
    QByteArray readFile(const QString& relative) { return ReadTestFile(path(relative)); }
    QStringList printFolder() {
        return QDir(path("Print"))
            .entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }
    QVariant stored(int id, const char* column) {
        return db::Connection(PoolDataDef)
            .scalar(QStringLiteral("select %1 from pr_printcfg where printcfgid=?")
                        .arg(QLatin1String(column)),
                    {id});
    }
    int styleCount() {
        return db::Connection(PoolDataDef).scalar("select count(*) from pr_printcfg").toInt();
    }
    /// Makes the database refuse to delete one style, as a failing write would.
    void refuseDeleteOf(int id) {
        db::Connection(PoolDataDef)
            .execute(QStringLiteral("create trigger keep_style before delete on pr_printcfg "
                                    "when old.printcfgid=%1 begin select raise(abort,'锁定'); end")
                         .arg(id));
    }
};

} // namespace arap::test
