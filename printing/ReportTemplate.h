#pragma once
#include <QByteArray>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVector>

namespace arap {

/// Page of a template: paper in millimetres (any custom size), orientation and margins.
struct ReportPageSetup {
    double widthMm = 210;
    double heightMm = 297;
    bool landscape = false;
    double leftMm = 10, topMm = 10, rightMm = 10, bottomMm = 10;
    /// The printer the template prints to; empty: the default printer.
    QString printerName;
};

enum class ReportObjectKind { Memo, Line, Rectangle, Picture, CheckBox };

/// One object of a band. Positions and sizes are in 1/96 inch from the band's top left.
struct ReportObject {
    ReportObjectKind kind = ReportObjectKind::Memo;
    QString name;
    QRectF geometry;
    /// Memo: text with [expressions]; check box: the expression that ticks it; picture: a file
    /// name inside the program's Print folder.
    QString text;
    QString fontFamily = QStringLiteral("SimSun");
    double fontSize = 9;
    bool bold = false;
    bool italic = false;
    /// "left", "center" or "right", and "top", "middle" or "bottom".
    QString horizontalAlign = QStringLiteral("left");
    QString verticalAlign = QStringLiteral("top");
    bool wordWrap = false;
    /// Sides of the frame drawn around a memo: any of "l", "t", "r", "b".
    QString frame;
    double lineWidth = 1;
    QString displayFormat;
    bool visible = true;
    /// A picture held in the template itself (PNG), used when no file is named.
    QByteArray pictureData;
    /// A prepared memo whose text holds a figure (a number, or one written out): it prints whole
    /// inside its box, in a narrower or smaller face where its own is too wide, since a figure
    /// cut at the box's edge reads as another amount. Set by PrepareReport, never stored.
    bool figure = false;

    bool operator==(const ReportObject&) const = default;
};

enum class ReportBandKind {
    ReportTitle,
    PageHeader,
    MasterData,
    DetailData,
    ReportSummary,
    PageFooter
};

struct ReportBand {
    ReportBandKind kind = ReportBandKind::MasterData;
    QString name;
    double height = 0;
    /// DetailData only: the lines of a master row are those whose `detailKey` column equals the
    /// master row's `masterKey` column; both empty: every line follows each master row.
    QString masterKey;
    QString detailKey;
    /// A hidden band keeps its objects in the template but prints nothing.
    bool visible = true;
    /// A growing band (not the page footer, whose room every page keeps): each word-wrapped memo
    /// takes the height its whole text needs, the band the height of its tallest object, and
    /// every object that reaches the band's foot grows with it, so the cells of a row keep one
    /// height and the bands below follow. `height` is the least height.
    bool stretch = false;
    QVector<ReportObject> objects;
};

/// A report template: the program's own readable XML, kept under the ".fr3" file names.
struct ReportTemplate {
    ReportPageSetup page;
    /// Expressions run once before any band (DefineDataSort, for instance).
    QStringList onStart;
    QVector<ReportBand> bands;

    /// The object of that name in any band, or null.
    ReportObject* findObject(const QString& name);
    /// The first visible band of that kind, or null.
    const ReportBand* findBand(ReportBandKind kind) const;
};

/// Reads a template; throws std::runtime_error with a Chinese reason when the text is not one.
ReportTemplate ParseReportTemplate(const QByteArray& xml);
/// Reads a template file; throws std::runtime_error with a Chinese reason, which does not name
/// the file, when it cannot be opened or read (FileReadError, platform/sys/FileBytes.h) or is
/// not a template.
ReportTemplate LoadReportTemplate(const QString& path);
/// Reads the template file at `path`, of the kind `file` names ("样式文件"), into `*report` (null:
/// only checks it). Returns the empty text, `missing` when nothing is there (or a folder), else
/// the refusal that names the file once with the reason in Chinese, the system's for whoever
/// runs the program (a folder on the way that user may not enter included) or why it is no
/// template: "样式文件“/…/ss_sale_s1.fr3”无法读取：没有读取它的权限". A file that is there is never
/// called missing.
QString ReadTemplateFile(const QString& file, const QString& path, const QString& missing,
                         ReportTemplate* report);
QByteArray SerializeReportTemplate(const ReportTemplate& report);
/// Writes the template file whole or not at all; throws std::runtime_error
/// (paths::LiveDataFileRefused for a live data file of the process, which it never replaces).
void SaveReportTemplate(const ReportTemplate& report, const QString& path);

QString ReportBandKindName(ReportBandKind kind);

} // namespace arap
