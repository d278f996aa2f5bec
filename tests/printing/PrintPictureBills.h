#pragma once
// The bills the print-image tests export: three receivable bills of one day and the style 900
// over the factory sample.
#include "data/Globals.h"
#include "platform/db/Database.h"
#include "printing/PrintColumns.h"
#include "tests/printing/PrintStyleRows.h"
#include "tests/support/ProgramFolderFixture.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace arap::test {

/// Partner 7 "华东/公司" (a separator in its name); bills 1–3 ("YS001"…) booked on 2026-12-16,
/// never printed, one line each; style 900 "标准" of receivable bills.
class PrintPictureBillsTest : public ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        BuildPrintColumnLists();
        db::Connection c(PoolDataDef);
        c.execute("insert into aa_company(companyid,name,khflag) values(7,'华东/公司',1)");
        for (int key = 1; key <= 3; ++key)
            storeBill(key);
        c.execute("delete from pr_printcfg");
        InsertPrintStyle({.curno = 1, .defaultstyle = -1});
        // The factory folder holds the receivable default template.
        ASSERT_TRUE(QFile::exists(path("Print/ss_sale_s1.fr3")));
    }
    /// Stores bill `key` (1–3) as the fixture has it, unless it is there.
    static void storeBill(int key) {
        static const char* const names[] = {"螺丝", "螺母", "垫片"};
        db::Connection c(PoolDataDef);
        const QString day = DefaultTestMoment().date().toString(QStringLiteral("yyyy-MM-dd"));
        c.execute("insert or ignore into ss_sale(saleid,billcode,billtype,companyid,billdate,"
                  "actdate,printqty,t_amt,j_w_amt) values (?1,'YS00'||?1,0,7,?2,'2026-12-16',0,"
                  "?3,?3)",
                  {key, day, key * 10});
        c.execute("insert or ignore into ss_saledetail(saledetailid,saleid,name,qty,price,amt) "
                  "values (?1,?1,?2,1,?3,?3)",
                  {key, QString::fromUtf8(names[key - 1]), key * 10});
    }
    /// `printqty` of bills 1–3.
    static QVector<int> printCounts() {
        db::Connection c(PoolDataDef);
        QVector<int> counts;
        for (int key = 1; key <= 3; ++key)
            counts << c.scalar("select printqty from ss_sale where saleid=?", {key}).toInt();
        return counts;
    }
    /// The bills of the export log rows, oldest first.
    static QVector<qint64> exportLogBills() {
        db::Connection c(PoolDataDef);
        db::Statement rows = c.prepare(
            "select billid from xt_log where opcontent='【导出打印图片】单据【标准】' order by 1");
        QVector<qint64> bills;
        while (rows.step())
            bills << rows.value(0).toLongLong();
        return bills;
    }
    /// The names of the files in `folder`, sorted.
    static QStringList filesIn(const QString& folder) {
        return QDir(folder).entryList(QDir::Files, QDir::Name);
    }
};

} // namespace arap::test
