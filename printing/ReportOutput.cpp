#include "printing/ReportOutput.h"
#include "platform/export/GifFile.h"
#include "platform/export/GridSheet.h"
#include "platform/grid/CellText.h"
#include "platform/sys/LiveDataFiles.h"
#include "platform/sys/PictureFile.h"
#include "printing/ReportEngine.h"
#include "printing/ReportFonts.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QImageWriter>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextBoundaryFinder>
#include <QTextCharFormat>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <stdexcept>
#include <vector>

namespace arap {

namespace {

int alignment(const ReportObject& o) {
    int flags = o.horizontalAlign == u"center"  ? Qt::AlignHCenter
                : o.horizontalAlign == u"right" ? Qt::AlignRight
                                                : Qt::AlignLeft;
    flags |= o.verticalAlign == u"middle"   ? Qt::AlignVCenter
             : o.verticalAlign == u"bottom" ? Qt::AlignBottom
                                            : Qt::AlignTop;
    if (o.wordWrap)
        flags |= Qt::TextWordWrap;
    return flags;
}

void drawFrame(QPainter& painter, const ReportObject& o) {
    const QRectF r = o.geometry;
    if (o.frame.contains(u'l'))
        painter.drawLine(r.topLeft(), r.bottomLeft());
    if (o.frame.contains(u't'))
        painter.drawLine(r.topLeft(), r.topRight());
    if (o.frame.contains(u'r'))
        painter.drawLine(r.topRight(), r.bottomRight());
    if (o.frame.contains(u'b'))
        painter.drawLine(r.bottomLeft(), r.bottomRight());
}

/// Whether `text` in the painter's face, wrapped only where a word ends (never inside a figure),
/// lies whole inside `box`: a note that holds an amount among its words keeps its wrapping.
bool wrapsWholeInside(const QPainter& painter, const QRectF& box, QString text) {
    text.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    text.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(text, painter.font(), painter.device());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    qreal height = 0;
    bool whole = true;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(box.width());
        whole = whole && line.naturalTextWidth() <= box.width();
        height += line.height();
    }
    layout.endLayout();
    return whole && height <= box.height();
}

QFont memoFont(const ReportObject& o) {
    // Point sizes are 1/72 inch; the painter works in 1/96 inch.
    return ReportFont(o.fontFamily, int(std::lround(o.fontSize * 96.0 / 72.0)), o.bold, o.italic);
}

/// Where a memo's text goes: its box less the small gap that keeps the text off the frame.
QRectF textArea(const QRectF& box) {
    return box.adjusted(2, 1, -2, -1);
}

/// A wrapped text is laid out no further than the tallest band a template may hold: the lines
/// past it would print nowhere, and a memo of a million characters would take minutes.
constexpr qreal kMaxWrappedHeight = 100000;
/// A word up to this long is left to Qt's own breaking, which looks along a word that does not
/// fit to its end before it breaks it: on a line that a longer word begins, that look would walk
/// the rest of the word for every line of it (the length squared).
constexpr qsizetype kLongWord = 64;

/// The text as its lines are laid out: line ends as QTextLayout takes them.
QString wrappedLayoutText(QString text) {
    text.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    text.replace(u'\n', QChar::LineSeparator);
    return text;
}

/// Break places are found in pieces of at most this many characters: Thai's break finder takes
/// time in the square of the run it is handed, and a word's break places need only the letters
/// near them.
constexpr qsizetype kBreakPiece = 1024;

std::function<void(qsizetype)> breakPieceProbe;

/// The line-break boundaries of `text` from `from` to `to` into `breaks`, found piece by piece.
/// A piece that ends inside the run (past kBreakPiece) keeps the boundaries before its last one,
/// where the next piece starts afresh; one without a boundary inside goes on from its last
/// character, so that a boundary at its cut is still found with a letter before it.
void runBreaks(const QString& text, qsizetype from, qsizetype to, std::vector<qsizetype>& breaks) {
    while (from < to) {
        qsizetype cut = std::min(to, from + kBreakPiece);
        if (cut < to && text.at(cut - 1).isHighSurrogate())
            --cut;
        if (breakPieceProbe)
            breakPieceProbe(cut - from);
        QTextBoundaryFinder finder(QTextBoundaryFinder::Line, QStringView(text).mid(from, cut - from));
        qsizetype last = -1;
        for (qsizetype b = finder.toNextBoundary(); b >= 0; b = finder.toNextBoundary()) {
            if (from + b == cut && cut < to)
                break; // the piece's own end, not the run's
            breaks.push_back(from + b);
            last = from + b;
        }
        if (cut == to)
            return;
        if (last > from + kBreakPiece / 2) {
            from = last;
            continue;
        }
        from = cut - 1;
        if (text.at(from).isLowSurrogate())
            --from;
    }
}

/// The places where a line may end, as Qt's breaking takes them: the line-break boundaries and
/// the end of every run of spaces. Empty when the text holds no word longer than kLongWord. The
/// text between two ends of runs of spaces is handed to the break finder on its own, in pieces
/// of kBreakPiece where it is longer.
std::vector<qsizetype> longWordBreaks(const QString& text) {
    qsizetype run = 0, longest = 0;
    for (const QChar c : text) {
        run = c.isSpace() ? 0 : run + 1;
        longest = std::max(longest, run);
    }
    std::vector<qsizetype> breaks;
    if (longest <= kLongWord)
        return breaks;
    qsizetype from = 0;
    for (qsizetype i = 1; i <= text.size(); ++i)
        if (i == text.size() || (text.at(i - 1).isSpace() && !text.at(i).isSpace())) {
            runBreaks(text, from, i, breaks);
            breaks.push_back(i);
            from = i;
        }
    std::sort(breaks.begin(), breaks.end());
    breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());
    return breaks;
}

