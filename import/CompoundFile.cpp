#include "import/CompoundFile.h"

#include "import/WorkbookReader.h"
#include "platform/sys/FileBytes.h"

#include <QtEndian>
#include <vector>

namespace arap {
namespace {

constexpr quint32 kCompoundNoEntry = 0xFFFFFFFF;    // a link to no entry
constexpr quint32 kCompoundEndOfChain = 0xFFFFFFFE; // the last sector of a chain
constexpr qsizetype kCompoundEntryBytes = 128;
constexpr int kCompoundHeaderFatSectors = 109;

/// The refusal of a compound file damaged at byte `at` of the file.
[[noreturn]] void refuseCompound(const QString& what, qint64 at) {
    throw WorkbookError(
        QStringLiteral("工作簿已损坏：复合文档%1（文件第%2字节处）").arg(what).arg(at));
}

/// A compound file read a sector at a time, through its allocation table.
class CompoundSectors {
public:
    explicit CompoundSectors(const QString& path) : file_(path) {
        header_ = file_.read(512);
        if (header_.size() < 76 + 4 * kCompoundHeaderFatSectors)
            refuseCompound(QStringLiteral("的文件头不完整"), header_.size());
        if (u16(header_, 28) != 0xFFFE)
            refuseCompound(QStringLiteral("的字节顺序标记有误"), 28);
        const int shift = u16(header_, 30);
        if (shift != 9 && shift != 12)
            refuseCompound(QStringLiteral("的扇区大小有误（2的%1次方字节）").arg(shift), 30);
        size_ = qint64(1) << shift;
        count_ = std::max<qint64>(0, (file_.size() - size_ + size_ - 1) / size_);
        // The allocation table's sectors: 109 named in the header, the rest in a chain of
        // sectors each naming as many as it holds but one, the last its successor.
        const quint32 fatSectors = u32(header_, 44);
        const qint64 perSector = size_ / 4;
        if (qint64(fatSectors) > count_ / perSector + 1)
            refuseCompound(QStringLiteral("的分配表扇区数%1超出文件").arg(fatSectors), 44);
        for (int i = 0; i < kCompoundHeaderFatSectors && fat_.size() < qsizetype(fatSectors); ++i)
            fat_.push_back(sector(u32(header_, 76 + 4 * i), 76 + 4 * i));
        quint32 next = u32(header_, 68);
        qint64 nextAt = 68;
        std::vector<bool> seen(size_t(count_), false);
        while (fat_.size() < qsizetype(fatSectors)) {
            const quint32 s = sector(next, nextAt);
            if (seen[s])
                refuseCompound(QStringLiteral("的分配表扇区链在扇区%1处循环").arg(s), nextAt);
            seen[s] = true;
            const QByteArray names = read(s);
            for (qint64 i = 0; i + 1 < perSector && fat_.size() < qsizetype(fatSectors); ++i)
                fat_.push_back(sector(u32(names, 4 * i), offsetOf(s) + 4 * i));
            next = u32(names, size_ - 4);
            nextAt = offsetOf(s) + size_ - 4;
        }
    }

    const QByteArray& header() const { return header_; }
    qint64 sectorBytes() const { return size_; }
    qint64 sectorCount() const { return count_; }
    qint64 offsetOf(quint32 s) const { return (qint64(s) + 1) * size_; }

