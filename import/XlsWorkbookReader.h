#pragma once
#include "import/WorkbookReader.h"

namespace arap {

/// Reads .xls (BIFF) workbooks through libfreexl, which gives dates as texts already.
class XlsWorkbookReader : public WorkbookReader {
public:
    /// Opens the workbook and lists its sheets; throws WorkbookError when it cannot.
    XlsWorkbookReader(const QString& path, const WorkbookLimits& limits);
    ~XlsWorkbookReader() override;
    QStringList sheetNames() const override;
    MemTable readSheet(const QString& name) const override;

private:
    WorkbookLimits limits_;
    const void* handle_ = nullptr;
    QStringList sheetNames_;
};

} // namespace arap
