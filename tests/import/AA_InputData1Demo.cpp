// The import wizard's three pages, saved as pictures for a look, run on demand:
//   import_tests --gtest_also_run_disabled_tests --gtest_filter='AA_InputData1Demo.*'
#include "WorkbookFixtures.h"
#include "data/Clt_DM2.h"
#include "data/Worker.h"
#include "app/ui/MessageBoxes.h"
#include "import/AA_InputData1.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/ShotFolder.h"
#include "tests/support/StoredOperator.h"
#include "tests/support/UiDriver.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace arap;

TEST(AA_InputData1Demo, DISABLED_ThreePages) {
    const QString shots = test::ShotFolder(QStringLiteral("workbook-import"));
    QTemporaryDir dir;
    test::MakeFactoryFolder(dir.path());
    TClt_DM1 dataModule;
    // The run asks the stored operator for the right to import.
    EditSession().OperatorRole = QStringLiteral("管理员权限");
    test::StoreSessionOperator();
    const QString path = dir.filePath(QStringLiteral("应收单.xlsx"));
    test::WriteZip(path, test::XlsxMembers(
                             "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>明细行数</t></is></c>"
                             "<c r=\"B1\" t=\"inlineStr\"><is><t>客户（往来单位）</t></is></c>"
                             "<c r=\"C1\" t=\"inlineStr\"><is><t>产品编号</t></is></c>"
                             "<c r=\"D1\" t=\"inlineStr\"><is><t>产品名称</t></is></c>"
                             "<c r=\"E1\" t=\"inlineStr\"><is><t>数量</t></is></c>"
                             "<c r=\"F1\" t=\"inlineStr\"><is><t>单价</t></is></c></row>"
                             "<row r=\"2\"><c r=\"A2\"><v>2</v></c>"
                             "<c r=\"B2\" t=\"inlineStr\"><is><t>东方商贸</t></is></c>"
                             "<c r=\"D2\" t=\"inlineStr\"><is><t>螺丝</t></is></c>"
                             "<c r=\"E2\"><v>3</v></c><c r=\"F2\"><v>1.5</v></c></row>"
                             "<row r=\"3\"><c r=\"D3\" t=\"inlineStr\"><is><t>螺母</t></is></c>"
                             "<c r=\"E3\"><v>10</v></c><c r=\"F3\"><v>0.2</v></c></row>"
                             "<row r=\"4\"><c r=\"A4\"><v>1</v></c>"
                             "<c r=\"D4\" t=\"inlineStr\"><is><t>垫片</t></is></c></row>"));
    test::MessageBoxAnswerer answers;
    TFrm_AA_InputData1 wizard(nullptr, 2);
    wizard.resize(1000, 640);
    wizard.show();
    wizard.chooseWorkbook(path);
    WaitForWorkers(); // the workbook is read behind the wait box
    QApplication::processEvents();
    wizard.grab().save(shots + QStringLiteral("/choice_page.png"));
    wizard.BitBtn2Click();
    WaitForWorkers(); // and so is the sheet
    QApplication::processEvents();
    wizard.grab().save(shots + QStringLiteral("/mapping_page.png"));
    wizard.BitBtn2Click();
    WaitForWorkers();
    QApplication::processEvents();
    wizard.grab().save(shots + QStringLiteral("/result_page.png"));
}

namespace {

/// Chooses the workbook `bytes` written as `name` in a fresh wizard (and, `atSheet`, goes on to
/// read its sheet) and saves the refusal box it shows as `shot`.
void shootRefusal(const QString& name, const QByteArray& bytes, const QString& shot,
                  bool atSheet = false) {
    const QString shots = test::ShotFolder(QStringLiteral("workbook-import"));
    QTemporaryDir dir;
    test::MakeFactoryFolder(dir.path());
    TClt_DM1 dataModule;
    const QString path = dir.filePath(name);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    TFrm_AA_InputData1 wizard(nullptr, 2);
    wizard.resize(1000, 640);
    wizard.show();
    // The standard box, for its picture.
    const MessageHandler before = SetMessageHandler({});
    bool shown = false;
    test::UiScript script([&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box)
            return false;
        box->grab().save(shots + QLatin1Char('/') + shot);
        shown = true;
        for (QPushButton* b : box->findChildren<QPushButton*>())
            b->click();
        return true;
    });
    wizard.chooseWorkbook(path);
    if (atSheet) {
        WaitForWorkers(); // its sheets are listed behind the wait box
        wizard.BitBtn2Click();
    }
    EXPECT_TRUE(test::ProcessUntil([&] { return shown; }, 60000));
    SetMessageHandler(before);
}

/// An .xlsx whose `member` is `content` after a comment of letters that pack poorly, so that
/// the member keeps within the bound of packing however well `content` packs.
QByteArray xlsxWithPaddedMember(const QString& member, const QByteArray& content) {
    QByteArray letters(2000000, 'a');
    quint32 state = 12345;
    for (char& c : letters)
        c = char('a' + (state = state * 1103515245u + 12345u) % 26);
    QMap<QString, QByteArray> members = test::XlsxMembers(
        "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>名称</t></is></c></row>");
    QByteArray& part = members[member];
    const qsizetype open = member.endsWith(QLatin1String("sharedStrings.xml"))
                               ? part.indexOf("</sst>")
                               : part.indexOf("</sheetData>");
    part.insert(open, "<!--" + letters + "-->" + content);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("padded.xlsx"));
    test::WriteZip(path, members);
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

} // namespace

// A workbook whose compound file's directory is past its bounds: the refusal the operator sees
// when it is chosen.
TEST(AA_InputData1Demo, DISABLED_ADirectoryPastItsBounds) {
    shootRefusal(QStringLiteral("目录过深.xls"),
                 test::CompoundFileBytes(test::ChainedCompoundEntries(60000)),
                 QStringLiteral("directory_past_its_bounds.png"));
}

// Workbooks of elements that cost nothing in the file, past their bounds: the refusals the
// operator sees.
TEST(AA_InputData1Demo, DISABLED_ElementsPastTheirBounds) {
    QByteArray strings;
    for (int i = 0; i <= 16000000; ++i)
        strings += "<si/>";
    shootRefusal(QStringLiteral("共享文字过多.xlsx"),
                 xlsxWithPaddedMember(QStringLiteral("xl/sharedStrings.xml"), strings),
                 QStringLiteral("shared_strings_past_their_bound.png"));
    QByteArray rows;
    for (int i = 0; i < 1048576; ++i)
        rows += "<row/>";
    shootRefusal(QStringLiteral("行数过多.xlsx"),
                 xlsxWithPaddedMember(QStringLiteral("xl/worksheets/sheet1.xml"), rows),
                 QStringLiteral("rows_past_their_bound.png"), true);
}
