#include "app/ui/MessageBoxes.h"
#include "data/Rights.h"
#include "data/SessionState.h"
#include "data/Worker.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridModel.h"
#include "platform/grid/GridPrinter.h"
#include "platform/sys/Clock.h"
#include "reports/PartnerReportKinds.h"
#include "reports/RE_SaleDetail11Model.h"
#include "reports/RE_SaleDetail3Model.h"
#include "reports/RE_SaleDetail4Model.h"
#include "reports/RE_SaleDetail5Model.h"
#include "reports/ReportFrame.h"
#include "tests/reports/PartnerFixture.h"
#include "tests/reports/ProductFixture.h"
#include "tests/reports/StatisticsFixture.h"
#include "tests/support/ErrorLogText.h"
#include "tests/support/LocksHeld.h"
#include "tests/support/PdfFontNames.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/UiDriver.h"
#include "tests/support/XlsxReadBack.h"

#include <QCheckBox>
#include <QMenu>
#include <QPdfDocument>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableView>
#include <gtest/gtest.h>

namespace arap {
namespace {

/// A report window whose export dialog and print preview the test answers.
class AnsweredReportFrame : public ReportFrame {
public:
    using ReportFrame::ReportFrame;
    QString exportPath; ///< what the save dialog returns
    QString pdfPath;    ///< where the preview prints to
    int previews = 0;

protected:
    ExportDialogs exportDialogs() const override {
        return {.chooseFile =
                    [this](QWidget*, const QString&) {
                        return std::optional<ChosenExportFile>(
                            ChosenExportFile{exportPath, GridFileFormat::Xlsx});
                    },
                .confirmOverwrite = [](QWidget*, const QString&) { return true; },
                .inform = [](QWidget* parent, const QString& text) { ShowMessage(parent, text); }};
    }
    bool showPrintPreview(GridPrinter& printer) override {
        ++previews;
        return printer.printToPdf(pdfPath);
    }
};

class ReportExportTest : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        SignIn(QStringLiteral("管理员权限"), QString());
        EditSession().CompanyName = QStringLiteral("某公司");
    }
    void TearDown() override {
        windows_.clear();
        WaitForWorkers();
        ProgramFolderTest::TearDown();
    }
    static void SignIn(const QString& role, const QString& rights) {
        EditSession().OperatorId = 1;
        EditSession().OperatorRole = role;
        EditSession().OperatorRights = rights;
    }
    AnsweredReportFrame& Open(const ReportKind& kind) {
        windows_.push_back(std::make_unique<AnsweredReportFrame>(kind));
        AnsweredReportFrame& w = *windows_.back();
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        w.resize(1100, 600);
        w.show();
        EXPECT_TRUE(test::ProcessUntil([&] { return !w.running(); }));
        return w;
    }
    /// The text of each page `w` prints into `name` (a PDF) with no box shown.
    QStringList PrintedPages(AnsweredReportFrame& w, const QString& name) {
        w.pdfPath = path(name);
        test::MessageBoxAnswerer answer;
        w.N17Click();
        EXPECT_TRUE(answer.texts.isEmpty());
        QPdfDocument pdf;
        EXPECT_EQ(pdf.load(w.pdfPath), QPdfDocument::Error::None);
        QStringList pages;
        for (int page = 0; page < pdf.pageCount(); ++page)
            pages << pdf.getAllText(page).text();
        return pages;
    }
    std::vector<std::unique_ptr<AnsweredReportFrame>> windows_;
};

