#include "data/FactoryFolder.h"

#include "data/DbFailureText.h"
#include "data/ErrorLog.h"
#include "data/FolderHelpers.h"
#include "data/Globals.h"
#include "data/GridLayoutSource.h"
#include "platform/db/DataFileGate.h"
#include "platform/db/Database.h"
#include "platform/db/JournalMode.h"
#include "platform/sys/FileLock.h"
#include "platform/sys/Paths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTextStream>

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
    // Made owner-only before SQLite opens it, which gives its journal and WAL files the mode
    // of the data file; the umask belongs to the whole process and is never changed here.
    {
        QFile file(temp);
        if (!paths::openOwnerOnly(file, QIODevice::WriteOnly | QIODevice::NewOnly))
            throw db::DbError(QStringLiteral("无法创建数据文件：") + temp);
    }
    try {
        {
            auto connection = db::Connection::openFile(temp, db::Connection::Mode::Create);
            connection->executeScript(QStringLiteral("PRAGMA journal_mode=DELETE"));
            db::Transaction tx(*connection);
            RunFactoryScripts(*connection, fileKind);
            tx.commit();
            // Built in rollback mode (no log beside the temporary name); delivered in the mode
            // its folder asks for (WAL on a local disk), which it keeps for every connection.
            connection->scalar(QStringLiteral("PRAGMA journal_mode=") + db::JournalModeFor(target));
        }
    } catch (...) {
        QFile::remove(temp);
        throw;
    }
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
        // A folder without its templates or pages is no working program folder. Each file
        // appears whole or not at all, so a run stopped midway leaves no truncated one that a
        // rerun would keep.
        if (!paths::makeOwnerOnlyFolder(QFileInfo(target).absolutePath()) ||
            !CopyReplacing(source, target))
            throw db::DbError(QStringLiteral("无法复制出厂文件：") + target);
    }
}

