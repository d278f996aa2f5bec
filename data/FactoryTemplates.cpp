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

/// Every sample a version before FactorySamplesDataVersion delivered. When a sample changes, the
/// fingerprint of the one it replaces joins them.
const EarlierSample EarlierSamples[] = {
    // The first samples, whose digit places began at 佰万.
    {"37471aee0b6673e9279a106b765a1dd09f5a446a413a6674dbc13b2563eb48c3", "Sample_Sale_S.fr3"},
    {"4b5af0749f0977a864bb42fe1c20d79f6f42a8597672f2bc87350107e7044056", "Sample_Charge_S.fr3"},
    // The digit places from 千万以上 down, lines of one height sorted by code, no discount.
    {"c18437d35b4dc2cd9e7ceaf1fffc8310abdf364043d8fe48a6395586d1b1a3e7", "Sample_Sale_S.fr3"},
    {"b46c46e82187b3c0e08f8d474ff4d2390eb835facc7942ca3483bc0d37a52059", "Sample_Charge_S.fr3"},
    // Growing lines in the order typed with the discount, no loss amount.
    {"ccd2a1fd0f23f884b5bc9c60090a8a86b73d8705ebca5d578b863dbbffd26c89", "Sample_Sale_S.fr3"},
    // The loss amount; the receipt's sample of the growing lines. Their remark did not wrap.
    {"95b049711f30fbc06eb690e23ce62c0c142d3efc51d489d956ff15039addf215", "Sample_Sale_S.fr3"},
    {"cd49f7e616186ff69339de0b92217bc2cd0736d04d51a21fcbf24ed7cb182657", "Sample_Charge_S.fr3"},
    // The remark wrapping; a product's code and a settled bill's number in cells narrower than
    // the program's own codes, which broke inside them.
    {"f44786242ded0d3f6118f456fd277333a6d8fb45c8c3473afaafc4b379b91c3c", "Sample_Sale_S.fr3"},
    {"7c8c35bd1f53ea57b3c840d34e31bb12fe8d20970f95fddd501ae080287662a1", "Sample_Charge_S.fr3"},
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

QStringList EarlierFactorySampleFingerprints() {
    QStringList fingerprints;
    for (const EarlierSample& sample : EarlierSamples)
        fingerprints << QString::fromLatin1(sample.sha256);
    return fingerprints;
}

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
