/*
 * Holds the window-free logic of the viewers: which rows are paged through, how large a picture is
 * drawn, and which files a media playback needs. Paging and zoom are plain state changed by the
 * GUI. Media preparation runs in order: check the names, copy the stored file, then write a page
 * that points to the copy, and it stops at the first step that fails, keeping what was already
 * done.
 */
#include "attachments/AttachmentViewerModel.h"

#include "attachments/AttachmentFiles.h"
#include "data/FolderHelpers.h"
#include "data/Globals.h"
#include "platform/memtable/MemTable.h"
#include "platform/sys/OwnerOnlyScratch.h"
#include "platform/sys/Paths.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <stdexcept>

namespace arap {

AttachmentPaging::AttachmentPaging(const MemTable& table,
                                   const std::function<bool(const MemTable&, int)>& keep,
                                   qint64 startKey) {
    // An inactive table leaves no rows, so count and position give 0 and tableRow gives -1.
    if (!table.isActive())
        return;
    for (int r = 0; r < table.rowCount(); ++r) {
        if (!keep(table, r))
            continue;
        // Read before the row is appended, so the size is the index the row is about to get. With
        // rows 2, 5 and 7 kept and the key in row 5, the size is 1, position() gives 2 and
        // tableRow() gives 5. A key of 0 matches nothing and leaves the start at the first row; of
        // several rows with the key, the last one wins.
        if (table.integer(r, QStringLiteral("picfileid")) == startKey && startKey != 0)
            current_ = int(rows_.size());
        rows_ << r;
    }
}

void PictureZoom::loaded(const QSize& picture, const QSize& view) {
    // One side being larger is enough, and an equal size still counts as fitting. The half scale
    // is fixed, so a very large picture may still exceed the view.
    const bool larger = picture.width() > view.width() || picture.height() > view.height();
    base_ = current_ = larger ? 0.5 : 1.0;
}

bool PictureZoom::zoomIn() {
    const double next = current_ + ScaleStep;
    // A refused step leaves the scale as it was, so the caller can tell from the result whether to
    // redraw.
    if (next >= 3.0)
        return false;
    current_ = next;
    return true;
}

bool PictureZoom::zoomOut() {
    if (current_ <= ScaleStep)
        return false;
    // Rounds to whole hundredths, because repeated steps of 0.1 drift in binary. From 0.2 the sum
    // is about 10.5, the floor 10 and the result exactly 0.1, which the test above then recognises
    // as the smallest scale.
    current_ = std::floor((current_ - ScaleStep) * 100 + 0.500000001) / 100;
    return true;
}

QSize PictureZoom::scaledSize(const QSize& picture) const {
    // At 0.5 a picture of 801 by 600 becomes 400 by 300.
    return {int(picture.width() * current_), int(picture.height() * current_)};
}

QString MediaPageText(const QString& title, const QString& source, int height,
                      const QString& footer) {
    static const QStringList lines{
        "<!DOCTYPE html>",
        "<html lang=\"zh\">",
        "\t<head>",
        "\t\t<meta charset=\"utf-8\">",
        "\t\t<title>$u_m_title$</title>",
        "\t</head>",
        "\t<body>",
        "\t\t<div style=\"text-align:center;\">",
        "\t\t\t<embed src=\"$u_d_src$\" width=\"100%\" height=\"$u_d_height$\" autostart=true "
        "allowFullScreen='true' align='middle'>",
        "\t\t\t</embed>",
        "\t\t</div>",
        "\t\t<div style=\"text-align:center;margin:50px 0; font-size:16px; "
        "font-family:tahoma,arial,simsun,sans-serif;\">",
        "\t\t\t<p>",
        "\t\t\t\t<a href=\"ShowForm_DC\" title=\"点击导出\">若该视频/音频/Flash不能正常在线播放，"
        "请导出后再播放！！！</a>",
        "\t\t\t</p>",
        "\t\t</div>",
        "\t\t<div style=\"text-align:center;margin:50px 0; font-size:12px; "
        "font-family:tahoma,arial,simsun,sans-serif;\">",
        "\t\t\t<p>$u_m_footer$</p>",
        "\t\t</div>",
        "\t</body>",
        "</html>"};
    QString page = lines.join(QStringLiteral("\r\n"));
    // The file's name is the operator's: a quote or a "<" in it stays a character of the page.
    page.replace(QStringLiteral("$u_m_title$"), title.toHtmlEscaped());
    // The path stands inside a quoted attribute, where an unescaped quote would end it early.
    page.replace(QStringLiteral("$u_d_src$"), source.toHtmlEscaped());
    page.replace(QStringLiteral("$u_d_height$"), QString::number(height));
    page.replace(QStringLiteral("$u_m_footer$"), footer.toHtmlEscaped());
    return page;
}

QString PlaybackCopyPath(const QString& storedName) {
    if (storedName.isEmpty() || !paths::isSafeFileName(storedName))
        return QString();
    try {
        // The work folder may fail to be made, which throws; that becomes an empty path, so
        // callers have one failure to test.
        return RunWorkFolder(QStringLiteral("T_Video")) + '/' + storedName;
    } catch (const std::runtime_error&) {
        return QString();
    }
}

PreparedMedia PrepareMediaFile(const QString& storedName, int playerHeight) {
    PreparedMedia prepared;
    const QString stored = StoredAttachmentPath(storedName);
    const QString copy = PlaybackCopyPath(storedName);
    // Everything is checked before the first write, so a bad name or a missing file leaves the
    // disk as it was.
    if (stored.isEmpty() || copy.isEmpty() || !QFileInfo(stored).isFile())
        return prepared;
    if (!CopyReplacing(stored, copy))
        return prepared;
    // Set only once the copy succeeded, so a path here means a complete playback file.
    prepared.playbackFile = copy;
    const QString web = ProgramFolder + QStringLiteral("/MyWeb");
    paths::makeOwnerOnlyFolder(web);
    const QString page = web + QStringLiteral("/video.html");
    // The page names the bill's file.
    try {
        // The mark is put in front as raw bytes of the UTF-8 text. The closing CR LF is added here
        // because the join puts line ends only between lines.
        paths::WriteOwnerOnlyFile(page,
                                  "\xEF\xBB\xBF" +
                                      MediaPageText(QStringLiteral("禾朗在线播放视频/音频/Flash"),
                                                    copy, playerHeight, CopyrightText)
                                          .toUtf8() +
                                      "\r\n");
        // Reached only when the write did not throw. Otherwise the page stays empty while the
        // playback file remains usable, and the caller must test the two separately.
        prepared.pageFile = page;
    } catch (const std::runtime_error&) {
    }
    return prepared;
}

} // namespace arap