TEST_F(ReportExportTest, ExportRefusesWithoutItsRightAndLogsFailuresUnderTheWindowsCode) {
    test::PartnerFixture::Random(3, Clock::today()).Store();
    test::StatisticsFixture::Random(3, Clock::today()).Store();
    struct Case {
        ReportKind kind;
        const char* code;
    } cases[] = {{LedgerKind(0), "gridtofile_10000"},
                 {LedgerKind(1), "gridtofile_10000"},
                 {AgeingKind(0), "gridtofile_10000"},
                 {AgeingKind(1), "gridtofile_10000"},
                 {SummaryLedgerKind(), "gridtofile_10001"},
                 {RE_SaleDetail3Model::Kind(), "gridtofile_10001"},
                 {RE_SaleDetail4Model::Kind(), "gridtofile_10001"},
                 {RE_SaleDetail5Model::Kind(), "gridtofile_10001"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind.caption.toStdString());
        AnsweredReportFrame& w = Open(c.kind);
        ASSERT_GT(w.grid()->exportRowCount(), 0);
        SignIn(QStringLiteral("其他权限"), c.kind.browseRight);
        {
            test::MessageBoxAnswerer answer;
            w.SpeedButton2Click();
            EXPECT_EQ(answer.texts,
                      QStringList{RightRefusalText(c.kind.module, RightOperation::Export)});
        }
        SignIn(QStringLiteral("其他权限"), c.kind.exportRight);
        w.exportPath = path("no such folder/out.xlsx");
        const int logged = test::ErrorLogLines().size();
        test::MessageBoxAnswerer answer;
        w.SpeedButton2Click();
        EXPECT_EQ(answer.texts, QStringList{QStringLiteral("导出失败！")});
        const QStringList lines = test::ErrorLogLines();
        ASSERT_EQ(lines.size(), logged + 1);
        EXPECT_TRUE(lines.last().contains(QLatin1String(c.code)));
        SignIn(QStringLiteral("管理员权限"), QString());
    }
}

// A report's export or print into a name that leads to the data file the program has open (a
// link to it, a second name of it) is refused naming that name, before the overwrite question and
// before anything is written: the file keeps its rows and the program its locks (a sqlite3
// session that ends afterwards leaves the log in place, and the program's next save is seen by
// every other process). Neither refusal is logged: it is no failure of the program's.
TEST_F(ReportExportTest, AnExportOrAPrintIntoTheOpenDataFileIsRefusedNamingIt) {
    test::PartnerFixture::Random(3, Clock::today()).Store();
    const QString dataFile = db::ConnectionDefs::filePath(PoolDataDef);
    ASSERT_TRUE(QFile::link(dataFile, path("账本.xlsx")));
    ASSERT_EQ(::link(QFile::encodeName(dataFile).constData(),
                     QFile::encodeName(path("账本.pdf")).constData()),
              0);
    AnsweredReportFrame& w = Open(SummaryLedgerKind());
    ASSERT_GT(w.grid()->exportRowCount(), 0);
    db::Connection program(PoolDataDef);
    const QString rows = test::EveryRowText(program);
    const int logged = test::ErrorLogLines().size();
    const QString refusal = QStringLiteral("不能使用程序正在使用的数据文件：");
    {
        test::MessageBoxAnswerer answer;
        w.exportPath = path("账本.xlsx");
        w.SpeedButton2Click();
        EXPECT_EQ(answer.texts, QStringList{"导出失败！\n" + refusal + w.exportPath});
        EXPECT_TRUE(QFileInfo(w.exportPath).isSymLink());
    }
    EXPECT_EQ(test::EveryRowText(program), rows);
    EXPECT_EQ(test::LostLocks(program), "");
    {
        test::MessageBoxAnswerer answer;
        w.pdfPath = path("账本.pdf");
        w.N17Click();
        EXPECT_EQ(answer.texts, QStringList{"打印失败！\n" + refusal + w.pdfPath});
    }
    EXPECT_EQ(test::EveryRowText(program), rows);
    EXPECT_EQ(test::LostLocks(program), "");
    EXPECT_EQ(test::ErrorLogLines().size(), logged);
}

TEST_F(ReportExportTest, XlsxHoldsTheBandsAndEveryGroupExpanded) {
    test::PartnerFixture::Random(4, Clock::today()).Store();
    AnsweredReportFrame& w = Open(SummaryLedgerKind());
    test::Part<QRadioButton>(w, "RadioGroup2_1")->setChecked(true);
    test::Part<QCheckBox>(w, "CheckBox23")->click();
    ASSERT_TRUE(test::ProcessUntil([&] { return !w.running(); }));
    w.N2Click(); // collapsed in the grid, expanded in the file
    w.exportPath = path("summary.xlsx");
    test::MessageBoxAnswerer answer;
    w.SpeedButton2Click();
    ASSERT_EQ(answer.texts.size(), 1);
    EXPECT_TRUE(answer.texts[0].startsWith(QStringLiteral("导出成功！")));

    const test::Table t = test::readXlsx(path("summary.xlsx"));
    ASSERT_GT(t.size(), 4u);
    EXPECT_EQ(t[0].value(0), QStringLiteral("往来单位"));
    EXPECT_TRUE(t[0].contains(QStringLiteral("期初")) && t[0].contains(QStringLiteral("本期")) &&
                t[0].contains(QStringLiteral("期末")));
    EXPECT_EQ(t[1].count(QStringLiteral("应收")), 3);
    EXPECT_EQ(t[1].count(QStringLiteral("应付")), 3);
    EXPECT_EQ(t[2].value(0), QStringLiteral("往来单位"));
    int groups = 0, subtotals = 0, data = 0;
    for (size_t r = 3; r + 1 < t.size(); ++r) {
        const QString first = t[r].value(0);
        if (first.startsWith(QStringLiteral("业务员 : ")))
            ++groups;
        else if (first == QStringLiteral("小计"))
            ++subtotals;
        else
            ++data;
    }
    EXPECT_EQ(groups, 3);
    EXPECT_EQ(subtotals, 3);
    EXPECT_EQ(data, w.grid()->exportRowCount());
    EXPECT_EQ(t.back().value(0), QStringLiteral("合计"));
}

