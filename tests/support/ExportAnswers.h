#pragma once
#include "app/ui/GridExport.h"

#include <QStringList>

namespace arap::test {

/// Export dialogs answered by a test: the pick is `*path` as a text file (read when the export
/// asks, so the path may be set later), an existing file is replaced, and every message shown is
/// noted in `*informed`.
inline ExportDialogs TextFileExport(const QString* path, QStringList* informed) {
    ExportDialogs d;
    d.chooseFile = [path](QWidget*, const QString&) {
        return std::optional<ChosenExportFile>({*path, GridFileFormat::Txt});
    };
    d.confirmOverwrite = [](QWidget*, const QString&) { return true; };
    d.inform = [informed](QWidget*, const QString& m) { *informed << m; };
    return d;
}

} // namespace arap::test