/// A run of combining marks longer than this is shaped in pieces of kMarkPiece past its first
/// kLongMarkRun marks: HarfBuzz places each mark of a run against the marks before it, up to a
/// bound of its own work a character, so a letter under millions of accents would cost that
/// bound for every one of them. Marks that far up their letter lie far above the paper.
constexpr qsizetype kLongMarkRun = 1024;
constexpr qsizetype kMarkPiece = 32;

/// Ranges of `text` that the layout shapes apart: the pieces of its long runs of marks.
QList<QTextLayout::FormatRange> markRunPieces(const QString& text) {
    QList<QTextLayout::FormatRange> pieces;
    for (qsizetype from = 0; from < text.size();) {
        qsizetype to = from;
        while (to < text.size() && text.at(to).isMark())
            ++to;
        for (qsizetype at = from + kLongMarkRun; at < to; at += kMarkPiece)
            pieces.append({int(at), int(std::min(kMarkPiece, to - at)), QTextCharFormat()});
        from = std::max(to, from + 1);
    }
    return pieces;
}

/// Lays a wrapping memo's text out in lines of `width`: broken where a word ends, inside a word
/// only where the word alone is wider than the line, so no text runs past its box's side. The
/// same layout measures a growing band's cells and paints them: design metrics, which the
/// screen, a picture and a PDF share, so a text takes as many lines on paper as it was given
/// room for. A line that a long word begins is broken where it is full without Qt's look along
/// the word (its width measured on a piece twice as long each time, so a line costs about its
/// own characters). Lines are laid out while they begin above `maxHeight`. Returns the
/// height of the lines; `ends` and `feet`, when given, get where each line ends in the layout's
/// text and how far below the first line's top its foot lies.
qreal layOutWrapped(QTextLayout& layout, qreal width, Qt::Alignment horizontal,
                    QVector<qsizetype>* ends = nullptr, QVector<double>* feet = nullptr,
                    qreal maxHeight = kMaxWrappedHeight) {
    const QString text = wrappedLayoutText(layout.text());
    layout.setText(text);
    if (const auto pieces = markRunPieces(text); !pieces.isEmpty())
        layout.setFormats(pieces);
    QTextOption words(horizontal);
    words.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    words.setUseDesignMetrics(true);
    QTextOption anywhere = words;
    anywhere.setWrapMode(QTextOption::WrapAnywhere);
    const std::vector<qsizetype> breaks = longWordBreaks(text);
    // The end of the long word the line begins, or -1 when it begins none wider than the line.
    // The word's width is read off the line itself, on as many of its letters as the line holds
    // twice each time, so that the layout shapes its text once: a layout of its own for each
    // piece would shape a long cluster again at every doubling.
    const auto longWordAt = [&](QTextLine& line) -> qsizetype {
        const qsizetype start = line.textStart();
        if (breaks.empty() || start >= text.size())
            return -1;
        const auto next = std::upper_bound(breaks.begin(), breaks.end(), start);
        const qsizetype end = next == breaks.end() ? text.size() : *next;
        qsizetype letters = end;
        while (letters > start && text.at(letters - 1).isSpace())
            --letters;
        if (letters - start <= kLongWord)
            return -1;
        layout.setTextOption(anywhere);
        for (qsizetype piece = kLongWord;; piece *= 2) {
            line.setNumColumns(int(std::min(piece, letters - start)));
            if (line.naturalTextWidth() > width)
                return end;
            // A cluster is laid out whole, however many columns it was given.
            piece = std::max<qsizetype>(piece, line.textLength());
            if (piece >= letters - start)
                return -1;
        }
    };
    qreal height = 0;
    layout.setTextOption(words);
    layout.beginLayout();
    while (height < maxHeight) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        const qsizetype wordEnd = longWordAt(line);
        layout.setTextOption(wordEnd < 0 ? words : anywhere);
        line.setLineWidth(width);
        qsizetype end = line.textStart() + line.textLength();
        if (wordEnd >= 0 && end > wordEnd && end < text.size() &&
            !std::binary_search(breaks.begin(), breaks.end(), end)) {
            // The long word ends on this line: what follows it breaks where a word ends.
            end = std::max(wordEnd, *(std::upper_bound(breaks.begin(), breaks.end(), end) - 1));
            line.setNumColumns(int(end - line.textStart()), width);
        }
        line.setPosition(QPointF(0, height));
        height += line.height();
        if (ends)
            ends->append(end);
        if (feet)
            feet->append(height);
    }
    layout.endLayout();
    return height;
}