// The statistics windows' export opens the groups "收拢" shut, as it writes them, and leaves
// them open; a cancelled export leaves them shut. The partner ledgers keep them as the operator
// left them until the next run.
TEST_F(ReportExportTest, TheStatisticsExportLeavesEveryGroupOpenTheLedgersKeepThemShut) {
    test::PartnerFixture::Random(4, Clock::today()).Store();
    test::ProductFixture::Random(5, Clock::today()).Store();
    struct Case {
        ReportKind kind;
        const char* unfilter; ///< a switch to untick before the run, or nothing
        bool expands;
    } cases[] = {{RE_SaleDetail11Model::Kind(), "CheckBox1", true},
                 {SummaryLedgerKind(), nullptr, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind.caption.toStdString());
        AnsweredReportFrame& w = Open(c.kind);
        if (c.unfilter) {
            test::Part<QCheckBox>(w, c.unfilter)->setChecked(false);
            w.SpeedButton3Click();
            ASSERT_TRUE(test::ProcessUntil([&] { return !w.running(); }));
        }
        test::Part<QRadioButton>(w, "RadioGroup2_1")->setChecked(true);
        test::Part<QCheckBox>(w, "CheckBox23")->click();
        ASSERT_TRUE(test::ProcessUntil([&] { return !w.running(); }));
        ASSERT_TRUE(w.grid()->model()->isGrouped());
        const int open = w.grid()->model()->rowCount();

        // 收拢 from the grid's menu, opened on a middle row.
        QTableView* view = w.grid()->view();
        const QRect middle = view->visualRect(view->model()->index(open / 2, 1));
        test::RightClick(view->viewport(), middle.center());
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        QAction* collapse = menu->findChild<QAction*>("N2");
        ASSERT_NE(collapse, nullptr);
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                          menu->actionGeometry(collapse).center());
        ASSERT_TRUE(test::ProcessUntil([&] { return !menu->isVisible(); }));
        const int shut = w.grid()->model()->rowCount();
        ASSERT_LT(shut, open);

        test::MessageBoxAnswerer answer;
        w.exportPath.clear(); // the dialog cancelled
        w.SpeedButton2Click();
        EXPECT_EQ(w.grid()->model()->rowCount(), shut);
        w.exportPath = path("groups.xlsx");
        w.SpeedButton2Click();
        ASSERT_EQ(answer.texts.size(), 1);
        EXPECT_TRUE(answer.texts[0].startsWith(QStringLiteral("导出成功！")));
        EXPECT_EQ(w.grid()->model()->rowCount(), c.expands ? open : shut);
        const test::Table t = test::readXlsx(path("groups.xlsx"));
        EXPECT_GT(int(t.size()), open); // every row written, whatever the grid shows
    }
}

