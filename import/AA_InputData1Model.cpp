/*
 * Holds the wizard's state and rules without any widget: the page, the chosen workbook and sheet,
 * and the mapping rows. Loading a workbook or a sheet takes three steps: a check against the
 * current state, a static read that touches no member and so can run on a worker, and a take that
 * stores what was read. A failed read comes back as text in the result, and the take step turns it
 * into a refusal. Each step answers with an ImportStep whose empty message means passed, and the
 * page advances only on the way to such an answer.
 */
#include "import/AA_InputData1Model.h"

#include "data/ErrorLog.h"
#include "import/WorkbookReader.h"

#include "platform/sys/OwnerOnlyScratch.h"

#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace arap {
namespace {

// A folder at the path counts as missing, and so does a link whose target is gone.
bool fileExists(const QString& path) {
    const QFileInfo info(path); // follows a link to its target
    return info.exists() && info.isFile();
}

} // namespace

ResultFile SaveResultLines(const QStringList& lines, const QString& folder,
                           const QString& fileName) {
    // Path and failure both stay empty here, so the caller neither reports an error nor opens a
    // file.
    if (lines.isEmpty())
        return {};
    QByteArray bytes("\xEF\xBB\xBF");
    // The lines "a" and "b" give 11 bytes: 3 for the mark, then 1 + 3 for each line.
    for (const QString& line : lines)
        bytes += line.toUtf8() + "\r\r\n";
    const QString path = folder + QLatin1Char('/') + fileName;
    try {
        // The lines name partners, products and amounts.
        paths::WriteOwnerOnlyFile(path, bytes);
    } catch (const std::runtime_error& e) {
        return {{}, QStringLiteral("无法保存文件%1：%2").arg(path, QString::fromUtf8(e.what()))};
    }
    return {path, {}};
}

AA_InputData1Model::AA_InputData1Model(int windowKind)
    : caption_(QStringLiteral("导入数据")), inputFlag_(windowKind) {
    static const char* const captions[] = {"导入产品资料", "导入往来单位资料", "导入应收单资料",
                                           "导入应付单资料"};
    static const char* const modules[] = {"导入产品", "导入往来单位", "导入应收单", "导入应付单"};
    // Indexed by window kind, with import kinds as values: entry 1 of window kind 3 is import kind
    // 6.
    static const QVector<int> kindsOf[] = {{0}, {1}, {2, 3, 4}, {5, 6, 7}};
    if (windowKind < 0 || windowKind > 3)
        return;
    caption_ = QString::fromUtf8(captions[windowKind]);
    rightsModule_ = QString::fromUtf8(modules[windowKind]);
    for (const int kind : kindsOf[windowKind])
        kinds_.append({ImportKindProfileOf(kind).name, kind});
    // Replaces the window kind held since the initializer with an import kind: for window kind 3,
    // inputFlag_ goes from 3 to 5.
    Box_InputFlagPropertiesChange(0);
}

void AA_InputData1Model::Box_InputFlagPropertiesChange(int index) {
    // A combo box reports index -1 when it has no current entry; the kind in force then stays.
    if (index >= 0 && index < kinds_.size())
        inputFlag_ = kinds_[index].kind;
}

ImportStep AA_InputData1Model::SpeedButton1Click(const QString& path) {
    if (const ImportStep chosen = choosePath(path); !chosen.passed())
        return chosen;
    return takeWorkbookSheets(ReadWorkbookSheets(path));
}

ImportStep AA_InputData1Model::choosePath(const QString& path) {
    if (!fileExists(path))
        return {QStringLiteral("您要导入的文件不存在，请重新选择！"), ImportFocus::Path};
    path_ = path;
    return {{}, ImportFocus::Sheet};
}

WorkbookSheets AA_InputData1Model::ReadWorkbookSheets(const QString& path) {
    WorkbookSheets read{path, {}, {}};
    try {
        RunWithReaderStack([&] { read.names = OpenWorkbook(path)->sheetNames(); });
    } catch (const WorkbookError& error) {
        read.failure = error.reason();
    }
    return read;
}