/// Paints a wrapping memo's text through layOutWrapped, placed in `area` as its alignment says.
/// A text taller than its box (a band that does not grow, the designer's expressions) starts at
/// the box's top and is cut at its foot rather than run over the band below. Only the lines
/// that begin above the box's foot and the paper's (`paperHeight`) are laid out: a box two lines
/// high holding a word of 300,000 letters took a third of a second for the 6,000 lines no one
/// sees, and a page of such boxes many seconds.
void drawWrapped(QPainter& painter, const QRectF& area, int flags, const QString& text,
                 qreal paperHeight) {
    QTextLayout layout(text, painter.font());
    const qreal shown = std::clamp<qreal>(paperHeight - area.top(), 0, area.height());
    const qreal height = layOutWrapped(layout, area.width(),
                                       Qt::Alignment(flags & Qt::AlignHorizontal_Mask), nullptr,
                                       nullptr, shown + 1);
    const QTextLine last = layout.lineCount() > 0 ? layout.lineAt(layout.lineCount() - 1)
                                                  : QTextLine();
    const bool cut = last.isValid() && last.textStart() + last.textLength() < layout.text().size();
    qreal top = area.top();
    if (cut || height > area.height() + 0.5) {
        painter.save();
        painter.setClipRect(area.adjusted(-2, -1, 2, 1), Qt::IntersectClip);
        layout.draw(&painter, QPointF(area.left(), top));
        painter.restore();
        return;
    }
    if (flags & Qt::AlignVCenter)
        top += (area.height() - height) / 2;
    else if (flags & Qt::AlignBottom)
        top += area.height() - height;
    layout.draw(&painter, QPointF(area.left(), top));
}

