#pragma once
#include <QFont>
#include <QStringList>

namespace arap {

/// The typefaces the report designer offers for memos, under the names templates store:
/// 宋体, 黑体, 楷体, 仿宋, 微软雅黑, Arial, Times New Roman, Courier New.
QStringList ReportFontFamilies();

/// The installed face that draws the template family `family` on every machine and under every
/// locale: Noto Serif CJK SC for 宋体/SimSun and 仿宋, Noto Sans CJK SC for 黑体/SimHei and
/// 微软雅黑, AR PL UKai CN for 楷体/KaiTi (names in any letter case); Times New Roman, Arial and
/// Courier New by their metric-compatible Liberation Serif, Sans and Mono when installed, their
/// Chinese text by Noto Serif CJK SC, Noto Sans CJK SC and Noto Sans Mono CJK SC (which draw
/// the whole text without Liberation); an installed family that the table does not name draws
/// itself, any other family as 宋体 (the templates' own).
QString ReportFace(const QString& family);

/// The font a memo in `family` is painted with, on screen as on paper: its face (ReportFace) at
/// `pixelSize`, bold and italic as asked, with the program's face for characters it lacks, both
/// as PdfTextFont gives them so that a PDF's text reads back as printed. Fontconfig never picks
/// a face by the desktop's language, so one template prints one page everywhere.
QFont ReportFont(const QString& family, int pixelSize, bool bold, bool italic);

} // namespace arap
