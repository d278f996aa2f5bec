#include "data/FactoryTemplates.h"

#include "data/FolderHelpers.h"
#include "platform/db/Database.h"
#include "platform/sys/FileBytes.h"
#include "platform/sys/Paths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

namespace arap {

namespace {

/// A sample an earlier version delivered, by the SHA-256 of its bytes, and the factory sample
/// that now takes its place. The receivable and payable samples were one text, and so were the
/// receipt and payment samples, each in every version.
struct EarlierSample {
    const char* sha256;
    const char* current;
};

const EarlierSample EarlierSamples[] = {
    // The first samples, whose digit places began at 佰万.
    {"37471aee0b6673e9279a106b765a1dd09f5a446a413a6674dbc13b2563eb48c3", "Sample_Sale_S.fr3"},
    {"4b5af0749f0977a864bb42fe1c20d79f6f42a8597672f2bc87350107e7044056", "Sample_Charge_S.fr3"},
};

const char FactorySamples[] = ":/factory/files/Print_bak/";

/// No earlier sample is anywhere near this size: a larger file is read no further.
constexpr qint64 LargestEarlierSample = 1 << 20;

/// The factory sample that replaces the file at `path`, or the empty text when it is no earlier
/// sample. `ownSample` is the name of the sample a file of Print_bak stands for, whose current
/// text replaces it (empty for a template of Print).
QString replacementOf(const QString& path, const QString& ownSample) {
    const QFileInfo info(path);
    if (!info.exists() || info.isSymLink() || !info.isFile() || info.size() > LargestEarlierSample)
        return {};
    QByteArray bytes;
    try {
        bytes = ReadFileBytes(path, LargestEarlierSample);
    } catch (const FileReadError& e) {
        throw db::DbError(QStringLiteral("无法读取打印样式文件：") + path + QStringLiteral("，") +
                          QString::fromStdString(e.what()));
    }
    const QByteArray sha = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    for (const EarlierSample& sample : EarlierSamples)
        if (sha == sample.sha256)
            return QLatin1String(FactorySamples) +
                   (ownSample.isEmpty() ? QString::fromLatin1(sample.current) : ownSample);
    return {};
}

/// Keeps a copy of `path` beside it under the first free name "<stem>.old.fr3",
/// "<stem>.old2.fr3" …; answers the copy's path.
QString keepCopy(const QString& path) {
    const QFileInfo info(path);
    const QString stem = info.completeBaseName(), suffix = info.suffix();
    for (int n = 1; n <= 999; ++n) {
        const QString name = stem + QStringLiteral(".old") +
                             (n > 1 ? QString::number(n) : QString()) +
                             (suffix.isEmpty() ? QString() : '.' + suffix);
        const QString copy = info.dir().filePath(name);
        // Taken exclusively: a file of that name, the user's or an earlier copy, stays.
        if (paths::copyToNewOwnerOnlyFile(path, copy))
            return copy;
        if (!QFileInfo::exists(copy))
            break;
    }
    throw db::DbError(QStringLiteral("无法保留旧的打印样式文件：") + path);
}

void replace(const QString& path, const QString& sample) {
    const QString copy = keepCopy(path);
    if (!CopyReplacing(sample, path)) {
        QFile::remove(copy);
        throw db::DbError(QStringLiteral("无法更新打印样式文件：") + path);
    }
}

} // namespace

void RefreshFactoryTemplates(db::Connection& data, const QString& programFolder) {
    if (programFolder.isEmpty())
        return;
    const QDir folder(programFolder);
    const QDir samples{QString::fromLatin1(FactorySamples)};
    for (const QString& name : samples.entryList({QStringLiteral("*.fr3")}, QDir::Files)) {
        const QString path = folder.filePath(QStringLiteral("Print_bak/") + name);
        if (const QString sample = replacementOf(path, name); !sample.isEmpty())
            replace(path, sample);
    }
    db::Statement styles =
        data.prepare(QStringLiteral("select distinct PrintFile from pr_printcfg"));
    QStringList files;
    while (styles.step())
        files << styles.value(0).toString();
    styles.reset();
    for (const QString& file : std::as_const(files)) {
        // Only a bare name inside Print is a template of the folder's own.
        if (!paths::isSafeFileName(file))
            continue;
        const QString path = folder.filePath(QStringLiteral("Print/") + file);
        if (const QString sample = replacementOf(path, QString()); !sample.isEmpty())
            replace(path, sample);
    }
}

} // namespace arap
