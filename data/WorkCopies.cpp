#include "data/WorkCopies.h"

#include "platform/db/DataFileGate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

namespace arap {

QString NewWorkCopyName(const QString& dataFile) {
    return QFileInfo(dataFile).absolutePath() + QStringLiteral("/.restore-") +
           QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".db");
}

QString CompactionCopyName(const QString& dataFile) {
    return QFileInfo(dataFile).absolutePath() + QStringLiteral("/temp.db");
}

void RemoveStoppedWorkCopies(const QString& dataFile) {
    // A folder without its data file is not the program's yet: not even a lock file is made.
    if (!QFileInfo(dataFile).isFile())
        return;
    try {
        const db::DataFolderHold alone(dataFile, db::DataFolderHold::Kind::Exclusive);
        const QDir folder = QFileInfo(dataFile).absoluteDir();
        static const QRegularExpression stopped(
            QStringLiteral("^(\\.restore-[^/]+\\.db|temp\\.db)(-journal|-wal|-shm)?$"));
        for (const QString& name :
             folder.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks))
            if (stopped.match(name).hasMatch())
                QFile::remove(folder.filePath(name));
    } catch (...) {
        // Another program holds the folder, or it takes no lock: its copies may be in use.
    }
}

} // namespace arap