    /// Sector `s`, named at byte `at` of the file, checked to be one of the file's.
    quint32 sector(quint32 s, qint64 at) const {
        if (qint64(s) >= count_)
            refuseCompound(QStringLiteral("中的扇区编号%1不在文件之内").arg(s), at);
        return s;
    }
    /// The bytes of sector `s` (a whole sector, zeros past a short file's end).
    QByteArray read(quint32 s) {
        file_.seek(offsetOf(s));
        QByteArray bytes = file_.read(size_);
        bytes.resize(size_, '\0');
        return bytes;
    }
    /// The sector after `s` in its chain, kCompoundEndOfChain at the chain's end.
    quint32 next(quint32 s) {
        const qint64 perSector = size_ / 4;
        if (qint64(s / perSector) >= qint64(fat_.size()))
            refuseCompound(QStringLiteral("的分配表没有扇区%1").arg(s), offsetOf(s));
        const quint32 fatSector = fat_[s / perSector];
        const qint64 at = offsetOf(fatSector) + 4 * (s % perSector);
        file_.seek(at);
        const QByteArray entry = file_.read(4);
        if (entry.size() < 4)
            refuseCompound(QStringLiteral("的分配表不完整"), at);
        const quint32 n = u32(entry, 0);
        return n == kCompoundEndOfChain ? n : sector(n, at);
    }

    static quint16 u16(const QByteArray& b, qsizetype at) {
        return qFromLittleEndian<quint16>(b.constData() + at);
    }
    static quint32 u32(const QByteArray& b, qsizetype at) {
        return qFromLittleEndian<quint32>(b.constData() + at);
    }

private:
    FileReader file_;
    QByteArray header_;
    qint64 size_ = 512;
    qint64 count_ = 0;
    std::vector<quint32> fat_;
};

} // namespace

void CheckCompoundFileDirectory(const QString& path) {
    CompoundSectors file(path);
    const qint64 perSector = file.sectorBytes() / kCompoundEntryBytes;
    // The directory's sectors, in their order, each once.
    std::vector<quint32> chain;
    std::vector<bool> inChain(size_t(file.sectorCount()), false);
    for (quint32 s = file.sector(CompoundSectors::u32(file.header(), 48), 48);
         s != kCompoundEndOfChain; s = file.next(s)) {
        if (inChain[s])
            refuseCompound(QStringLiteral("的目录扇区链在扇区%1处循环").arg(s), file.offsetOf(s));
        if (qint64(chain.size()) * perSector >= kCompoundMaxEntries)
            refuseCompound(QStringLiteral("的目录超过%1项").arg(kCompoundMaxEntries),
                           file.offsetOf(s));
        inChain[s] = true;
        chain.push_back(s);
    }
    const qint64 entries = qint64(chain.size()) * perSector;
    const auto entryAt = [&](quint32 id) {
        return file.offsetOf(chain[id / perSector]) + (id % perSector) * kCompoundEntryBytes;
    };
    QByteArray directory;
    for (const quint32 s : chain)
        directory += file.read(s);
    if (entries == 0)
        refuseCompound(QStringLiteral("没有目录"), 48);
    // The tree from the root, walked with a stack of our own: each entry once, its depth the
    // steps libgsf's recursion would take to reach it.
    std::vector<bool> reached(size_t(entries), false);
    std::vector<std::pair<quint32, int>> pending{{0, 1}};
    reached[0] = true;
    while (!pending.empty()) {
        const auto [id, depth] = pending.back();
        pending.pop_back();
        const char* entry = directory.constData() + qsizetype(id) * kCompoundEntryBytes;
        const quint8 type = quint8(entry[0x42]);
        const bool storage = type == 1 || type == 5;
        const QString where = QStringLiteral("的目录项%1").arg(id);
        if (depth > kCompoundMaxDepth)
            refuseCompound(where +
                               QStringLiteral("在目录树中的层次超过%1层").arg(kCompoundMaxDepth),
                           entryAt(id));
        for (const qsizetype field : {0x44, 0x48, 0x4C}) {
            if (field == 0x4C && !storage)
                break;
            const quint32 link = qFromLittleEndian<quint32>(entry + field);
            if (link == kCompoundNoEntry)
                continue;
            if (qint64(link) >= entries)
                refuseCompound(where + QStringLiteral("所指的目录项%1不在目录之内").arg(link),
                               entryAt(id) + field);
            if (reached[link])
                refuseCompound(where + QStringLiteral("所指的目录项%1已在目录的别处").arg(link),
                               entryAt(id) + field);
            reached[link] = true;
            pending.push_back({link, depth + 1});
        }
    }
}

} // namespace arap
