#pragma once
#include <QSize>
#include <QString>
#include <QVector>
#include <functional>

// The headless part of the three attachment viewers: paging over the opener's rows, the
// picture viewer's zoom, and the media player's page.

namespace arap {

class MemTable;

/// The rows of the opener's table a viewer pages through (its own filter; the opener's table
/// itself is never filtered) and the current one.
class AttachmentPaging {
public:
    /// Keeps the rows of `table` for which `keep` holds, in table order, and starts at the one
    /// whose picfileid is `startKey` (else at the first).
    AttachmentPaging(const MemTable& table, const std::function<bool(const MemTable&, int)>& keep,
                     qint64 startKey);

    int count() const { return int(rows_.size()); }
    /// 1-based position of the current row; 0 when there is none.
    int position() const { return rows_.isEmpty() ? 0 : current_ + 1; }
    /// The table row shown; -1 when there is none.
    int tableRow() const { return rows_.isEmpty() ? -1 : rows_[current_]; }

    void first() { current_ = 0; }
    void prior() { current_ = qMax(0, current_ - 1); }
    void next() { current_ = qMin(count() - 1, current_ + 1); }
    void last() { current_ = qMax(0, count() - 1); }

    bool canGoBack() const { return current_ > 0; }
    bool canGoForward() const { return current_ + 1 < count(); }

private:
    QVector<int> rows_;
    int current_ = 0;
};

/// The picture viewer's scale: 1.0 after a load (0.5 for a picture larger than the view), up in
/// steps of 0.1 while below 3.0, down to 0.1, back to the load's scale with 原图.
class PictureZoom {
public:
    static constexpr double ScaleStep = 0.1;

    /// A new picture of `picture` pixels shown in `view`.
    void loaded(const QSize& picture, const QSize& view);
    /// 放大: false when the next step would reach 3.0.
    bool zoomIn();
    /// 缩小: false at the smallest scale.
    bool zoomOut();
    /// 原图: the scale of the load.
    void reset() { current_ = base_; }

    double currentScale() const { return current_; }
    double baseScale() const { return base_; }
    /// The picture's size at the current scale (fractions dropped).
    QSize scaledSize(const QSize& picture) const;

private:
    double current_ = 1.0;
    double base_ = 1.0;
};

/// The page the media player writes for a playback copy: the template with its four tokens
/// replaced (title, the copy's path, the player's height, the footer; the texts escaped for
/// HTML), lines joined by CR LF.
QString MediaPageText(const QString& title, const QString& source, int height,
                      const QString& footer);

/// What a load of the media player prepared.
struct PreparedMedia {
    /// The playback copy in this run's folder of T_Video (empty when the stored file is missing or the copy failed).
    QString playbackFile;
    /// The page written to MyWeb/video.html (empty when not written).
    QString pageFile;
};

/// Copies the stored file `storedName` into this run's folder of T_Video (RunWorkFolder) under
/// the same name (replacing it) and writes
/// MyWeb/video.html around it (UTF-8 with a byte-order mark). A missing stored file prepares
/// nothing. Any thread.
PreparedMedia PrepareMediaFile(const QString& storedName, int playerHeight);

/// The playback copy of `storedName` in this run's folder of T_Video (empty for a name that is
/// no bare name, or when that folder cannot be made).
QString PlaybackCopyPath(const QString& storedName);

} // namespace arap
