#include "data/FactoryFolder.h"

#include "app/Globals.h"
#include "data/GridLayoutSource.h"
#include "platform/db/Database.h"
#include "platform/sys/Paths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

static void initFactoryResources() {
    Q_INIT_RESOURCE(factory);
}

namespace arap {

namespace {
const QString kRoot = QStringLiteral(":/factory");

QStringList scriptsOf(const QString& fileKind) {
    return QDir(kRoot + '/' + fileKind)
        .entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
}

QString readText(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw db::DbError(QStringLiteral("无法读取出厂脚本：") + path);
    return QString::fromUtf8(f.readAll());
}

/// The temporary name a data file is built under, and the files SQLite may keep beside it.
QString temporaryName(const QString& target) {
    return target + ".part";
}

void removeTemporaryFiles(const QString& target) {
    const QString temp = temporaryName(target);
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(temp + suffix);
}

/// Builds a complete data file under its temporary name, owner-only.
void buildDataFile(const QString& target, const QString& fileKind) {
    const QString temp = temporaryName(target);
    removeTemporaryFiles(target);
    const mode_t old = umask(077);
    try {
        {
            auto connection = db::Connection::openFile(temp, db::Connection::Mode::Create);
            connection->executeScript(QStringLiteral("PRAGMA journal_mode=DELETE"));
            db::Transaction tx(*connection);
            RunFactoryScripts(*connection, fileKind);
            tx.commit();
            // Built in rollback mode (no log beside the temporary name); delivered in WAL mode,
            // which the file keeps for every later connection.
            connection->executeScript(QStringLiteral("PRAGMA journal_mode=WAL"));
        }
        umask(old);
    } catch (...) {
        umask(old);
        QFile::remove(temp);
        throw;
    }
    QFile::setPermissions(temp, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void copyAssets(const QString& folder) {
    const QString assets = kRoot + "/files";
    QDirIterator it(assets, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString relative = source.mid(assets.size() + 1);
        const QString target = folder + '/' + relative;
        if (QFileInfo::exists(target))
            continue;
        // A folder without its templates or pages is no working program folder.
        if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !QFile::copy(source, target))
            throw db::DbError(QStringLiteral("无法复制出厂文件：") + target);
        paths::setOwnerOnly(target);
    }
}
} // namespace

void RunFactoryScript(db::Connection& connection, const QString& fileKind, const QString& name) {
    initFactoryResources();
    try {
        connection.executeScript(readText(kRoot + '/' + fileKind + '/' + name));
    } catch (const db::DbError& e) {
        throw db::DbError(e.text() + " [" + name + ']');
    }
}

void RunFactoryScripts(db::Connection& connection, const QString& fileKind) {
    initFactoryResources();
    for (const QString& name : scriptsOf(fileKind))
        RunFactoryScript(connection, fileKind, name);
    // Factory grid layouts are kept in their readable source form, one file per grid.
    if (fileKind == QLatin1String("gridcfg"))
        CompileGridLayouts(connection, kRoot + QStringLiteral("/gridcfg/layouts"));
}

FactoryOutcome CreateFactoryFolder(const QString& folderIn,
                                   const std::function<void(const QString&)>& onBuilt) {
    initFactoryResources();
    const QString folder = QDir::cleanPath(folderIn);
    const QString files[3] = {folder + '/' + DataFileName(), folder + '/' + GridFileName(),
                              folder + '/' + UpdateFileName()};
    const QString kinds[3] = {QStringLiteral("datacfg"), QStringLiteral("gridcfg"),
                              QStringLiteral("updatecfg")};
    for (const QString& f : files) {
        // A link counts as there even when it leads nowhere: the data file would be written
        // wherever it points.
        const QFileInfo info(f);
        if (info.exists() || info.isSymLink())
            return {false, QStringLiteral("数据文件已存在，未做任何更改：") + f};
    }
    if (!paths::makeOwnerOnlyFolder(folder))
        return {false, QStringLiteral("无法创建程序文件夹：") + folder};
    // The assets first (a rerun keeps the ones there), then the three data files under their
    // temporary names, and only when all three are complete are they put in place: a run
    // stopped anywhere before leaves no data file, and the next run starts afresh.
    try {
        copyAssets(folder);
        for (int i = 0; i < 3; ++i) {
            buildDataFile(files[i], kinds[i]);
            if (onBuilt)
                onBuilt(files[i]);
        }
        for (int i = 0; i < 3; ++i) {
            if (!QFile::rename(temporaryName(files[i]), files[i])) {
                for (int j = 0; j < i; ++j)
                    QFile::remove(files[j]);
                throw db::DbError(QStringLiteral("无法创建数据文件：") + files[i]);
            }
        }
    } catch (const std::exception& e) {
        for (const QString& f : files)
            removeTemporaryFiles(f);
        return {false, QStringLiteral("创建出厂数据失败：") + QString::fromUtf8(e.what())};
    }
    return {true, QStringLiteral("已创建程序文件夹：") + folder};
}

} // namespace arap