ImportStep AA_InputData1Model::takeWorkbookSheets(const WorkbookSheets& read) {
    if (!read.failure.isEmpty())
        return {WorkbookFailureText(read.failure, read.path), ImportFocus::None};
    sheetNames_ = read.names;
    // A workbook without sheets gives an empty name here, which checkChoice later refuses.
    sheet_ = sheetNames_.value(0);
    return {{}, ImportFocus::Sheet};
}

ImportStep AA_InputData1Model::BitBtn2Click() {
    switch (page_) {
    case ImportPage::Choice:
        return nextFromChoice();
    case ImportPage::Mapping:
        return nextFromMapping();
    case ImportPage::Result:
        // The empty step counts as passed, yet the page stays where it is.
        break;
    }
    return {};
}

ImportStep AA_InputData1Model::checkChoice() const {
    if (path_.isEmpty())
        return {QStringLiteral("请选择您要导入的文件！"), ImportFocus::Path};
    // Checked again because the file can vanish between choosing it and pressing Next.
    if (!fileExists(path_))
        return {QStringLiteral("您要导入的文件不存在，请重新选择！"), ImportFocus::Path};
    if (sheet_.isEmpty())
        return {QStringLiteral("请选择您要导入的工作表！"), ImportFocus::Sheet};
    return {};
}

ImportSheet AA_InputData1Model::ReadImportSheet(const QString& path, const QString& sheet) {
    ImportSheet read{path, {}, {}};
    try {
        RunWithReaderStack([&] { read.table = OpenWorkbook(path)->readSheet(sheet); });
    } catch (const WorkbookError& error) {
        // The operator sees the reason; the log keeps which file and sheet gave it.
        WriteErrorLog(QStringLiteral("A_10000"), error.reason() + QStringLiteral("(") + path +
                                                     QStringLiteral(" ") + sheet +
                                                     QStringLiteral(")"));
        read.failure = error.reason();
    }
    return read;
}

ImportStep AA_InputData1Model::takeImportSheet(ImportSheet&& read) {
    // The sheet was read whole before anything changes, so that a sheet that cannot be read
    // leaves the mapping of the previous pass in place.
    if (!read.failure.isEmpty())
        return {WorkbookFailureText(read.failure, read.path), ImportFocus::Sheet};
    sheetTable_ = std::move(read.table);
    // Each pass rebuilds the rows from the proposals, so columns picked by hand before going back
    // are not kept.
    mapping_.clear();
    const QStringList columns = sheetTable_.fieldNames();
    for (const ImportField& field : ImportKindProfileOf(inputFlag_).fields)
        mapping_.append({field.caption, ProposeColumn(field.caption, columns)});
    page_ = ImportPage::Mapping;
    return {};
}

ImportStep AA_InputData1Model::nextFromChoice() {
    if (const ImportStep checked = checkChoice(); !checked.passed())
        return checked;
    return takeImportSheet(ReadImportSheet(path_, sheet_));
}

ImportStep AA_InputData1Model::nextFromMapping() {
    // The asterisk in the caption is what marks a field as required; the first such row without a
    // column stops the step.
    for (const MappingRow& row : mapping_)
        if (row.caption.contains(QLatin1Char('*')) && row.column.isEmpty())
            return {QStringLiteral("带*号的为必选字段，请重新选择！"), ImportFocus::None};
    // The page turns before any row is imported; the window calls BitBtn1Click to return to the
    // mapping when the right is refused.
    page_ = ImportPage::Result;
    return {};
}

// Only the page changes: the sheet table and the mapping rows survive the step back.
void AA_InputData1Model::BitBtn1Click() {
    if (page_ == ImportPage::Result)
        page_ = ImportPage::Mapping;
    else if (page_ == ImportPage::Mapping)
        page_ = ImportPage::Choice;
}

void AA_InputData1Model::setMappingColumn(int row, const QString& column) {
    if (row >= 0 && row < mapping_.size())
        mapping_[row].column = column;
}

QStringList AA_InputData1Model::pickList() const {
    // The empty entry has to come first: the window clears a row by selecting index 0.
    return QStringList{QString()} + sheetTable_.fieldNames();
}

QString AA_InputData1Model::templatePath(const QString& programFolder) const {
    const QString file = ImportKindProfileOf(inputFlag_).templateFile;
    if (file.isEmpty())
        return {};
    const QString path = programFolder + QStringLiteral("/Template/") + file;
    return fileExists(path) ? path : QString();
}

} // namespace arap
