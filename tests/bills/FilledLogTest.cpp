// The operation log the benchmarks' fill writes for void bills is the program's own: a voiding
// the program makes on a filled bill writes the row the fill wrote for the others of its side.
#include "bench/BenchFills.h"
#include "bills/BillOperation.h"
#include "platform/db/Database.h"
#include "tests/support/ProgramFolderFixture.h"

namespace arap {
namespace {

class FilledLogTest : public test::ProgramFolderTest {};

TEST_F(FilledLogTest, AVoidingByTheProgramLogsWhatTheFillLoggedForItsVoidBills) {
    const QString file = path(DataFileName());
    bench::FillBillsAndPartners(file, 300, 6, 50);
    auto c = db::Connection::openFile(file);
    const auto rowText = [&](const QString& sql, const QVariantList& params) {
        db::Statement st = c->prepare(sql);
        st.bindAll(params);
        QStringList values;
        if (st.step())
            for (int i = 0; i < st.columnCount(); ++i)
                values << st.value(i).toString();
        return values.join('|');
    };
    // A bill of each side voided by the clerk: its version one up, the row as the fill's.
    for (const int side : {0, 1}) {
        const int bill =
            c->scalar("select min(saleid) from ss_sale where billstate=0 and billtype=?", {side})
                .toInt();
        ASSERT_GT(bill, 0) << side;
        const int version =
            c->scalar("select rowver from ss_sale where saleid=?", {bill}).toInt();
        EXPECT_EQ(ApplyBillOperation(BillKind::Sale, BillOperationCode::Void, bill,
                                     bench::FillClerk),
                  QString());
        const QString written = rowText(
            "select l.opcontent,l.op_name,l.logflag,l.rowver=s.rowver from xt_log l join ss_sale s "
            "on s.saleid=l.billid where l.logflag=0 and l.billid=? order by l.logid "
            "desc limit 1",
            {bill});
        const QString filled = rowText(
            "select l.opcontent,l.op_name,l.logflag,l.rowver=s.rowver from xt_log l join ss_sale s "
            "on s.saleid=l.billid where l.logflag=0 and s.billtype=? and "
            "s.zf_name=? and l.opdate=s.zfdate and s.saleid<>? order by l.logid desc limit 1",
            {side, bench::FillClerk, bill});
        EXPECT_NE(written, QString()) << side;
        EXPECT_EQ(written, filled) << side;
        EXPECT_EQ(c->scalar("select rowver from ss_sale where saleid=?", {bill}).toInt(),
                  version + 1)
            << side;
    }
}

} // namespace
} // namespace arap
