#include "data/RightsCatalogue.h"
#include "data/Globals.h"
#include "data/LoginCheck.h"
#include "data/Rights.h"
#include "data/SelectBuilder.h"
#include "data/SessionState.h"
#include "platform/db/Database.h"
#include "tests/support/ProgramFolderFixture.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace arap;

// Module and operation give the code and the code gives them back; the catalogue's names stand
// at their numbers.
TEST(RightsCatalogueTest, CodesAndTheirParts) {
    const struct {
        int module;
        int operation;
        const char* code;
        const char* moduleName;
        const char* operationName;
    } cases[] = {
        {1, 2, "0100102", "系统字典", "浏览"},        {3, 3, "0100303", "员工目录", "新增"},
        {35, 2, "0103502", "到期提醒", "浏览"},       {40, 3, "0104003", "表格列配置", "新增"},
        {41, 3, "0104103", "权限设置", "新增"},       {42, 9, "0104209", "产品明细统计", "反作废"},
        {24, 7, "0102407", "应收应付汇总账", "打印"}, {13, 8, "0101308", "应收查询", "作废"},
    };
    for (const auto& c : cases) {
        const QString code = QString::fromLatin1(c.code);
        EXPECT_EQ(RightCode(c.module, c.operation), code);
        EXPECT_EQ(ReadRightCode(code), (RightCodeParts{1, c.module, c.operation})) << c.code;
        EXPECT_EQ(RightModuleName(c.module), QString::fromUtf8(c.moduleName));
        EXPECT_EQ(RightOperationName(c.operation), QString::fromUtf8(c.operationName));
        EXPECT_EQ(RightModuleNumber(QString::fromUtf8(c.moduleName)), c.module);
    }
    EXPECT_EQ(RightModuleNames().size(), 42);
    EXPECT_EQ(RightOperationNames().size(), 8);
    EXPECT_TRUE(RightModuleName(0).isEmpty());
    EXPECT_TRUE(RightModuleName(43).isEmpty());
    EXPECT_TRUE(RightOperationName(1).isEmpty());
    EXPECT_TRUE(RightOperationName(10).isEmpty());

    // The 336 cells give 336 different codes, each read back to its cell.
    QSet<QString> codes;
    for (int m = 1; m <= RightModuleCount; ++m)
        for (int op = FirstRightOperation; op <= LastRightOperation; ++op) {
            const QString code = RightCode(m, op);
            codes.insert(code);
            const auto parts = ReadRightCode(code);
            ASSERT_TRUE(parts && parts->inCatalogue()) << code.toStdString();
            EXPECT_EQ(parts->module, m);
            EXPECT_EQ(parts->operation, op);
        }
    EXPECT_EQ(codes.size(), 336);
}

// Only seven digits read as a code; a readable code outside the catalogue has no cell.
TEST(RightsCatalogueTest, StoredCodesThatAreNoCells) {
    const struct {
        const char* code;
        bool readable;
        bool inCatalogue;
    } cases[] = {
        {"0100102", true, true},   {"0204209", true, false},   {"0104302", true, false},
        {"0100101", true, false},  {"0100110", true, false},   {"0100002", true, false},
        {"010010", false, false},  {"01001022", false, false}, {"01A0102", false, false},
        {" 010010", false, false}, {"", false, false},         {"０100102", false, false},
    };
    for (const auto& c : cases) {
        const auto parts = ReadRightCode(QString::fromUtf8(c.code));
        EXPECT_EQ(parts.has_value(), c.readable) << c.code;
        EXPECT_EQ(parts && parts->inCatalogue(), c.inCatalogue) << c.code;
    }
}

// Every refusal names the operation with the catalogue's word.
TEST(RightsCatalogueTest, RefusalsUseTheCatalogueWords) {
    for (int op = FirstRightOperation; op <= LastRightOperation; ++op) {
        const auto operation = RightOperation(op - FirstRightOperation);
        EXPECT_TRUE(RightRefusalText(RightModuleName(3), operation)
                        .endsWith(QStringLiteral("员工目录中添加【") + RightOperationName(op) +
                                  QStringLiteral("】权限！")));
    }
}

namespace {
class RightsAtLoginTest : public test::ProgramFolderTest {
protected:
    void TearDown() override {
        EditSession().OperatorRole.clear();
        EditSession().OperatorRights.clear();
        ProgramFolderTest::TearDown();
    }
};
} // namespace

// The login gathers an operator's codes in ascending order joined by "-"; the right test then
// grants those codes and no code made of the end of one and the start of its neighbour.
TEST_F(RightsAtLoginTest, RightsTextGrantsExactlyTheStoredCodes) {
    db::Connection(PoolDataDef)
        .executeScript("insert into aa_staff(staffid,name,loginflag,useflag,gly_flag) values"
                       " (2,'张三',1,0,0);"
                       "insert into xt_authoritydetail(authoritydetailid,staffid,tablecode) values"
                       " (1,2,'0100303'),(2,2,'0100302'),(3,1,'0104103')");
    MemTable login;
    SelectIntoMemTable(QStringLiteral("aa_staff"), login, QStringLiteral("staffid=2"), "staffid",
                       "*");
    MemTable detail;
    const OperatorProfile profile = ReadOperator(login, 0, detail);
    EXPECT_EQ(profile.rights, OperatorRightsText({"0100302", "0100303"}));
    EXPECT_EQ(profile.rights, "0100302-0100303");

    EditSession().OperatorRole = profile.role;
    EditSession().OperatorRights = profile.rights;
    QStringList granted;
    for (int m = 1; m <= RightModuleCount; ++m)
        for (int op = FirstRightOperation; op <= LastRightOperation; ++op)
            if (HasRight(RightCode(m, op)))
                granted << RightCode(m, op);
    EXPECT_EQ(granted, QStringList({"0100302", "0100303"}));
    // Codes that would straddle the two neighbours are no codes of the catalogue.
    for (const char* straddling : {"3020100", "0230100", "2-01003"})
        EXPECT_FALSE(ReadRightCode(QString::fromLatin1(straddling)) &&
                     HasRight(QString::fromLatin1(straddling)))
            << straddling;
}