/// The whole pixels that `r` covers (its edges fall between them on a page with margins in mm).
QRect wholePixelsWithin(const QRectF& r) {
    const int left = int(std::ceil(r.left())), top = int(std::ceil(r.top()));
    return QRect(left, top, int(std::floor(r.right())) - left, int(std::floor(r.bottom())) - top);
}

QImage picture(const PreparedReport& report, const ReportObject& o) {
    QImage image;
    if (!o.text.isEmpty() && !report.pictureFolder.isEmpty()) {
        // Only a bare name inside the template folder is read.
        const QString name = QFileInfo(o.text).fileName();
        if (name == o.text)
            image = ReadPicture(QDir(report.pictureFolder).filePath(name));
    }
    if (image.isNull() && !o.pictureData.isEmpty())
        image = ReadPictureBytes(o.pictureData);
    return image;
}

/// The stacked picture is drawn whole in memory, 4 bytes a pixel, before a file is made of it:
/// past this many pixels (1 GB) it is refused rather than tried, and its sides stay far inside
/// an int.
constexpr qint64 kMaxStackedPixels = qint64(1) << 28;

/// The picture of the pages stacked, at 96 dpi; one blank page when there are none. Throws
/// std::runtime_error naming the bound when it would be taller than `maxHeight` (the file
/// type's) or hold more than kMaxStackedPixels.
QSize stackedSize(const PreparedReport& report, const QString& type, qint64 maxHeight) {
    const QSize page = ReportPaperSize(report.page).toSize();
    const qint64 height = qint64(page.height()) * std::max<qsizetype>(1, report.pages.size());
    maxHeight = std::min(maxHeight, kMaxStackedPixels / std::max(1, page.width()));
    if (height > maxHeight)
        throw std::runtime_error(QStringLiteral("%1图片最多%2像素高，这些页面共%3像素，"
                                                "请分开导出或选择其他文件类型")
                                     .arg(type)
                                     .arg(maxHeight)
                                     .arg(height)
                                     .toStdString());
    return QSize(page.width(), int(height));
}

QImage renderStacked(const PreparedReport& report, const QSize& size) {
    const double pageHeight = ReportPaperSize(report.page).toSize().height();
    QImage image(size, QImage::Format_RGB32);
    image.setDotsPerMeterX(3780); // 96 dpi
    image.setDotsPerMeterY(3780);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (int i = 0; i < report.pages.size(); ++i) {
        painter.save();
        painter.translate(0, pageHeight * i);
        PaintReportPage(painter, report, report.pages.at(i));
        painter.restore();
    }
    return image;
}

} // namespace

void SetBreakPieceProbeForTests(std::function<void(qsizetype)> probe) {
    breakPieceProbe = std::move(probe);
}

void PaintReportPage(QPainter& painter, const PreparedReport& report, const PreparedPage& page) {
    painter.save();
    for (const ReportObject& o : page.items) {
        QPen pen(Qt::black);
        pen.setWidthF(o.lineWidth);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        switch (o.kind) {
        case ReportObjectKind::Memo: {
            painter.setFont(memoFont(o));
            const QRectF inside = textArea(o.geometry);
            if (o.figure && !(o.wordWrap && wrapsWholeInside(painter, inside, o.text)))
                // A box cannot be widened as a grid's column can: its figure takes whatever
                // smaller face holds it, and keeps its lines rather than wrapping inside them.
                DrawCellText(&painter, wholePixelsWithin(inside), alignment(o) & ~Qt::TextWordWrap,
                             o.text, CellTextFit::PrintedNumber, 1);
            else if (o.wordWrap)
                drawWrapped(painter, inside, alignment(o), o.text,
                            ReportPaperSize(report.page).height());
            else
                painter.drawText(inside, alignment(o), o.text);
            drawFrame(painter, o);
            break;
        }
        case ReportObjectKind::Line:
            painter.drawLine(o.geometry.topLeft(), o.geometry.bottomRight());
            break;
        case ReportObjectKind::Rectangle:
            painter.drawRect(o.geometry);
            break;
        case ReportObjectKind::Picture: {
            const QImage image = picture(report, o);
            if (!image.isNull())
                painter.drawImage(o.geometry, image);
            break;
        }
        case ReportObjectKind::CheckBox: {
            const double side = std::min(o.geometry.width(), o.geometry.height());
            const QRectF box(o.geometry.topLeft(), QSizeF(side, side));
            painter.drawRect(box);
            if (o.text == u"1") {
                painter.drawLine(QPointF(box.left() + side * 0.2, box.top() + side * 0.5),
                                 QPointF(box.left() + side * 0.45, box.bottom() - side * 0.2));
                painter.drawLine(QPointF(box.left() + side * 0.45, box.bottom() - side * 0.2),
                                 QPointF(box.right() - side * 0.15, box.top() + side * 0.2));
            }
            break;
        }
        }
    }
    painter.restore();
}