TEST_F(ReportExportTest, PrintPutsTheTitleOnPageOneAndNumbersThePages) {
    test::PartnerFixture::Random(6, Clock::today(), 150, 1500).Store();
    AnsweredReportFrame& w = Open(SummaryLedgerKind());
    test::Part<QCheckBox>(w, "CB_Filter")->click(); // every partner: several pages
    const QStringList pages = PrintedPages(w, "print.pdf");
    ASSERT_GE(pages.size(), 2);
    const QString first = pages[0];
    EXPECT_TRUE(first.contains(QStringLiteral("某公司应收应付汇总账(2026-12-01至2026-12-16)")));
    EXPECT_TRUE(first.contains(QStringLiteral("期初")));
    for (int page = 0; page < pages.size(); ++page) {
        const QStringList words = pages[page].split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
        EXPECT_EQ(words.last(), QString::number(page + 1)) << page;
    }
    EXPECT_FALSE(pages[1].contains(QStringLiteral("某公司")));

    // A print that fails is logged and shown.
    test::MessageBoxAnswerer answer;
    w.pdfPath = path("no such folder/print.pdf");
    w.N17Click();
    EXPECT_EQ(answer.texts, QStringList{QStringLiteral("打印失败！")});
    EXPECT_TRUE(test::ErrorLogLines().last().contains(QStringLiteral("gridtoprint_10000")));

    // Without the print right nothing prints, even with the export right.
    SignIn(QStringLiteral("其他权限"), QStringLiteral("0102402-0102406"));
    const int previews = w.previews;
    test::MessageBoxAnswerer refused;
    w.N17Click();
    EXPECT_EQ(refused.texts, QStringList{RightRefusalText(QStringLiteral("应收应付汇总账"),
                                                          RightOperation::Print)});
    EXPECT_EQ(w.previews, previews);
}

// A printed report's PDF gives back the text on its pages: the program's face draws a Kangxi
// radical and its ideograph (⾦ and 金) with one glyph, and the PDF's text map must name the
// ideograph.
TEST_F(ReportExportTest, PrintedPdfTextReadsAsPrintedWithoutRadicals) {
    test::PartnerFixture::Random(4, Clock::today()).Store();
    test::StatisticsFixture::Random(4, Clock::today()).Store();
    const struct {
        ReportKind kind;
        QStringList words;
    } cases[] = {
        {LedgerKind(0), {QStringLiteral("应收金额"), QStringLiteral("业务部门")}},
        {SummaryLedgerKind(), {QStringLiteral("应收金额"), QStringLiteral("业务部门")}},
        {RE_SaleDetail3Model::Kind(), {QStringLiteral("工商银行"), QStringLiteral("账户余额")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind.caption.toStdString());
        const QString text = PrintedPages(Open(c.kind), "radicals.pdf").join('\n');
        for (const QString& word : c.words)
            EXPECT_TRUE(text.contains(word)) << word.toStdString() << "\n" << text.toStdString();
        const auto radical = std::find_if(text.begin(), text.end(), [](QChar ch) {
            return ch.unicode() >= 0x2e80 && ch.unicode() <= 0x2fdf;
        });
        EXPECT_EQ(radical, text.end()) << text.toStdString();
    }
}

// A grid printed to PDF gives back a partner's name, code and amounts character for character,
// punctuation included, and embeds the same faces whatever the desktop's language (this test
// runs under zh_CN.UTF-8 and C.UTF-8).
TEST_F(ReportExportTest, PrintedGridReadsAsPrintedWithTheSameFacesInEveryLocale) {
    const QString today = Clock::today().toString("yyyy-MM-dd");
    test::PartnerFixture f;
    f.partners = {{.id = 1, .code = "1", .typeId = 1, .customer = true, .openReceivable = 1234.5}};
    f.bills = {{.partner = 1,
                .billDate = today,
                .postDate = today,
                .o = 1234.5,
                .t = 1234.5,
                .jw = 1234.5,
                .pt = 1234.5,
                .pw = 1234.5}};
    f.Store();
    // Texts that fit their cells, so that none runs over the next; these grids show whole
    // amounts.
    const QStringList texts = {QStringLiteral("“华东”——\"A\""), QStringLiteral("'Q'…"),
                               QStringLiteral("《》‘’"), QStringLiteral("YS001")};
    db::Connection c(PoolDataDef);
    c.execute("update aa_company set name=?,ywy_name=?,department_name=?",
              {texts[0], texts[1], texts[2]});
    c.execute("update aa_companytype set name=? where companytypeid=1", {texts[3]});
    for (const ReportKind& kind : {SummaryLedgerKind(), LedgerKind(0)}) {
        SCOPED_TRACE(kind.caption.toStdString());
        AnsweredReportFrame& w = Open(kind);
        const QString text = PrintedPages(w, "grid.pdf").join('\n');
        for (const QString& printed : texts)
            EXPECT_TRUE(text.contains(printed)) << printed.toStdString() << "\n"
                                                << text.toStdString();
        EXPECT_EQ(test::PdfFontNames(path("grid.pdf")),
                  (QStringList{"ARPLUKaiCNPDF-Book", "NotoSansCJKSCPDF-Bold",
                               "NotoSansCJKSCPDF-Regular"}));
    }
}

} // namespace
} // namespace arap
