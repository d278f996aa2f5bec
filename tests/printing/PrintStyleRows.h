#pragma once
// Print style rows and template files as the printing tests store them.
#include "data/Globals.h"
#include "platform/db/Database.h"

#include <QFile>
#include <QVariant>
#include <gtest/gtest.h>

namespace arap::test {

/// One row of `pr_printcfg`; by default style 900 "标准" of receivable bills over the factory
/// template. Columns left as they are hold what the table's own defaults would.
struct TestPrintStyle {
    int printcfgid = 900;
    QString stylename = QStringLiteral("标准");
    QString MydefineName = QStringLiteral("应收单");
    QString PrintFile = QStringLiteral("ss_sale_s1.fr3");
    int flag = 0;
    int curno = 0;
    int defaultstyle = 0;
    QVariant DefaultName;
    QVariant remark;
};

inline void InsertPrintStyle(const TestPrintStyle& style) {
    db::Connection(PoolDataDef)
        .execute("insert into pr_printcfg(printcfgid,stylename,DefaultName,MydefineName,remark,"
                 "PrintFile,curno,flag,defaultstyle) values(?,?,?,?,?,?,?,?,?)",
                 {style.printcfgid, style.stylename, style.DefaultName, style.MydefineName,
                  style.remark, style.PrintFile, style.curno, style.flag, style.defaultstyle});
}

/// Writes `bytes` as the whole file `path`.
inline void WriteTestFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

/// The bytes of `path`; empty when it cannot be read.
inline QByteArray ReadTestFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace arap::test