double WrappedMemoLines::height(int first, int last) const {
    if (first > last)
        return std::ceil(gaps);
    return std::ceil(feet.at(last) - (first > 0 ? feet.at(first - 1) : 0) + gaps);
}

WrappedMemoLines WrappedMemoLayout(const ReportObject& memo) {
    QTextLayout layout(memo.text, memoFont(memo));
    const QRectF area = textArea(memo.geometry);
    WrappedMemoLines lines;
    // A pixel more above and below than a line of its own has, so wrapped lines clear the frame.
    lines.gaps = memo.geometry.height() - area.height() + 2;
    layOutWrapped(layout, area.width(), Qt::AlignLeft, &lines.ends, &lines.feet);
    // The layout's text holds one line separator where the memo's holds "\r\n".
    const QString& text = memo.text;
    if (text.contains(u'\r')) {
        qsizetype laidOut = 0, at = 0;
        for (qsizetype& end : lines.ends) {
            for (; laidOut < end && at < text.size(); ++laidOut)
                at += text.at(at) == u'\r' && at + 1 < text.size() && text.at(at + 1) == u'\n'
                          ? 2
                          : 1;
            end = at;
        }
    }
    return lines;
}

void ExportReportPdf(const PreparedReport& report, const QString& path) {
    paths::RefuseLiveDataFile(path);
    QPdfWriter writer(path);
    writer.setTitle(report.title.isEmpty() ? QStringLiteral("导出PDF") : report.title);
    // A PDF names its maker as the program that made it.
    writer.setCreator(QStringLiteral("QJX"));
    const QSizeF paper(report.page.widthMm, report.page.heightMm);
    writer.setPageSize(QPageSize(paper, QPageSize::Millimeter));
    writer.setPageOrientation(report.page.landscape ? QPageLayout::Landscape
                                                    : QPageLayout::Portrait);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(600);
    QPainter painter;
    if (!painter.begin(&writer))
        throw std::runtime_error(QStringLiteral("无法写入文件%1").arg(path).toStdString());
    painter.scale(600.0 / 96.0, 600.0 / 96.0);
    for (int i = 0; i < report.pages.size(); ++i) {
        if (i > 0)
            writer.newPage();
        PaintReportPage(painter, report, report.pages.at(i));
    }
    if (!painter.end())
        throw std::runtime_error(QStringLiteral("无法写入文件%1").arg(path).toStdString());
}

QImage RenderReportImage(const PreparedReport& report) {
    return renderStacked(report, stackedSize(report, QString(), kMaxStackedPixels));
}

