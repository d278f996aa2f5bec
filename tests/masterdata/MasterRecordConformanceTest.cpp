// The master-record windows' saves over their kinds (product, partner, department, dictionary
// entry): the request each window's save command sends to the record save engine, with its
// kind, rule and duplicate condition, and what comes of it: the kind's duplicate texts, a record
// that is never its own duplicate, a record gone meanwhile, and failures that leave nothing.
#include "data/SessionState.h"
#include "data/Worker.h"
#include "masterdata/CompanyRecordKind.h"
#include "masterdata/DepartmentRecordKind.h"
#include "masterdata/DictionaryListKind.h"
#include "masterdata/DictionaryRecordKind.h"
#include "masterdata/GoodsRecordKind.h"
#include "masterdata/MasterRecordModel.h"
#include "tests/data/SaveConformanceTest.h"
#include "tests/data/SaveEngineFixture.h"
#include "tests/masterdata/AdministratorSession.h"
#include "tests/masterdata/RecordWindowDriver.h"
#include "tests/support/UiDriver.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <tuple>

namespace arap {
namespace {

/// A kind of record with two stored records, 1 and 2, told apart by `identity`.
struct KindCase {
    const char* caption;
    std::function<const RecordKind&()> kind;
    const char* seed;     ///< inserts records 1 and 2 and their key counter
    const char* identity; ///< the column of the duplicate test
    const char* ofOne;    ///< record 1's identity
    const char* ofTwo;    ///< record 2's identity
    const char* insertText;
    const char* updateText;
};

void PrintTo(const KindCase& k, std::ostream* os) {
    *os << k.caption;
}

const KindCase kKinds[] = {
    {"产品资料", GoodsRecordKind,
     "insert into aa_goods(goodsid,tablecode,name) values(1,'G1','螺丝'),(2,'G2','螺母');"
     "insert or replace into xt_tablekey values('aa_goods',2)",
     "tablecode", "G1", "G2", "产品编号重复！", "保存失败！编号重复！"},
    {"往来单位资料", CompanyRecordKind,
     "insert into aa_company(companyid,tablecode,name,khflag) values(1,'DW1','甲',1),"
     "(2,'DW2','乙',1);insert or replace into xt_tablekey values('aa_company',2)",
     "tablecode", "DW1", "DW2", "单位编号重复！", "保存失败！编号重复！"},
    {"部门资料", DepartmentRecordKind,
     "insert into aa_department(departmentid,name,useflag) values(1,'销售部',0),(2,'财务部',0);"
     "insert or replace into xt_tablekey values('aa_department',2)",
     "name", "销售部", "财务部", "名称重复！", "保存失败！名称重复！"},
    {"计量单位",
     []() -> const RecordKind& { return DictionaryRecordKind(*DictionaryKindNamed("计量单位")); },
     "delete from aa_unit;insert into aa_unit(unitid,name,useflag) values(1,'个',0),(2,'箱',0);"
     "insert or replace into xt_tablekey values('aa_unit',2)",
     "name", "个", "箱", "单位重复！", "保存失败！名称重复！"},
};

enum class Situation {
    NewDuplicate, ///< a new record with record 2's identity
    EditToOther,  ///< record 1 given record 2's identity
    EditKeepsOwn, ///< record 1 changed elsewhere, its identity kept
    Gone,         ///< record 1 deleted while its window was open
    FailedInsert, ///< a new record whose row cannot be written
    FailedNumber, ///< a new record whose number cannot be made (coded kinds)
};

/// The names of the situations, in their order.
const char* const kSituationNames[] = {"NewDuplicate", "EditToOther",  "EditKeepsOwn",
                                       "Gone",         "FailedInsert", "FailedNumber"};

class MasterRecordConformance
    : public test::SaveEngineTest,
      public ::testing::WithParamInterface<std::tuple<KindCase, Situation>> {
protected:
    void SetUp() override {
        SaveEngineTest::SetUp();
        test::SignInAdministrator();
    }
    void TearDown() override {
        WaitForWorkers();
        SaveEngineTest::TearDown();
    }
    static void type(MasterRecordWindow& w, const RecordKind& kind, const char* column,
                     const QString& text) {
        auto* edit =
            w.findChild<QLineEdit*>(kind.fieldOfColumn(QString::fromUtf8(column))->objectName);
        ASSERT_NE(edit, nullptr) << column;
        edit->setText(text);
    }
};

class MasterRecordKindTexts : public test::SaveEngineTest {};

} // namespace

TEST_P(MasterRecordConformance, SaveCommandSendsItsKindsRequestAndTheEngineAnswersAsTheKindSays) {
    const auto& [k, situation] = GetParam();
    const RecordKind& kind = k.kind();
    const bool coded = !kind.codeColumn.isEmpty();
    open()->executeScript(k.seed);
    const bool edit = situation == Situation::EditToOther || situation == Situation::EditKeepsOwn ||
                      situation == Situation::Gone;
    const QString identity = QString::fromUtf8(k.identity);
    test::MessageBoxAnswerer boxes;
    test::RecordedSaves saves;

    RecordOpen opening;
    if (edit) {
        opening.mode = RecordOpen::Mode::Edit;
        opening.key = 1;
    }
    MasterRecordWindow w(kind, opening);
    test::ShowLoaded(w);
    QString expectedCheck;
    switch (situation) {
    case Situation::NewDuplicate:
        type(w, kind, "name", QStringLiteral("新记录"));
        type(w, kind, k.identity, QString::fromUtf8(k.ofTwo));
        expectedCheck = identity + '=' + QString::fromUtf8(k.ofTwo);
        break;
    case Situation::EditToOther:
        type(w, kind, k.identity, QString::fromUtf8(k.ofTwo));
        expectedCheck = identity + '=' + QString::fromUtf8(k.ofTwo);
        break;
    case Situation::EditKeepsOwn:
    case Situation::Gone:
        type(w, kind, "namecode", QStringLiteral("XYZ"));
        // A kind tested only on a changed identity sends no condition; the others send their
        // own identity, which the record itself never meets.
        if (!kind.duplicatesOnChangeOnly)
            expectedCheck = identity + '=' + QString::fromUtf8(k.ofOne);
        break;
    case Situation::FailedInsert:
    case Situation::FailedNumber:
        type(w, kind, "name", QStringLiteral("新记录"));
        expectedCheck =
            identity + '=' + (identity == "name" ? QStringLiteral("新记录") : QString());
        break;
    }
    for (const QString& flag : kind.oneOfFlags)
        if (!edit)
            w.findChild<QCheckBox*>(kind.fieldOfColumn(flag)->objectName)->setChecked(true);
    for (const ColumnValue& fixed : kind.fixedValues)
        if (!expectedCheck.isEmpty())
            expectedCheck += ',' + fixed.column + '=' + fixed.value.toString();

    test::ForcedStep failure = test::NoFailure;
    if (situation == Situation::FailedInsert)
        failure = test::FailingOn(
            "master insert", QString("before insert on %1").arg(kind.table).toUtf8().constData());
    if (situation == Situation::FailedNumber)
        failure = test::FailingCode(kind.codeRule, kind.table.toUtf8().constData());
    if (failure.step)
        exec(failure.arm);
    if (situation == Situation::Gone)
        exec(QString("delete from %1 where %2=1").arg(kind.table, kind.keyColumn));

    const QString before = snapshot();
    test::Part<QPushButton>(w, "BitBtn2")->click();
    ASSERT_TRUE(test::ProcessUntil([&] { return !w.busy(); }));

    const SaveRequest sent = saves.only();
    EXPECT_EQ(test::RequestHead(sent),
              QStringLiteral("%1/%2 %3.%4#%5 r%6 '%7' [%8]")
                  .arg(int(kind.billKind))
                  .arg(edit ? 2 : 1)
                  .arg(kind.table, kind.keyColumn)
                  .arg(edit ? 1 : 0)
                  .arg(kind.codeRule)
                  .arg(!edit && situation == Situation::NewDuplicate && coded
                           ? QString::fromUtf8(k.ofTwo)
                           : QString(),
                       expectedCheck));
    EXPECT_EQ(sent.modalflag(), SaveRecordFlag::MasterData);
    EXPECT_EQ(test::RequestBlocks(sent), QString());
    EXPECT_EQ(saves.options().front().duplicateText, QString::fromUtf8(k.insertText));
    EXPECT_EQ(saves.options().front().duplicateUpdateText, QString::fromUtf8(k.updateText));

    const QString shown =
        situation == Situation::NewDuplicate  ? QString::fromUtf8(k.insertText)
        : situation == Situation::EditToOther ? QString::fromUtf8(k.updateText)
        : situation == Situation::Gone
            ? QStringLiteral("保存失败！该资料已被其他操作员删除，请关闭后重新打开！")
        : failure.step ? QStringLiteral("保存失败！")
                       : QString();
    test::ExpectShown(boxes.texts, boxes.captions, shown);
    // A kind may log its failures under a code of its own (departments).
    const QString ownCode = edit ? kind.updateFailureCode : kind.insertFailureCode;
    test::ExpectFailureLines(logLines(ownCode.isEmpty() ? QStringLiteral("B_10013") : ownCode),
                             failure);
    // Master records write no operation-log row.
    EXPECT_EQ(count("xt_log"), 0);
    if (!shown.isEmpty()) {
        EXPECT_EQ(snapshot(), before);
        EXPECT_TRUE(w.isVisible());
        return;
    }
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(scalar(QString("select namecode||'|'||%1 from %2 where %3=1")
                         .arg(identity, kind.table, kind.keyColumn))
                  .toString(),
              "XYZ|" + QString::fromUtf8(k.ofOne));
}

std::string RowName(const ::testing::TestParamInfo<std::tuple<KindCase, Situation>>& info) {
    return std::to_string(info.index) + "_" + kSituationNames[int(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(
    EachKind, MasterRecordConformance,
    ::testing::Combine(::testing::ValuesIn(kKinds),
                       ::testing::Values(Situation::NewDuplicate, Situation::EditToOther,
                                         Situation::EditKeepsOwn, Situation::Gone,
                                         Situation::FailedInsert)),
    RowName);
// Only the product and partner records are numbered.
INSTANTIATE_TEST_SUITE_P(NumberedKinds, MasterRecordConformance,
                         ::testing::Combine(::testing::ValuesIn(kKinds, kKinds + 2),
                                            ::testing::Values(Situation::FailedNumber)),
                         RowName);

// Partner, department and dictionary records (kinds 202 to 204) have no duplicate text of the
// engine's own: a duplicate that reaches the engine without the window's text is refused with
// "保存失败！", as a refusal (nothing written, nothing logged).
TEST_F(MasterRecordKindTexts, KindsWithoutTextOfTheirOwnRefuseWithSaveFailed) {
    for (const KindCase& k : {kKinds[1], kKinds[2], kKinds[3]}) {
        SCOPED_TRACE(k.caption);
        open()->executeScript(k.seed);
        const RecordKind& kind = k.kind();
        MasterRecordModel model(kind, 0, {});
        RecordValues values = model.NewRecordValues(Session());
        values["name"] = QStringLiteral("新记录");
        values[QString::fromUtf8(k.identity)] = QString::fromUtf8(k.ofTwo);
        for (const QString& flag : kind.oneOfFlags)
            values[flag] = true;
        const QString before = snapshot();
        const SaveResult r = SaveRecord(model.BuildSaveRequest(values, 1, "管理员", QDateTime()));
        EXPECT_EQ(r.msg, "保存失败！");
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(logLines("B_10013"), QStringList());
    }
}

} // namespace arap
