/*
 * Checks the import profiles, the column proposals and the result lines against literal tables, so
 * that a changed caption, field order, template name or message shows as a mismatch. Each case
 * calls the profile or ProposeColumn directly and compares the answer with UTF-8 text from its
 * table. The cases share no state and need neither a database nor a program folder.
 */
#include "import/ImportKindProfile.h"

#include <gtest/gtest.h>

namespace arap {
namespace {

// What one kind must hold. row5, row10 and row17 count from one, so they are captions 4, 9 and 16;
// they catch fields that swap places while the row count stays right.
struct CatalogueCase {
    int kind;
    const char* name;
    int rows;
    int requiredRows;
    const char* row5;
    const char* row10;
    const char* row17;
    const char* templateFile;
};

TEST(ImportKindProfileTest, EachKindHasItsCatalogue) {
    const CatalogueCase cases[] = {
        {0, "产品资料", 15, 2, "单位", "自定义2", "", "产品资料导入模板.xls"},
        {1, "往来单位资料", 28, 2, "联系人", "开户账号(主)", "开户银行(备4)",
         "往来单位资料导入模板.xls"},
        {2, "有明细应收单1资料", 33, 4, "应收金额", "收款期限", "*产品编号",
         "有明细应收单资料导入模板1-1.xls"},
        {3, "有明细应收单2资料", 25, 3, "应收金额", "收款期限", "*产品1",
         "有明细应收单资料导入模板1-2.xls"},
        {4, "无明细应收单资料", 16, 2, "应收金额", "收款期限", "",
         "无明细应收单资料导入模板2-1.xls"},
        {5, "有明细应付单1资料", 33, 4, "应付金额", "付款期限", "*产品编号",
         "有明细应付单资料导入模板1-1.xls"},
        {6, "有明细应付单2资料", 25, 3, "应付金额", "付款期限", "*产品1",
         "有明细应付单资料导入模板1-2.xls"},
        {7, "无明细应付单资料", 16, 2, "应付金额", "付款期限", "",
         "无明细应付单资料导入模板2-1.xls"},
    };
    for (const CatalogueCase& c : cases) {
        const ImportKindProfile& profile = ImportKindProfileOf(c.kind);
        const QStringList captions = profile.captions();
        EXPECT_EQ(profile.name, QString::fromUtf8(c.name));
        // A wrong size ends the test here, before [4] and [9] could index past the end.
        ASSERT_EQ(captions.size(), c.rows) << c.kind;
        EXPECT_EQ(std::count_if(profile.fields.begin(), profile.fields.end(),
                                [](const ImportField& f) { return f.required(); }),
                  c.requiredRows)
            << c.kind;
        EXPECT_EQ(captions[4], QString::fromUtf8(c.row5)) << c.kind;
        EXPECT_EQ(captions[9], QString::fromUtf8(c.row10)) << c.kind;
        // Kinds with 15 or 16 rows have no index 16: value() gives a default text there, where []
        // would be out of range.
        EXPECT_EQ(captions.value(16), QString::fromUtf8(c.row17)) << c.kind;
        EXPECT_EQ(profile.templateFile, QString::fromUtf8(c.templateFile));
        if (c.kind >= 2) {
            EXPECT_EQ(captions.first(), "*明细行数");
        }
    }
    EXPECT_EQ(ImportKindProfileOf(0).fields.last().column, "remark");
    EXPECT_EQ(ImportKindProfileOf(1).fields[3].column, "companytypeid");
    // A number on either side of 0 to 7 still yields a profile, one without fields.
    EXPECT_TRUE(ImportKindProfileOf(8).fields.isEmpty());
    EXPECT_TRUE(ImportKindProfileOf(-1).fields.isEmpty());
}

struct ProposalCase {
    const char* caption;
    QStringList columns;
    const char* expected;
};

// The ten tests are five forms, the bare name and the name in four kinds of brackets, each with
// the caption as it stands and without its "*". A bracketed form may have text before or after it,
// but letter case and blanks count: "QQ" does not take "qq".
TEST(ImportKindProfileTest, ProposalsFollowTheTenTestsColumnFirst) {
    const ProposalCase cases[] = {
        {"类别", {"产品编号", "类别"}, "类别"},                    // equal
        {"*产品编号", {"产品名称", "产品编号"}, "产品编号"},       // the caption without "*"
        {"*产品编号", {"编号(*产品编号)"}, "编号(*产品编号)"},     // (K)
        {"*产品名称", {"名称(产品名称)"}, "名称(产品名称)"},       // (K')
        {"*产品名称", {"商品（*产品名称）"}, "商品（*产品名称）"}, // （K）
        {"*产品名称", {"商品（产品名称）"}, "商品（产品名称）"},   // （K'）
        {"单价", {"[单价]"}, "[单价]"},                            // [K]
        {"*往来单位", {"客户[往来单位]"}, "客户[往来单位]"},       // [K']
        {"备注", {"【备注】说明"}, "【备注】说明"},                // 【K】
        {"*明细行数", {"行数【明细行数】"}, "行数【明细行数】"},   // 【K'】
        {"单位", {"单位(单位)", "单位"}, "单位(单位)"},            // column order before test order
        {"*产品名称", {"产品名称(必填)"}, ""},
        {"QQ", {"qq"}, ""},
        {"备注", {"备注 "}, ""},
        {"*产品1", {}, ""},
        {"产品名称", {"*产品名称"}, ""}, // a "*" on the column does not make it the caption
    };
    for (const ProposalCase& c : cases)
        EXPECT_EQ(ProposeColumn(QString::fromUtf8(c.caption), c.columns),
                  QString::fromUtf8(c.expected))
            << c.caption << " " << c.columns.join("|").toStdString();
}

} // namespace
} // namespace arap

namespace arap {
namespace {

// The reason is passed for successes too, whose lines leave it out. Kinds 0 and 1 number sheet
// rows, the bill kinds number bills.
TEST(ImportKindProfileTest, ResultLinesNameRowsOrBillsInTheKindsWords) {
    const struct {
        int kind;
        bool failed;
        const char* expected;
    } cases[] = {
        {0, false, "导入成功！行(7)"},
        {1, true, "导入失败！行(7)原因"},
        {4, false, "导入成功！第(7)笔应收单！"},
        {2, true, "导入失败！第(7)笔应收单！原因"},
        {5, true, "导入失败！第(7)笔应付单！原因"},
        {7, false, "导入成功！第(7)笔应付单！"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ImportKindProfileOf(c.kind).resultLine(c.failed, 7, "原因"),
                  QString::fromUtf8(c.expected))
            << c.kind;
}

} // namespace
} // namespace arap