namespace {

std::runtime_error writeFailure(const QString& path, const QString& reason) {
    return std::runtime_error(QStringLiteral("无法写入文件%1：%2").arg(path, reason).toStdString());
}

/// Puts the whole file in place at once, so a failure leaves no partial file.
void writeWholeFile(const QString& path, const QByteArray& bytes) {
    paths::RefuseLiveDataFile(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw writeFailure(path, file.errorString());
}

/// The memos that put a text on the page.
bool isShownText(const ReportObject& o) {
    return o.kind == ReportObjectKind::Memo && o.visible && !o.text.trimmed().isEmpty();
}

int positionIndex(const std::vector<int>& positions, double at) {
    return int(std::lower_bound(positions.begin(), positions.end(), qRound(at)) -
               positions.begin());
}

/// The texts of the pages in cells: a column for each distinct left edge over all pages (they
/// share one set of columns), a row for each distinct top edge of a page, the pages one below
/// the other. Texts that share a place share the cell, one line each.
GridSheet reportSheet(const PreparedReport& report) {
    std::set<int> lefts;
    for (const PreparedPage& page : report.pages)
        for (const ReportObject& o : page.items)
            if (isShownText(o))
                lefts.insert(qRound(o.geometry.left()));
    const std::vector<int> columns(lefts.begin(), lefts.end());
    GridSheet sheet;
    sheet.captionRow = false;
    sheet.captions = QStringList(qsizetype(columns.size()), QString());
    sheet.numberFormats = sheet.captions;
    for (const PreparedPage& page : report.pages) {
        std::set<int> topSet;
        for (const ReportObject& o : page.items)
            if (isShownText(o))
                topSet.insert(qRound(o.geometry.top()));
        const std::vector<int> tops(topSet.begin(), topSet.end());
        const std::size_t first = sheet.rows.size();
        sheet.rows.resize(first + tops.size(), std::vector<GridSheetCell>(columns.size()));
        for (const ReportObject& o : page.items) {
            if (!isShownText(o))
                continue;
            GridSheetCell& cell = sheet.rows[first + positionIndex(tops, o.geometry.top())]
                                            [positionIndex(columns, o.geometry.left())];
            if (cell.kind == GridSheetCell::Kind::Text)
                cell.text += QLatin1Char('\n') + o.text;
            else
                cell = {GridSheetCell::Kind::Text, o.text, 0};
        }
    }
    return sheet;
}

} // namespace

void ExportReportImage(const PreparedReport& report, const QString& path, const QString& format) {
    const QString upper = format.toUpper();
    QSize size;
    try {
        // Checked before drawing; a GIF's side is 16 bits in the file.
        size = stackedSize(report, upper, upper == u"GIF" ? MaxGifSide : kMaxStackedPixels);
    } catch (const std::runtime_error& e) {
        throw writeFailure(path, QString::fromUtf8(e.what()));
    }
    // Qt reads GIF but does not write it.
    if (upper == u"GIF") {
        QByteArray gif;
        try {
            gif = GifFileBytes(renderStacked(report, size));
        } catch (const std::runtime_error& e) {
            throw writeFailure(path, QString::fromUtf8(e.what()));
        }
        writeWholeFile(path, gif);
        return;
    }
    const QByteArray qtFormat = upper == u"JPG"   ? "jpeg"
                                : upper == u"TIF" ? "tiff"
                                                  : upper.toLower().toLatin1();
    paths::RefuseLiveDataFile(path);
    QImageWriter writer(path, qtFormat);
    if (qtFormat == "jpeg")
        writer.setQuality(100);
    if (!writer.write(renderStacked(report, size)))
        throw writeFailure(path, writer.errorString());
}

namespace {

const char* const fileTypeNames[ReportFileTypeCount] = {"JPG", "PDF", "PNG", "BMP",
                                                        "GIF", "TIF", "XLS", "XLSX"};

} // namespace

QString ReportFileTypeName(int index) {
    return index >= 0 && index < ReportFileTypeCount ? QString::fromLatin1(fileTypeNames[index])
                                                     : QString();
}

QString ReportFileTypeExtension(int index) {
    const QString name = ReportFileTypeName(index);
    return name.isEmpty() ? name : QLatin1Char('.') + name.toLower();
}

void ExportReportFile(const PreparedReport& report, const QString& path, int index) {
    const QString name = ReportFileTypeName(index);
    if (name == u"PDF")
        ExportReportPdf(report, path);
    else if (name == u"XLS")
        writeWholeFile(path, MakeXlsFile(reportSheet(report)));
    else if (name == u"XLSX")
        WriteXlsxFile(reportSheet(report), path);
    else if (!name.isEmpty())
        ExportReportImage(report, path, name);
    else
        throw std::runtime_error(QStringLiteral("不支持的导出类型：%1").arg(index).toStdString());
}

} // namespace arap
