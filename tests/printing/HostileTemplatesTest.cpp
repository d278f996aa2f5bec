// Templates and expressions as a damaged file or a hostile backup brings them: each is refused
// with its reason, in Chinese, and none crashes, hangs or takes the memory.
#include "printing/ReportData.h"
#include "printing/ReportEngine.h"
#include "printing/ReportExpression.h"
#include "printing/ReportOutput.h"
#include "printing/ReportTemplate.h"
#include "tests/support/Mutations.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace arap {
namespace {

QByteArray readHostileFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

/// The factory's templates, as every program folder gets them.
QStringList factoryTemplates() {
    const QDir folder(QStringLiteral(ARAP_TEST_DATA_DIR "/../../factory/files/Print_bak"));
    QStringList paths;
    for (const QString& name : folder.entryList({QStringLiteral("*.fr3")}, QDir::Files))
        paths << folder.filePath(name);
    return paths;
}

QString corpusFile(const QString& name) {
    return QStringLiteral(ARAP_TEST_DATA_DIR "/corpus/") + name;
}

/// A scope where every field is 1 and no variable is set: for expressions outside a report.
class OnesScope : public ReportExpressionScope {
public:
    QVariant field(const QString&, const QString&) const override { return 1.0; }
    QVariant variable(const QString&) const override { return {}; }
    void forEachLine(const std::function<void()>& each) override { each(); }
    ReportDataSets* dataSets() override { return nullptr; }
};

/// The text of what `work` throws (empty when it throws nothing).
template <typename Work> QString refusalOf(const Work& work) {
    try {
        work();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

/// A bill for any template: every column its memos name, in both sets, one master row and two
/// lines.
ReportDataSets billFor(const QByteArray& xml) {
    ReportDataSets sets;
    static const QRegularExpression reference(QStringLiteral(
        "frxDBDataset([12])\\.&quot;([^&]+)&quot;|frxDBDataset([12])\\.\"([^\"]+)\""));
    for (auto it = reference.globalMatch(QString::fromUtf8(xml)); it.hasNext();) {
        const auto m = it.next();
        const int set = (m.captured(1) + m.captured(3)).toInt() - 1;
        const QString field = m.captured(2) + m.captured(4);
        if (set >= 0 && set <= 1 && !sets.set(set).fields.contains(field))
            sets.set(set).fields << field;
    }
    for (int s = 0; s < 2; ++s)
        for (int row = 0; row < (s == 0 ? 1 : 2); ++row)
            sets.set(s).rows.append(QVector<QVariant>(sets.set(s).fields.size(), 12.5));
    return sets;
}

// Nesting past the bound, however it nests, is refused with the bound named; the stack of a
// thread that prints holds the deepest that is read. The reading runs on a thread of a quarter
// of the usual stack: a bound that held only on the main thread's, or not under
// AddressSanitizer's larger frames, would crash it.
TEST(HostileExpressionTest, NestingPastTheBoundIsRefusedWithTheBoundNamed) {
    const struct {
        const char* what;
        QString expression;
        bool refused;
    } cases[] = {
        {"6,000 brackets", QString(6000, u'(') + '1' + QString(6000, u')'), true},
        {"6,000 brackets never closed", QString(6000, u'('), true},
        {"100,000 minus signs", QString(100000, u'-') + '1', true},
        {"100,000 plus signs", QString(100000, u'+') + '1', true},
        {"10,000 nots", QStringLiteral("not ").repeated(10000) + '1', true},
        {"10,000 Abs( calls", QStringLiteral("Abs(").repeated(10000) + '1' + QString(10000, u')'),
         true},
        {"101 brackets", QString(101, u'(') + '1' + QString(101, u')'), true},
        {"100 brackets", QString(100, u'(') + '1' + QString(100, u')'), false},
        {"100 levels of signs, nots, calls and brackets",
         QStringLiteral("-(not Abs(").repeated(25) + '1' + QStringLiteral("))").repeated(25),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString evaluated = QStringLiteral("not run");
        QString checked = QStringLiteral("not run");
        QThread* reader = QThread::create([&] {
            OnesScope scope;
            evaluated = refusalOf([&] { EvaluateReportExpression(c.expression, scope); });
            checked = refusalOf([&] { CheckReportExpression(c.expression); });
        });
        reader->setStackSize(2 << 20);
        reader->start();
        ASSERT_TRUE(reader->wait());
        delete reader;
        const QString bound = QStringLiteral("嵌套超过100层（括号、正负号、not或函数调用）");
        if (c.refused) {
            EXPECT_TRUE(evaluated.startsWith(QStringLiteral("表达式错误 [")) &&
                        evaluated.endsWith(bound))
                << evaluated.left(200).toStdString();
            EXPECT_EQ(checked, evaluated);
            // The refusal quotes the start of the expression, not all of it.
            EXPECT_LT(evaluated.size(), 200);
        } else {
            EXPECT_EQ(evaluated, QString());
            EXPECT_EQ(checked, QString());
        }
    }
}

// A number a function takes as a whole one is refused when no int holds it; within its range
// the function works as before.
TEST(HostileExpressionTest, WholeNumberArgumentsOutOfRangeAreRefusedWithTheirRange) {
    OnesScope scope;
    // The expressions write no exponents: a large number is written out.
    const auto ones = [](int zeros) { return '1' + QString(zeros, u'0'); };
    const QString inf = ones(308) + QStringLiteral(" * 10");
    const struct {
        QString expression;
        QString outcome; ///< the value, or "!" and the end of the refusal
    } cases[] = {
        {"Copy('abc', -2147483648, 2)",
         "!函数COPY的第2个参数“-2147483648”不在-1000000000到1000000000之间"},
        {"Copy('abc', " + ones(10) + ", 2)",
         "!函数COPY的第2个参数“10000000000”不在-1000000000到1000000000之间"},
        {"Copy('abc', 1, " + ones(300) + ")",
         "!函数COPY的第3个参数“1e+300”不在-1000000000到1000000000之间"},
        {"Copy('abc', 1, " + inf + ")", "!函数COPY的第3个参数“inf”不在-1000000000到1000000000之间"},
        {"Copy('abc', (" + inf + ") - (" + inf + "), 1)",
         "!函数COPY的第2个参数“nan”不在-1000000000到1000000000之间"},
        {"IntToStr(" + ones(19) + ")",
         "!函数INTTOSTR的第1个参数“1e+19”不在-9200000000000000000到9200000000000000000之间"},
        {"Round(2.5, " + ones(300) + ")",
         "!函数ROUND的第2个参数“1e+300”不在-1000000000到1000000000之间"},
        {"AmtToNum(" + ones(300) + ", 12.5)",
         "!函数AMTTONUM的第1个参数“1e+300”不在-1000000000到1000000000之间"},
        {"DefineDataSort(" + inf + ", 'a')",
         "!函数DEFINEDATASORT的第1个参数“inf”不在-1000000000到1000000000之间"},
        {"Copy('abcdef', 2, 3)", "bcd"},
        {"Copy('abc', 0, 2)", "a"},
        {"Copy('abc', 5, 1000000000)", ""},
        {"IntToStr(123456789012)", "123456789012"},
        {"AmtToNum(2, 12.5)", "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression.left(60).toStdString());
        QString outcome;
        try {
            outcome = EvaluateReportExpression(c.expression, scope).toString();
        } catch (const ReportExpressionError& e) {
            outcome = '!' + QString::fromUtf8(e.what()).section(QStringLiteral("："), 1);
        }
        EXPECT_EQ(outcome, c.outcome);
    }
    // A "%N.Df" display format of more decimals than a double holds.
    EXPECT_EQ(refusalOf([] { FormatReportValue(1.5, QStringLiteral("%0.999999999f")); }),
              QStringLiteral("显示格式“%0.999999999f”的小数位数超过30位"));
    EXPECT_EQ(FormatReportValue(1.5, QStringLiteral("%0.3f")), QStringLiteral("1.500"));
}

// A number of a template that no page can be drawn with is refused as the template is read,
// naming the attribute, what it held and its range.
TEST(HostileTemplateTest, NumbersNotFiniteOrOutOfRangeAreRefusedAsTheTemplateLoads) {
    const auto page = [](const QString& attributes) {
        return QStringLiteral("<report><page %1/></report>").arg(attributes).toUtf8();
    };
    const auto band = [](const QString& attributes, const QString& object = {}) {
        return QStringLiteral("<report><band kind=\"MasterData\" %1>%2</band></report>")
            .arg(attributes, object)
            .toUtf8();
    };
    const auto memo = [&](const QString& attributes) {
        return band(QStringLiteral("height=\"20\""),
                    QStringLiteral("<memo name=\"m\" %1>[1]</memo>").arg(attributes));
    };
    const struct {
        QByteArray xml;
        QString refusal;
    } cases[] = {
        {page("width=\"nan\""), "页面设置（第1行）的属性width的值“nan”不在1到5000之间"},
        {page("width=\"inf\""), "页面设置（第1行）的属性width的值“inf”不在1到5000之间"},
        {page("height=\"0\""), "页面设置（第1行）的属性height的值“0”不在1到5000之间"},
        {page("height=\"-297\""), "页面设置（第1行）的属性height的值“-297”不在1到5000之间"},
        {page("left=\"1e308\""), "页面设置（第1行）的属性left的值“1e308”不在0到5000之间"},
        {page("bottom=\"-1\""), "页面设置（第1行）的属性bottom的值“-1”不在0到5000之间"},
        {band("height=\"nan\""), "第1个报表区“MasterData”（第1行）的属性height的值“nan”不在0到100000之间"},
        {band("height=\"1e17\""), "第1个报表区“MasterData”（第1行）的属性height的值“1e17”不在0到100000之间"},
        {memo("x=\"2147483648\""), "第1个报表区“MasterData”的第1个对象memo“m”（第1行）的属性x的值“2147483648”不在-100000到100000之间"},
        {memo("y=\"-inf\""), "第1个报表区“MasterData”的第1个对象memo“m”（第1行）的属性y的值“-inf”不在-100000到100000之间"},
        {memo("width=\"1e308\""), "第1个报表区“MasterData”的第1个对象memo“m”（第1行）的属性width的值“1e308”不在-100000到100000之间"},
        {memo("size=\"0\""), "第1个报表区“MasterData”的第1个对象memo“m”（第1行）的属性size的值“0”不在1到1000之间"},
        {memo("size=\"nan\""), "第1个报表区“MasterData”的第1个对象memo“m”（第1行）的属性size的值“nan”不在1到1000之间"},
        {memo("linewidth=\"1e10\""), "第1个报表区“MasterData”的第1个对象memo“m”（第1行）的属性linewidth的值“1e10”不在0到1000之间"},
        {page("width=\"5000\" height=\"1\" left=\"0\""), ""},
        {memo("x=\"-100000\" width=\"-20\" size=\"1000\" linewidth=\"0\""), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml.toStdString());
        EXPECT_EQ(refusalOf([&] { ParseReportTemplate(c.xml); }), c.refusal);
    }
    // The factory's templates are inside every range, and their expressions read.
    for (const QString& path : factoryTemplates()) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(refusalOf([&] { CheckReportExpressions(LoadReportTemplate(path)); }), "");
    }
    ASSERT_EQ(factoryTemplates().size(), 4);
    // A file larger than any template is refused before it is read.
    QTemporaryDir scratch;
    QFile huge(scratch.filePath("huge.fr3"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    ASSERT_TRUE(huge.resize((qint64(64) << 20) + 1));
    huge.close();
    EXPECT_EQ(refusalOf([&] { LoadReportTemplate(huge.fileName()); }),
              QStringLiteral("报表模板文件超过64 MB"));
}

// A refusal of a template says where in it: the page, or the band and the object by their
// order, kind and name, and the line; a fault of the XML its kind in Chinese, Qt's own words
// only where they tell more (which tag), never Qt's English alone.
TEST(HostileTemplateTest, RefusalsNameTheObjectAndTheLine) {
    const QByteArray head = "<?xml version=\"1.0\"?>\n<report>\n"
                            "<band kind=\"ReportTitle\" name=\"标题\" height=\"30\">\n"
                            "<memo name=\"Title\">[1]</memo>\n</band>\n";
    const struct {
        QByteArray xml;
        const char* refusal;
    } cases[] = {
        {head + "<band kind=\"MasterData\" name=\"明细\" height=\"20\">\n<memo name=\"a\"/>\n"
                "<line height=\"高\"/>\n</band>\n</report>",
         "第2个报表区“明细”的第2个对象line（第8行）的属性height的值“高”不是数字"},
        {head + "<band kind=\"MasterData\" height=\"20\">\n<memo name=\"Memo3\" x=\"1\" "
                "width=\"12px\"/>\n</band>\n</report>",
         "第2个报表区“MasterData”的第1个对象memo“Memo3”（第7行）的属性width的值“12px”不是数字"},
        {head + "<band kind=\"MasterData\" height=\"十\"/>\n</report>",
         "第2个报表区“MasterData”（第6行）的属性height的值“十”不是数字"},
        {head + "<page width=\"A4\"/>\n</report>", "页面设置（第6行）的属性width的值“A4”不是数字"},
        {head + "<band kind=\"Footer\" name=\"脚\" height=\"20\"/>\n</report>",
         "第2个报表区“脚”（第6行）的类型“Footer”未知"},
        {head + "<band kind=\"MasterData\" height=\"20\">\n<memo/>\n<shape name=\"s\"/>\n"
                "</band>\n</report>",
         "第2个报表区“MasterData”的第2个对象shape“s”（第8行）不是已知的报表对象"},
        {head + "<band kind=\"MasterData\" height=\"20\">\n<memo name=\"a\">x\xff\xfey</memo>\n"
                "</band>\n</report>",
         "报表模板文件已损坏：文字的编码有误（第7行第17列）"},
        {head + "<band kind=\"MasterData\" height=\"20\">\n<memo name=\"a\">x</line>\n"
                "</band>\n</report>",
         "报表模板文件已损坏：格式不对（Opening and ending tag mismatch.）（第7行第23列）"},
        {head + "<band kind=\"MasterData\" height=\"20\">\n<memo name=\"a\">x",
         "报表模板文件已损坏：内容不完整（第7行第16列）"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml.toStdString());
        EXPECT_EQ(refusalOf([&] { ParseReportTemplate(c.xml); }), QString::fromUtf8(c.refusal));
    }
}

// The corpus: small templates a hostile or damaged file brings, each refused with its reason at
// the step that finds it (reading the file, or reading its expressions as a restore does before
// it puts a template into Print), never at the print.
TEST(HostileTemplateTest, EveryFileOfTheCorpusIsRefusedWithItsReason) {
    const struct {
        const char* file;
        QString refusal;
    } cases[] = {
        {"nested-brackets.fr3", "报表区MasterData的对象Deep：表达式错误 [" + QString(80, u'(') +
                                    "…]：嵌套超过100层（括号、正负号、not或函数调用）"},
        {"minus-signs.fr3", "嵌套超过100层（括号、正负号、not或函数调用）"},
        {"nested-abs.fr3", "嵌套超过100层（括号、正负号、not或函数调用）"},
        {"nested-onstart.fr3", "开始时运行的表达式：表达式错误"},
        {"nan-page-width.fr3", "的属性width的值“nan”不在1到5000之间"},
        {"huge-margins.fr3", "的属性left的值“1e308”不在0到5000之间"},
        {"nan-band-height.fr3", "的属性height的值“nan”不在0到100000之间"},
        {"cut-short.fr3", "报表模板文件已损坏：内容不完整"},
        {"not-a-template.fr3", "不是报表模板文件"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QString refusal =
            refusalOf([&] { CheckReportExpressions(LoadReportTemplate(corpusFile(c.file))); });
        EXPECT_TRUE(refusal.contains(c.refusal)) << refusal.toStdString();
        // Read by hand, it prints nothing: the print refuses it the same way.
        if (refusal.contains(QStringLiteral("表达式"))) {
            const ReportTemplate read = LoadReportTemplate(corpusFile(c.file));
            ReportDataSets data = billFor(readHostileFile(corpusFile(c.file)));
            PreparedReport prepared;
            EXPECT_TRUE(refusalOf([&] {
                            PrepareReport(read, data, prepared);
                        }).contains(QStringLiteral("嵌套超过100层")));
        }
    }
}

// A template whose work would grow past its bytes is read and prints, at the cost of its bytes:
// 24 SUMs nested over a bill of 3 lines (each walked the lines again for every line of the one
// around it: 3^24 walks, a print that never ended) give their total at once.
TEST(HostileTemplateTest, NestedAggregatesOfTheCorpusPrintAtTheCostOfTheirBytes) {
    const ReportTemplate read = LoadReportTemplate(corpusFile(QStringLiteral("nested-sums.fr3")));
    EXPECT_EQ(refusalOf([&] { CheckReportExpressions(read); }), QString());
    ReportDataSets data;
    data.set(0).fields = {QStringLiteral("单据编号")};
    data.set(0).rows = {{QStringLiteral("YS001")}};
    data.set(1).fields = {QStringLiteral("金额")};
    data.set(1).rows = {{1.5}, {1.5}, {1.5}};
    PreparedReport prepared;
    PrepareReport(read, data, prepared);
    ASSERT_EQ(prepared.pages.size(), 1);
    QStringList totals;
    for (const ReportObject& item : prepared.pages.first().items)
        if (item.name == u"Total")
            totals << item.text;
    // 1.5 × 3^24.
    EXPECT_EQ(totals, QStringList{QStringLiteral("423644304721.5")});
}

// Thousands of damaged copies of the factory's templates: each is refused or read, its
// expressions checked, prepared over a bill and (one in ten) drawn; none crashes, hangs or takes
// more than a bound of memory, and a copy cut short of its end is never read as whole.
TEST(HostileTemplateTest, DamagedCopiesOfTheFactoryTemplatesAreRefusedOrReadSafely) {
    constexpr int kCopiesEach = 750;
    constexpr qint64 kMemoryBound = qint64(512) << 20;
    const QStringList originals = factoryTemplates();
    ASSERT_EQ(originals.size(), 4);
    QImage page(QSize(400, 560), QImage::Format_RGB32);
    const auto draw = [&page](const ReportTemplate& t, ReportDataSets& data) {
        PreparedReport prepared;
        PrepareReport(t, data, prepared);
        if (prepared.pages.isEmpty())
            return false;
        page.fill(Qt::white);
        QPainter painter(&page);
        painter.scale(0.5, 0.5);
        PaintReportPage(painter, prepared, prepared.pages.first());
        return true;
    };
    // The faces the pages use are loaded once, before the memory is weighed: a face of CJK
    // glyphs a damaged font name falls back to maps a hundred megabytes, once for the process.
    for (const QString& path : originals) {
        ReportDataSets data = billFor(readHostileFile(path));
        draw(LoadReportTemplate(path), data);
        for (const char* face : {"SimHei", "Noto Sans", "x"}) {
            ReportTemplate t = LoadReportTemplate(path);
            for (ReportBand& band : t.bands)
                for (ReportObject& object : band.objects)
                    object.fontFamily = QLatin1String(face);
            draw(t, data);
        }
    }
    test::ResetPeakResident();
    const qint64 before = test::PeakResidentBytes();
    int read = 0, refused = 0, drawn = 0;
    test::CpuBound cpu;
    for (int f = 0; f < originals.size(); ++f) {
        const QByteArray original = readHostileFile(originals.at(f));
        const qsizetype end = original.indexOf("</report>");
        ASSERT_GT(end, 0);
        const test::Mutator mutate(original, 1320u + std::uint32_t(f));
        for (int n = 0; n < kCopiesEach; ++n) {
            const test::Mutant m = mutate(n);
            const QString input = QStringLiteral("%1 copy %2: %3")
                                      .arg(QFileInfo(originals.at(f)).fileName())
                                      .arg(n)
                                      .arg(m.how);
            SCOPED_TRACE(input.toStdString());
            cpu.begin(input);
            try {
                const ReportTemplate t = ParseReportTemplate(m.bytes);
                CheckReportExpressions(t);
                ++read;
                if (m.how.startsWith(QStringLiteral("cut at "))) {
                    EXPECT_GE(m.bytes.size(), end) << "a template cut short was read as whole";
                }
                ReportDataSets data = billFor(m.bytes);
                if (n % 10 == 0) {
                    drawn += draw(t, data);
                } else {
                    PreparedReport prepared;
                    PrepareReport(t, data, prepared);
                }
            } catch (const std::runtime_error& e) {
                ++refused;
                EXPECT_TRUE(test::LeadsInChinese(QString::fromUtf8(e.what()))) << e.what();
            }
            cpu.end();
        }
    }
    EXPECT_LT(test::PeakResidentBytes() - before, kMemoryBound);
    // The sweep reaches both sides: what is read and drawn, and what is refused.
    EXPECT_GT(read, 100);
    EXPECT_GT(refused, 100);
    EXPECT_GT(drawn, 10);
}

} // namespace
} // namespace arap
