// A file the program cannot read is named with the system's reason in the program's words,
// whoever runs it: the reads run as another user (nobody, when the tests run as root, whom the
// permissions refuse as they refuse any user but root).
#include "platform/sys/FileBytes.h"
#include "tests/support/AsAnotherUser.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace arap;

namespace {

/// What reading `path` (its first `limit` bytes) gives: "bytes:" and the text read, or the
/// reason and whether nothing is there.
QString ReadOutcome(const QString& path, qint64 limit) {
    try {
        return QStringLiteral("bytes:") + QString::fromUtf8(ReadFileBytes(path, limit));
    } catch (const FileReadError& e) {
        return QString::fromUtf8(e.what()) + (e.missing() ? QStringLiteral("|missing") : QString());
    }
}

void WriteFile(const QString& path, const QByteArray& bytes, QFile::Permissions permissions) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
    file.close();
    ASSERT_TRUE(file.setPermissions(permissions));
}

} // namespace

TEST(FileBytes, AFileThatCannotBeReadGivesTheSystemsReasonToAnyUser) {
    QTemporaryDir dir;
    const QFile::Permissions everyoneReads = QFile::ReadOwner | QFile::WriteOwner |
                                             QFile::ReadGroup | QFile::ReadOther,
                             everyoneEnters = everyoneReads | QFile::ExeOwner | QFile::ExeGroup |
                                              QFile::ExeOther;
    // A folder anyone may enter, and one that only its owner may.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), everyoneEnters));
    const QString open = dir.filePath("open"), closed = dir.filePath("closed");
    ASSERT_TRUE(QDir().mkdir(open) && QDir().mkdir(closed));
    ASSERT_TRUE(QFile::setPermissions(open, everyoneEnters));
    ASSERT_TRUE(
        QFile::setPermissions(closed, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    ASSERT_NO_FATAL_FAILURE(WriteFile(open + "/readable.fr3", "abcdef", everyoneReads));
    ASSERT_NO_FATAL_FAILURE(WriteFile(open + "/locked.fr3", "abcdef", QFile::WriteOwner));
    ASSERT_NO_FATAL_FAILURE(WriteFile(closed + "/inside.fr3", "abcdef", everyoneReads));
    const struct {
        const char* what;
        QString path;
        qint64 limit;
        const char* outcome;
    } cases[] = {
        {"a file anyone reads", open + "/readable.fr3", -1, "bytes:abcdef"},
        {"its first bytes", open + "/readable.fr3", 3, "bytes:abc"},
        {"a file its owner alone may write", open + "/locked.fr3", -1, "没有读取它的权限"},
        {"a file in a folder the user may not enter", closed + "/inside.fr3", -1,
         "没有读取它的权限"},
        {"no file", open + "/gone.fr3", -1, "文件不存在|missing"},
        {"a file on the way", open + "/readable.fr3/inside.fr3", -1, "文件不存在|missing"},
        {"a folder", open, -1, "它是一个文件夹|missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString failure;
        const QString outcome =
            test::AsAnotherUser([&] { return ReadOutcome(c.path, c.limit); }, &failure);
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
        EXPECT_EQ(outcome, QString::fromUtf8(c.outcome));
    }
    // A file that opens but whose every read fails, as on a failing disk (a user without root's
    // rights may not even open it).
    EXPECT_EQ(ReadOutcome(QStringLiteral("/proc/self/clear_refs"), -1),
              geteuid() == 0 ? QStringLiteral("读取时出错") : QStringLiteral("没有读取它的权限"));
}
