#pragma once
#include "import/WorkbookReader.h"

#include <QHash>
#include <QVector>

struct zip;

namespace arap {

/// Reads .xlsx workbooks: the archive with libzip, its parts with QXmlStreamReader as libzip
/// unpacks them, a block at a time, so that what a part costs follows what the reader keeps of
/// it, never the part's size. Only the members that the relationships name are read; document
/// type declarations are refused.
class XlsxWorkbookReader : public WorkbookReader {
public:
    ~XlsxWorkbookReader() override;
    QStringList sheetNames() const override;
    MemTable readSheet(const QString& name) const override;

private:
    friend std::unique_ptr<WorkbookReader> OpenWorkbook(const QString&, const WorkbookLimits&);
    /// Opens the archive and reads the workbook, its shared strings and its styles.
    XlsxWorkbookReader(const QString& path, const WorkbookLimits& limits);

    QHash<QString, QString> relationships(const QString& partName) const;
    void readSharedStrings(const QString& partName);
    void readStyles(const QString& partName);

    WorkbookLimits limits_;
    ::zip* archive_ = nullptr;
    QStringList sheetNames_;
    QStringList sheetParts_;
    SharedStrings sharedStrings_;
    QVector<CellDateKind> styleDateKinds_; ///< per cell style (cellXfs index)
    bool dates1904_ = false;
};

/// How a number format shows numbers: built-in format ids and format codes are both looked at.
CellDateKind DateKindOfFormat(int formatId, const QString& formatCode);

/// How a workbook's number formats show numbers, each code worked out once as it is given,
/// however many cell formats name it: a code may be thousands of characters long, and a
/// workbook may hold millions of cell formats.
class FormatDateKinds {
public:
    /// Gives the format `formatId` the code `code` (a later code of the same id replaces it).
    void define(int formatId, const QString& code) {
        kinds_.insert(formatId, DateKindOfFormat(formatId, code));
    }
    /// How the format `formatId` shows numbers: by its code, or without one by its id alone.
    CellDateKind of(int formatId) const {
        const auto found = kinds_.constFind(formatId);
        return found != kinds_.constEnd() ? found.value() : DateKindOfFormat(formatId, QString());
    }

private:
    QHash<int, CellDateKind> kinds_;
};

} // namespace arap
