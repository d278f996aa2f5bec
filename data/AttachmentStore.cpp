#include "data/AttachmentStore.h"

#include "data/Globals.h"
#include "platform/sys/Clock.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace arap {

namespace {
/// The prefixes of a stored picture's reduced copies, after the stored name's own "".
const char* const StoredNamePrefixes[] = {"", "u_", "l_", "s_", "m_"};
} // namespace

QString AttachmentFolder() {
    return ProgramFolder + QStringLiteral("/MyFile");
}

QString MissingAttachmentText(const QString& source) {
    return QStringLiteral("附件文件已不存在：%1，请删除该附件或重新添加后再保存！").arg(source);
}

QString MakeFileStamp() {
    const QString guid = QUuid::createUuid().toString(QUuid::Id128).left(19).toUpper();
    return Clock::now().toString(QStringLiteral("yyyyMMdd_HHmmsszzz_")) + guid;
}

QString MakeStoredFileName(const QString& sourceName) {
    const QString bare =
        sourceName.mid(qMax(sourceName.lastIndexOf('/'), sourceName.lastIndexOf('\\')) + 1);
    const int dot = bare.lastIndexOf('.');
    QString ext = dot < 0 ? QString() : bare.mid(dot).toLower();
    // An extension is a name's ending, never a way out of the folder.
    if (ext.contains('/') || ext.contains('\\') || ext == QStringLiteral("."))
        ext.clear();
    // A name too long for the file system would fail the whole save it belongs to.
    return MakeFileStamp() + ext.left(kStoredExtensionLength);
}

bool FitsAttachmentFolder(const QString& name) {
    // The reduced copies put two characters in front; the file system takes 255 bytes.
    constexpr qsizetype kLongestName = 255 - 2;
    return QFile::encodeName(name).size() <= kLongestName;
}

void StoredFiles::removeAll() noexcept {
    try {
        for (const QString& path : paths_)
            QFile::remove(path);
    } catch (...) {
    }
    paths_.clear();
}

bool AttachmentNameTaken(const QString& folder, const QString& name) {
    for (const char* p : StoredNamePrefixes)
        if (QFileInfo::exists(folder + '/' + QString::fromLatin1(p) + name))
            return true;
    return false;
}

} // namespace arap