/// Whether the file at `path` is a whole data file that a run must keep: SQLite reads it, it
/// holds tables and passes the quick check. Reading it changes nothing.
bool isCompleteDataFile(const QString& path) {
    try {
        auto connection = db::Connection::openFile(path);
        return connection->scalar(QStringLiteral("select count(*) from sqlite_master")).toInt() >
                   0 &&
               connection->scalar(QStringLiteral("pragma quick_check")).toString() ==
                   QLatin1String("ok");
    } catch (const std::exception&) {
        return false;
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

namespace {

/// Every row of each grid of `grid`'s xt_gridcfg, without the row key, in column order.
QHash<QString, QList<QVariantList>> layoutRows(db::Connection& grid) {
    QHash<QString, QList<QVariantList>> rows;
    db::Statement st = grid.prepare(
        QStringLiteral("select * from xt_gridcfg order by gridname,m_colno,gridcfgid"));
    while (st.step()) {
        QVariantList values;
        QString name;
        for (int i = 0; i < st.columnCount(); ++i) {
            const QString column = st.columnName(i);
            if (column == QLatin1String("gridcfgid"))
                continue;
            if (column == QLatin1String("gridname"))
                name = st.value(i).toString();
            values << st.value(i);
        }
        rows[name] << values;
    }
    return rows;
}

} // namespace

void RefreshFactoryLayouts(db::Connection& grid) {
    auto fresh = db::Connection::openFile(QStringLiteral(":memory:"), db::Connection::Mode::Create);
    RunFactoryScripts(*fresh, QStringLiteral("gridcfg"));
    const QHash<QString, QList<QVariantList>> wanted = layoutRows(*fresh);
    // The grids whose rows in `grid` are not the program's own.
    const auto differing = [&wanted, &grid] {
        const QHash<QString, QList<QVariantList>> held = layoutRows(grid);
        QStringList names;
        for (auto layout = wanted.cbegin(); layout != wanted.cend(); ++layout) {
            const QList<QVariantList> heldRows = held.value(layout.key());
            bool same = heldRows.size() == layout.value().size();
            for (qsizetype r = 0; same && r < heldRows.size(); ++r)
                for (qsizetype c = 0; same && c < heldRows[r].size(); ++c)
                    same = heldRows[r][c].toString() == layout.value()[r].value(c).toString();
            if (!same)
                names << layout.key();
        }
        return names;
    };
    // Read first: a start whose grid file is current takes no write lock on a shared folder.
    if (differing().isEmpty())
        return;
    QStringList columns = fresh->columns(QStringLiteral("xt_gridcfg"));
    columns.removeAll(QStringLiteral("gridcfgid"));
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    db::Transaction transaction(grid);
    // Another program starting meanwhile may have brought them already.
    const QStringList names = differing();
    if (names.isEmpty())
        return;
    for (const QString& name : names) {
        grid.execute(QStringLiteral("delete from xt_gridcfg where gridname=?"), {name});
        for (const QVariantList& row : wanted.value(name))
            grid.execute(QStringLiteral("insert into xt_gridcfg (") + columns.join(',') +
                             QStringLiteral(") values (") + marks.join(',') + ')',
                         row);
    }
    transaction.commit();
}

void RefreshFactoryLayouts() {
    try {
        db::Connection grid(PoolGridDef);
        RefreshFactoryLayouts(grid);
    } catch (const std::exception& e) {
        WriteErrorLog(QStringLiteral("U_10003"), ErrorLogMessage(e));
    }
}

FactoryOutcome CreateFactoryFolder(const QString& folderIn,
                                   const std::function<void(const QString&)>& onBuilt) {
    initFactoryResources();
    const QString folder = QDir::cleanPath(folderIn);
    const QString files[3] = {folder + '/' + DataFileName(), folder + '/' + GridFileName(),
                              folder + '/' + UpdateFileName()};
    const QString kinds[3] = {QStringLiteral("datacfg"), QStringLiteral("gridcfg"),
                              QStringLiteral("updatecfg")};
    // A data file in place is kept as it is. A run stopped while it put its files in place
    // leaves one or two whole ones: the next run makes only the others. All three there, or one
    // that is no whole data file, and nothing is done. A link counts as there even when it
    // leads nowhere: the data file would be written wherever it points.
    // A folder the program refuses (on a file system two computers cannot share safely) is
    // refused first, with the program's own text and before anything is read or made there:
    // the program would never start in it.
    if (const QString refusal = paths::LocksStayLocalRefusal(QFileInfo(files[0]).absolutePath());
        !refusal.isEmpty())
        return {false, refusal};
    QVector<int> missing;
    QString firstPresent;
    for (int i = 0; i < 3; ++i) {
        const QFileInfo info(files[i]);
        if (!info.exists() && !info.isSymLink()) {
            missing << i;
            continue;
        }
        if (firstPresent.isEmpty())
            firstPresent = files[i];
        if (!isCompleteDataFile(files[i]))
            return {false, QStringLiteral("数据文件已存在，未做任何更改：") + files[i]};
    }
    if (missing.isEmpty())
        return {false, QStringLiteral("数据文件已存在，未做任何更改：") + firstPresent};
    const bool made = !QFileInfo(folder).isDir();
    if (!paths::makeOwnerOnlyFolder(folder))
        return {false, QStringLiteral("无法创建程序文件夹：") + folder};
    // Whether the file system takes locks shows only once one is taken in the folder, as the
    // program's first connection takes it there.
    try {
        db::DataFolderLock::heldByAnotherProgram(files[0]);
    } catch (const db::NotSafeToShare& e) {
        if (made)
            QDir(folder).removeRecursively();
        return {false, DbFailureText(e)};
    }
    // The assets first (a rerun keeps the ones there), then the missing data files under their
    // temporary names, and only when all of them are complete are they put in place: a run
    // stopped before leaves none of them, and the next run starts afresh.
    try {
        copyAssets(folder);
        for (const QString& f : files)
            removeTemporaryFiles(f);
        for (const int i : missing) {
            buildDataFile(files[i], kinds[i]);
            if (onBuilt)
                onBuilt(files[i]);
        }
        for (qsizetype m = 0; m < missing.size(); ++m) {
            const QString& f = files[missing[m]];
            // Never replaces a file: one that appeared meanwhile stays, and this run fails.
            if (!QFile::rename(temporaryName(f), f)) {
                for (qsizetype done = 0; done < m; ++done)
                    QFile::remove(files[missing[done]]);
                throw db::DbError(QStringLiteral("无法创建数据文件：") + f);
            }
        }
    } catch (const std::exception& e) {
        for (const QString& f : files)
            removeTemporaryFiles(f);
        return {false, QStringLiteral("创建出厂数据失败：") + FailureText(e)};
    }
    return {true, QStringLiteral("已创建程序文件夹：") + folder};
}

int RunFactoryTool(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    const QString usage = QStringLiteral("用法：arap-init 程序文件夹\n");
    const QString folder = arguments.size() == 2 ? arguments.at(1) : QString();
    if (folder == QLatin1String("--help") || folder == QLatin1String("-h")) {
        out << usage;
        return 0;
    }
    // An option this tool does not know is never taken for a folder's name.
    if (folder.isEmpty() || folder.startsWith('-')) {
        if (folder.startsWith('-'))
            err << QStringLiteral("未知选项：") << folder << '\n';
        err << usage;
        return 2;
    }
    const FactoryOutcome outcome = CreateFactoryFolder(folder);
    (outcome.ok ? out : err) << outcome.message << '\n';
    return outcome.ok ? 0 : 1;
}

} // namespace arap
