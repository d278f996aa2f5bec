/*
 * Exercises the report engine from bracketed expressions up to prepared pages and template files.
 * Small builders make memos, bands, a sample bill and a template. BillScope lets expressions be
 * evaluated on their own, while the page tests hand similar data to PrepareReport and inspect the
 * text and geometry of the items it places. Page limits are computed at 96 pixels to 25.4 mm, so
 * the expected numbers follow from the paper, margins and band heights. The last test writes a
 * template as text and parses it back.
 */
#include "printing/ReportEngine.h"
#include "platform/sys/Clock.h"
#include "printing/ReportData.h"
#include "printing/ReportExpression.h"
#include "printing/ReportTemplate.h"

#include <QMap>
#include <gtest/gtest.h>

namespace arap {
namespace {

// The box is 200 by 20 pixels at the left edge; tests that need another box, wrapping or a frame
// set them on the returned object before it goes into a band.
ReportObject memo(const QString& name, const QString& text, double y = 0,
                  const QString& format = {}) {
    ReportObject o;
    o.name = name;
    o.text = text;
    o.geometry = QRectF(0, y, 200, 20);
    o.displayFormat = format;
    return o;
}

// The objects are taken by value and moved in, so a caller keeps its own memos. The height is
// independent of the objects' boxes: the 20 pixel title memo in a 40 pixel band leaves 20 pixels
// free below it.
ReportBand band(ReportBandKind kind, double height, QVector<ReportObject> objects) {
    ReportBand b;
    b.kind = kind;
    b.name = ReportBandKindName(kind);
    b.height = height;
    b.objects = std::move(objects);
    return b;
}

/// A bill: one master row with number and partner, `lines` lines of amount 1.5 each.
ReportDataSets bill(int lines, const QString& code = QStringLiteral("YS001")) {
    ReportDataSets sets;
    // Set 0 is the bill and set 1 its lines; expressions name them frxDBDataset1 and
    // frxDBDataset2.
    sets.set(0).fields = {QStringLiteral("单据编号"), QStringLiteral("往来单位"),
                          QStringLiteral("记账日期"), QStringLiteral("合计金额")};
    sets.set(0).rows = {{code, QStringLiteral("华东公司"), QStringLiteral("2026-12-16"), 1234.5}};
    sets.set(1).fields = {QStringLiteral("编号"), QStringLiteral("金额"), QStringLiteral("数量")};
    // Numbers start at 1 and each quantity is 2, so for four lines the amounts sum to 6 and amount
    // times quantity to 4 * 1.5 * 2 = 12.
    for (int i = 0; i < lines; ++i)
        sets.set(1).rows.append({i + 1, 1.5, 2});
    return sets;
}

/// A scope over a bill's first master row and line, for expressions outside a report. It counts
/// the fields read and refuses a read past 100,000, so work that grows past every bound fails
/// its test at once rather than hang it.
class BillScope : public ReportExpressionScope {
public:
    explicit BillScope(ReportDataSets sets) : sets_(std::move(sets)) {}
    QVariant field(const QString& set, const QString& field) const override {
        // The read is counted before the lookup, so a read that then finds no field counts as
        // well.
        if (++reads_ > 100000)
            throw ReportExpressionError("more than 100,000 fields read");
        // A field written without a data set, such as [往来单位], is looked up in the master set.
        const ReportDataSet* s = set.isEmpty() ? &sets_.set(0) : sets_.find(set);
        if (!s || s->fieldIndex(field) < 0)
            throw ReportExpressionError("no field");
        // Master fields come from row 0 whatever line is being walked; fields of the other set
        // follow line_, which is the first line when no walk is running.
        return s->value(s == &sets_.set(0) ? 0 : line_, field);
    }
    QVariant variable(const QString& name) const override {
        // Any other name gives an invalid QVariant.
        return name == u"Page#" ? QVariant(3.0) : QVariant();
    }
    void forEachLine(const std::function<void()>& each) override {
        // An aggregate inside another starts a walk within a walk. Without putting the outer
        // position back, the inner loop would leave line_ at the row count and the outer loop
        // would end after its first line.
        const int outer = line_;
        // The member itself is the loop variable, so that field() reads the line being visited
        // while each() runs.
        for (line_ = 0; line_ < sets_.set(1).rows.size(); ++line_)
            each();
        line_ = outer;
    }
    ReportDataSets* dataSets() override { return &sets_; }
    int reads() const { return reads_; }

private:
    ReportDataSets sets_;
    int line_ = 0;
    // Mutable because field() is const and still has to count.
    mutable int reads_ = 0;
};

TEST(ReportExpressionTest, TextsExpandFieldsOperatorsFunctionsAndFormats) {
    BillScope scope(bill(4));
    // The columns are the text, the display format and the expected result. With amount 1234.5,
    // #,##0.00 gives 1,234.50 while 0.## drops the trailing zero and gives 1234.5. 7 div 2 is the
    // whole number 3, 7/2 is 3.5, and a closing bracket with no opening one stays plain text.
    const struct {
        const char* text;
        const char* format;
        const char* expanded;
    } cases[] = {
        {"单号：[frxDBDataset1.\"单据编号\"]", "", "单号：YS001"},
        {"[<frxDBDataset1.\"往来单位\">]", "", "华东公司"},
        {"[往来单位]", "", "华东公司"},
        {"[1+2*3]", "", "7"},
        {"[(1+2)*3]", "", "9"},
        {"[7 div 2] [7 mod 2] [7/2]", "", "3 1 3.5"},
        {"['a'+'b'+'c']", "", "abc"},
        {"['It''s']", "", "It's"},
        {"[IIF(2>1,'是','否')]", "", "是"},
        {"[IIF(1<>1 or 2<=1,'是','否')]", "", "否"},
        {"[SUM(<frxDBDataset2.\"金额\">)]", "", "6"},
        {"[SUM(frxDBDataset2.\"金额\" * frxDBDataset2.\"数量\")]", "0.00", "12.00"},
        {"[COUNT()]行", "", "4行"},
        {"第[Page#]页", "", "第3页"},
        {"[合计金额]", "#,##0.00", "1,234.50"},
        {"[合计金额]", "0.##", "1234.5"},
        {"[合计金额]", "%2.2f", "1234.50"},
        {"[-1234567.891]", "#,##0.00", "-1,234,567.89"},
        {"[记账日期]", "yyyy年mm月dd日", "2026年12月16日"},
        {"[AmtToCN(合计金额)]", "", "壹仟贰佰叁拾肆元伍角"},
        {"[amttonum(2, <frxDBDataset1.\"合计金额\">)]", "", "4"},
        {"[FormatFloat('0.0', 2)]", "", "2.0"},
        {"[Copy('ABCDE', 2, 3)][Length('中文')]", "", "BCD2"},
        {"无表达式 ] 文本", "", "无表达式 ] 文本"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExpandReportText(QString::fromUtf8(c.text), scope, QString::fromUtf8(c.format)),
                  QString::fromUtf8(c.expanded))
            << c.text;
}

// Each text breaks in its own way: an operand or bracket left out, two values with no operator, an
// unknown column or function, division by zero, text multiplied. AmtToCN without arguments throws
// std::invalid_argument when called directly, yet must come out of the expander as
// ReportExpressionError like the others.
TEST(ReportExpressionTest, BrokenExpressionsAreReportedNotGuessed) {
    BillScope scope(bill(1));
    for (const char* text : {"[1+]", "[(1+2]", "[1 2]", "[frxDBDataset1.\"无此列\"]",
                             "[NoSuchFunction(1)]", "[1/0]", "['a'*2]", "[AmtToCN()]"})
        EXPECT_THROW(ExpandReportText(QString::fromUtf8(text), scope), ReportExpressionError)
            << text;
}

// An aggregate inside an aggregate walks the bill's lines once for the whole expression, not once
// for every line the aggregate around it has reached: 24 SUMs nested over 3 lines read each
// line's amount once a level (3^24 times each otherwise), and give the same totals.
TEST(ReportExpressionTest, AggregatesInsideAggregatesWalkTheLinesOnceEach) {
    const QString amount = QStringLiteral("<frxDBDataset2.\"金额\">");
    QString nested = "SUM(" + amount + ")", chained = nested;
    double nestedTotal = 3 * 1.5, chainedTotal = 3 * 1.5;
    // The first SUM is already there, so 23 rounds make 24 levels. Summing a constant over 3 lines
    // triples it: nested goes 4.5, 13.5, 40.5, while chained adds the line's amount first and goes
    // 4.5, then 3 * (1.5 + 4.5) = 18.
    for (int level = 1; level < 24; ++level) {
        nested = "SUM(" + nested + ")";
        nestedTotal *= 3;
        chained = "SUM(" + amount + " + " + chained + ")";
        chainedTotal = 3 * (1.5 + chainedTotal);
    }
    // The reads prove how often the lines were walked. In the third case quantity and amount are
    // read 3 times each and COUNT reads no field, giving 6. In the last, the condition, the inner
    // SUM and the separate SUM after it take 3 each, giving 9, so equal SUMs standing side by side
    // are each walked.
    const struct {
        QString expression;
        double value;
        int reads;
    } cases[] = {
        {nested, nestedTotal, 3},
        {chained, chainedTotal, 3 * 24},
        {"SUM(<frxDBDataset2.\"数量\"> * SUM(" + amount + ") + COUNT())", 2 * 4.5 * 3 + 3 * 3, 6},
        {"SUM(IIF(" + amount + " > 1, SUM(" + amount + "), 0)) + SUM(" + amount + ")",
         3 * 4.5 + 4.5, 9},
    };
    for (const auto& c : cases) {
        // Only the first 120 characters are traced, since 24 nested levels make a long expression.
        SCOPED_TRACE(c.expression.left(120).toStdString());
        // A new scope for each case starts its read count at zero.
        BillScope scope(bill(3));
        QVariant value;
        // A throw from the read limit is reported here and the remaining cases still run.
        EXPECT_NO_THROW(value = EvaluateReportExpression(c.expression, scope));
        EXPECT_DOUBLE_EQ(value.toDouble(), c.value);
        EXPECT_EQ(scope.reads(), c.reads);
    }
}

/// A4 with 10 mm margins: 1122.5 px tall, 1047 px between the margins.
ReportTemplate billTemplate() {
    ReportTemplate t;
    t.bands = {
        band(ReportBandKind::ReportTitle, 40, {memo("Title", "[单据编号]")}),
        band(ReportBandKind::PageHeader, 20, {memo("Header", "编号 金额")}),
        band(ReportBandKind::MasterData, 20, {memo("Partner", "[往来单位]")}),
        band(ReportBandKind::DetailData, 20, {memo("Line", "[Line#]:[<frxDBDataset2.\"金额\">]")}),
        band(ReportBandKind::ReportSummary, 20, {memo("Total", "[SUM(<frxDBDataset2.\"金额\">)]")}),
        band(ReportBandKind::PageFooter, 20, {memo("Footer", "第[Page#]页/共[TotalPages#]页")}),
    };
    return t;
}

// A band printed for many rows puts many items of one name on a page, so the result has one text
// per printed item, in the order of the page's items, and is empty when there is none.
QStringList texts(const PreparedPage& page, const QString& name) {
    QStringList found;
    for (const ReportObject& item : page.items)
        if (item.name == name)
            found.append(item.text);
    return found;
}

TEST(ReportEngineTest, LinesOverflowWithHeaderAndFooterOnEveryPage) {
    // Page 1 has room for (1047 - 40 - 20 - 20 - 20) / 20 = 47 lines, and a later page for at most
    // (1047 - 20 - 20) / 20 = 50. After two pages at most 97 of the 120 lines are printed, so a
    // third is needed.
    ReportDataSets data = bill(120);
    PreparedReport prepared;
    PrepareReport(billTemplate(), data, prepared);
    // Page 1: title 40 + header 20 + master 20, then lines of 20 above the footer.
    ASSERT_EQ(prepared.pages.size(), 3);
    // The bottom margin's edge: 1122.5 - 37.8 = 1084.7 pixels from the top of the paper.
    const double bottom = 297 * 96 / 25.4 - 10 * 96 / 25.4;
    int lines = 0;
    for (int p = 0; p < prepared.pages.size(); ++p) {
        const PreparedPage& page = prepared.pages.at(p);
        EXPECT_EQ(texts(page, "Header").size(), 1);
        // Page 1 must already state the total of 3, which depends on the pages laid out after it.
        EXPECT_EQ(texts(page, "Footer"), QStringList{QStringLiteral("第%1页/共3页").arg(p + 1)});
        for (const ReportObject& item : page.items) {
            EXPECT_LE(item.geometry.top() + 20, bottom + 0.01) << item.name.toStdString();
            if (item.name == "Line")
                ++lines;
        }
    }
    // Together with the first and last line texts, the count shows that no line is lost or doubled
    // at a page break.
    EXPECT_EQ(lines, 120);
    EXPECT_EQ(texts(prepared.pages.at(0), "Title"), QStringList{"YS001"});
    EXPECT_TRUE(texts(prepared.pages.at(1), "Title").isEmpty());
    EXPECT_EQ(texts(prepared.pages.at(0), "Line").first(), "1:1.5");
    EXPECT_EQ(texts(prepared.pages.last(), "Line").last(), "120:1.5");
    EXPECT_EQ(texts(prepared.pages.last(), "Total"), QStringList{"180"});
}

TEST(ReportEngineTest, PreparingAgainReplacesAndAppendingFollows) {
    const ReportTemplate t = billTemplate();
    PreparedReport prepared;
    ReportDataSets first = bill(2, "A1");
    PrepareReport(t, first, prepared);
    // Without the last argument the report's pages are replaced, so the same bill prepared twice
    // still has one page.
    PrepareReport(t, first, prepared);
    ASSERT_EQ(prepared.pages.size(), 1);
    ReportDataSets second = bill(2, "B2");
    // True appends. The footer expected below shows that numbering and total run over both bills,
    // not over the second alone.
    PrepareReport(t, second, prepared, true);
    ASSERT_EQ(prepared.pages.size(), 2);
    EXPECT_EQ(texts(prepared.pages.at(1), "Title"), QStringList{"B2"});
    EXPECT_EQ(texts(prepared.pages.at(1), "Footer"), QStringList{"第2页/共2页"});

    // A failing template leaves what was prepared.
    ReportTemplate broken = t;
    // The copy is changed, so t stays whole. The unknown column makes the preparation throw, and
    // the two pages made before must survive it.
    broken.findObject("Partner")->text = "[无此列]";
    EXPECT_THROW(PrepareReport(broken, second, prepared, true), ReportExpressionError);
    EXPECT_EQ(prepared.pages.size(), 2);
}

TEST(ReportEngineTest, LinkedLinesFollowTheirBillAndOnStartSorts) {
    ReportTemplate t = billTemplate();
    t.onStart = {"DefineDataSort(1, '编号:D')"};
    for (ReportBand& b : t.bands)
        if (b.kind == ReportBandKind::DetailData) {
            // A line belongs to the master row whose 单据编号 equals its 单号; the two columns may have
            // different names.
            b.masterKey = "单据编号";
            b.detailKey = "单号";
        }
    ReportDataSets data;
    data.set(0).fields = {"单据编号", "往来单位"};
    data.set(0).rows = {{"A", "甲"}, {"B", "乙"}};
    data.set(1).fields = {"单号", "编号", "金额"};
    data.set(1).rows = {{"A", 1, 1}, {"B", 2, 2}, {"A", 3, 3}};
    PreparedReport prepared;
    PrepareReport(t, data, prepared);
    ASSERT_EQ(prepared.pages.size(), 1);
    EXPECT_EQ(texts(prepared.pages.at(0), "Partner"), (QStringList{"甲", "乙"}));
    EXPECT_EQ(texts(prepared.pages.at(0), "Line"), (QStringList{"1:3", "2:1", "1:2"}));
}

TEST(ReportEngineTest, NoBillGivesTheHeaderAlone) {
    // Neither set has a row here, yet the title's [单据编号] must not make the preparation throw.
    ReportDataSets data = bill(0);
    data.set(0).rows.clear();
    PreparedReport prepared;
    PrepareReport(billTemplate(), data, prepared);
    ASSERT_EQ(prepared.pages.size(), 1);
    EXPECT_EQ(texts(prepared.pages.at(0), "Header").size(), 1);
    EXPECT_TRUE(texts(prepared.pages.at(0), "Partner").isEmpty());
}

// A growing band is as tall as the text of its tallest wrapped memo needs at its width; the
// objects that reach its foot (a cell beside it, a line) grow with it, one that does not keeps
// its place and size, the next row follows directly below, and a row that would cross the page
// footer goes whole onto the next page. Without growing the band keeps its height.
TEST(ReportEngineTest, AGrowingBandTakesItsTallestTextAndARowThatNoLongerFitsMovesWhole) {
    ReportObject name = memo("Name", "[名称]");
    name.geometry = QRectF(0, 0, 100, 20);
    name.wordWrap = true;
    ReportObject qty = memo("Qty", "[数量]");
    qty.geometry = QRectF(100, 0, 50, 20);
    ReportObject mark = memo("Mark", "*");
    // The mark ends at 8 in a band of 20, so it does not reach the foot and must not grow.
    mark.geometry = QRectF(150, 0, 10, 8);
    ReportObject line;
    line.kind = ReportObjectKind::Line;
    line.name = "Rule";
    line.geometry = QRectF(160, 0, 0, 20);
    ReportTemplate t;
    t.bands = {band(ReportBandKind::DetailData, 20, {name, qty, mark, line}),
               band(ReportBandKind::PageFooter, 30, {memo("Footer", "[Page#]")})};
    t.bands[0].stretch = true;
    const QString longName = QString(QStringLiteral("DN20×2.3mm S4 (GB/T 18742.2) 4m/根 白色 ")).repeated(4);
    ReportDataSets data;
    data.set(0).fields = {"单据编号"};
    data.set(0).rows = {{"YS001"}};
    data.set(1).fields = {"名称", "数量"};
    for (int i = 0; i < 30; ++i)
        data.set(1).rows.append({i % 3 == 1 ? longName : QStringLiteral("短"), i});
    PreparedReport prepared;
    PrepareReport(t, data, prepared);
    ASSERT_GT(prepared.pages.size(), 1);
    // The top edge of the page footer: the bottom margin's edge less the footer band's 30 pixels.
    const double footer = 297 * 96 / 25.4 - 10 * 96 / 25.4 - 30;
    int rows = 0;
    for (const PreparedPage& page : prepared.pages) {
        // Grouping by name keeps row order, so entry r of each list belongs to the same printed
        // row.
        QMap<QString, QVector<QRectF>> boxes;
        for (const ReportObject& item : page.items)
            boxes[item.name].append(item.geometry);
        const QVector<QRectF>& names = boxes.value("Name");
        for (int r = 0; r < names.size(); ++r, ++rows) {
            SCOPED_TRACE(rows);
            // The row counter runs on across pages, so it still matches the data, where rows 1, 4,
            // 7 and so on have the long name.
            const bool wrapped = rows % 3 == 1;
            EXPECT_EQ(names.at(r).height() > 40, wrapped) << names.at(r).height();
            // The quantity's box is the name's moved right by 100 and narrowed from 100 to 50,
            // with the same top and height.
            EXPECT_EQ(boxes.value("Qty").at(r), names.at(r).translated(100, 0).adjusted(0, 0, -50, 0));
            EXPECT_EQ(boxes.value("Rule").at(r).height(), names.at(r).height());
            EXPECT_EQ(boxes.value("Mark").at(r).height(), 8);
            EXPECT_LE(names.at(r).bottom(), footer + 0.01);
            if (r > 0) {
                // Rows touch exactly; a gap or overlap would show that the next row was placed by
                // the band's design height instead of its grown one.
                EXPECT_EQ(names.at(r).top(), names.at(r - 1).bottom());
            }
        }
    }
    EXPECT_EQ(rows, 30);

    // The second preparation replaces the first. Page 1 includes the long name of row 1, which
    // must now stay 20 high.
    t.bands[0].stretch = false;
    PrepareReport(t, data, prepared);
    for (const ReportObject& item : prepared.pages.at(0).items)
        if (item.name == u"Name") {
            EXPECT_EQ(item.geometry.height(), 20);
        }
}

// A growing row taller than a page's room is cut where its texts' lines end, each text going on
// at the top of the next page, however its cells' texts differ in length; on a paper too low
// for one of its lines it prints as it is, once, and the preparation ends.
TEST(ReportEngineTest, ARowTallerThanAPageGoesOnWhereItsTextsLinesEnd) {
    const auto words = [](const QString& stem, int count) {
        QStringList all;
        for (int i = 1; i <= count; ++i)
            all << stem + QString::number(i);
        return all.join(u' ');
    };
    ReportObject left = memo("Left", "[名称]");
    left.geometry = QRectF(0, 0, 100, 20);
    left.wordWrap = true;
    left.frame = "ltrb";
    ReportObject right = left;
    right.name = "Right";
    right.text = "[说明]";
    right.geometry = QRectF(100, 0, 60, 20);
    // A larger face than the left cell's gives the lines another height, so the two texts do not
    // end their lines at the same places.
    right.fontSize = 12;
    ReportObject code = memo("Code", "[编号]");
    code.geometry = QRectF(160, 0, 40, 20);
    code.frame = "ltrb";
    ReportTemplate t;
    t.bands = {band(ReportBandKind::DetailData, 20, {left, right, code}),
               band(ReportBandKind::PageFooter, 30, {memo("Footer", "[Page#]")})};
    t.bands[0].stretch = true;
    // On the 24 mm paper only 15 pixels lie between the margins, less than the 30 pixel footer, so
    // no cut could ever make room. The one expected page shows that the engine does not keep
    // adding pages.
    const struct {
        const char* what;
        double paperMm;
        QString left, right;
        int pages;
    } cases[] = {
        {"two texts over four pages", 297, words("甲", 300), words("乙", 200), 4},
        {"the shorter ending on the first page", 297, words("甲", 300), words("乙", 3), 2},
        {"a paper too low for a line", 24, words("甲", 30), words("乙", 3), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        t.page.heightMm = c.paperMm;
        ReportDataSets data;
        data.set(0).fields = {"单据编号"};
        data.set(0).rows = {{"YS001"}};
        data.set(1).fields = {"名称", "说明", "编号"};
        data.set(1).rows = {{c.left, c.right, "P01"}};
        PreparedReport prepared;
        PrepareReport(t, data, prepared);
        ASSERT_EQ(prepared.pages.size(), c.pages) << "pages";
        const double footer = c.paperMm * 96 / 25.4 - 10 * 96 / 25.4 - 30;
        QMap<QString, QString> printed;
        for (const PreparedPage& page : prepared.pages) {
            QMap<QString, QRectF> boxes;
            for (const ReportObject& item : page.items) {
                // Joining the parts page by page must give back the whole text, spaces at the cuts
                // included. The code prints in the first part alone, so it joins to a single P01.
                printed[item.name] += item.text;
                boxes[item.name] = item.geometry;
                // The low paper is left out, as its row cannot stay above the footer.
                if (c.pages > 1 && item.name != u"Footer") {
                    EXPECT_LE(item.geometry.bottom(), footer + 0.01) << item.name.toStdString();
                }
            }
            // The cells of a part share its height.
            EXPECT_EQ(boxes.value("Code").height(), boxes.value("Left").height());
        }
        EXPECT_EQ(printed.value("Left"), c.left);
        EXPECT_EQ(printed.value("Right"), c.right);
        EXPECT_EQ(printed.value("Code"), "P01");
    }
}

// A text of many lines cut at a page's end goes on with its next line: the line break that
// ended the part above is not printed again as an empty first line of the part below, whatever
// its line breaks and its memo's look (a plain one; the bill template's framed 名称 centred
// in its box, between rows of one line).
TEST(ReportEngineTest, AContinuedRowsNextPartStartsWithItsNextLine) {
    ReportObject plain = memo("Name", "[名称]");
    plain.wordWrap = true;
    ReportObject bill = plain;
    bill.geometry = QRectF(60, 0, 122, 22);
    bill.fontSize = 9;
    bill.verticalAlign = "middle";
    bill.frame = "ltrb";
    QStringList lines;
    for (int i = 1; i <= 150; ++i)
        lines << QStringLiteral("第%1行").arg(i);
    // CR LF is tried as well because a cut between its two characters would start the next part
    // with a stray line feed.
    for (const ReportObject& name : {plain, bill})
        for (const QString& lineBreak : {QStringLiteral("\n"), QStringLiteral("\r\n")}) {
            SCOPED_TRACE((name.frame.isEmpty() ? "plain, " : "framed, ") +
                         QString(lineBreak.size() == 1 ? "LF" : "CR LF").toStdString());
            ReportTemplate t;
            // The band is as high as the memo's box, so the box reaches the band's foot and grows
            // with it.
            t.bands = {band(ReportBandKind::DetailData, name.geometry.height(), {name}),
                       band(ReportBandKind::PageFooter, 30, {memo("Footer", "[Page#]")})};
            t.bands[0].stretch = true;
            ReportDataSets data;
            data.set(0).fields = {"单据编号"};
            data.set(0).rows = {{"YS001"}};
            data.set(1).fields = {"名称"};
            data.set(1).rows = {{"短"}, {lines.join(lineBreak)}, {"短"}};
            PreparedReport prepared;
            PrepareReport(t, data, prepared);
            ASSERT_GT(prepared.pages.size(), 2);
            QStringList printed;
            for (const PreparedPage& page : prepared.pages)
                for (const ReportObject& item : page.items)
                    if (item.name == u"Name" && item.text != u"短") {
                        QStringList partLines = item.text.split(lineBreak);
                        // The number of lines printed so far is also the index of the line due
                        // next, so printed is extended only after this check.
                        EXPECT_EQ(partLines.first(), lines.value(int(printed.size())))
                            << "part after line " << printed.size();
                        // A part's last line break ends the part: no empty line follows it.
                        if (partLines.last().isEmpty())
                            partLines.removeLast();
                        printed += partLines;
                    }
            EXPECT_EQ(printed, lines);
        }
}

TEST(ReportTemplateTest, FilesKeepEveryPropertyAndRefuseWhatIsNotATemplate) {
    ReportTemplate t = billTemplate();
    t.page = {
        .widthMm = 241, .heightMm = 139.7, .landscape = true, .leftMm = 5, .printerName = "PDF"};
    t.onStart = {"DefineDataSort(0,'单据编号')"};
    // The reference points into the first band's object list, so every change through it comes
    // before the append below, which may move the objects.
    ReportObject& title = *t.findObject("Title");
    title.bold = true;
    title.horizontalAlign = "center";
    title.frame = "ltrb";
    title.wordWrap = true;
    title.visible = false;
    title.displayFormat = "#,##0.00";
    title.text = "<&>\"'[单据编号]";
    ReportObject line;
    line.kind = ReportObjectKind::Line;
    line.geometry = QRectF(0, 10, 300, 0);
    line.lineWidth = 2;
    t.bands[0].objects.append(line);
    t.bands[1].stretch = true;

    const ReportTemplate back = ParseReportTemplate(SerializeReportTemplate(t));
    EXPECT_TRUE(back.bands.at(1).stretch);
    EXPECT_FALSE(back.bands.at(0).stretch);
    // Comparing the two texts covers every property that is written. One the writer left out would
    // be absent from both, which is why some values are also checked directly.
    EXPECT_EQ(SerializeReportTemplate(back), SerializeReportTemplate(t));
    EXPECT_TRUE(back.page.landscape);
    EXPECT_EQ(back.page.printerName, "PDF");
    EXPECT_EQ(back.bands.at(0).objects.at(0).text, "<&>\"'[单据编号]");
    EXPECT_FALSE(back.bands.at(0).objects.at(0).visible);

    // An empty text, another root element, an unknown band kind, a width that is no number and a
    // text that breaks off must each be refused.
    for (const char* bad : {"", "<html/>", "<report><band kind=\"Nope\"/></report>",
                            "<report><page width=\"x\"/></report>", "<report><band kind="})
        EXPECT_THROW(ParseReportTemplate(bad), std::runtime_error) << bad;
}

} // namespace
} // namespace arap
