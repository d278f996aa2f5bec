// The mount table as the kernel writes it, the mount a folder lies on, and the FUSE file systems
// whose locks stay on one computer, by which a program folder is refused (platform/sys/FileLock.h).
#include "platform/sys/MountTable.h"
#include "platform/sys/FileLock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace arap {
namespace {

TEST(MountTableTest, EntriesAreReadWithTheKernelsEscapesDecoded) {
    const QVector<paths::MountEntry> entries = paths::ParseMountTable(
        "sysfs /sys sysfs rw,relatime 0 0\n"
        "\n"
        "u@host:/srv/共享\\040盘 /mnt/my\\040share fuse.sshfs rw,nosuid 0 0\n"
        "/dev/sda1 /mnt/a\\134b\\011c ext4 rw 0 0\n"
        "broken\n");
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0].kind, "sysfs");
    EXPECT_EQ(entries[1].source, QStringLiteral("u@host:/srv/共享 盘"));
    EXPECT_EQ(entries[1].mountPoint, "/mnt/my share");
    EXPECT_EQ(entries[1].kind, "fuse.sshfs");
    EXPECT_EQ(entries[1].options, "rw,nosuid");
    EXPECT_EQ(entries[2].mountPoint, "/mnt/a\\b\tc");
}

TEST(MountTableTest, AFolderLiesOnTheLongestMountThatHoldsItAndTheLaterOfTwo) {
    QTemporaryDir dir;
    const QString real = QDir(dir.path()).canonicalPath();
    ASSERT_TRUE(QDir().mkpath(real + "/data/sub"));
    ASSERT_TRUE(QFile::link(real + "/data", real + "/link"));
    const QVector<paths::MountEntry> table = {
        {"/dev/root", "/", "ext4", "rw"},          {"a", real + "/data", "nfs4", "rw"},
        {"b", real + "/data", "fuse.sshfs", "rw"}, {"c", real + "/dat", "cifs", "rw"},
        {"d", real + "/data/sub", "ext4", "rw"},
    };
    struct Case {
        const char* path;
        const char* source;
    } cases[] = {
        {"/data", "b"},       {"/data/file.db", "b"},     {"/link/file.db", "b"},
        {"/data/sub/x", "d"}, {"/datafile", "/dev/root"}, {"/data/new/never/made.db", "b"},
        {"", "/dev/root"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::optional<paths::MountEntry> mount =
            paths::MountOf(real + QString::fromUtf8(c.path), table);
        ASSERT_TRUE(mount);
        EXPECT_EQ(mount->source, QString::fromUtf8(c.source));
    }
    EXPECT_FALSE(paths::MountOf("/nowhere", {{"a", "/mnt", "ext4", "rw"}}));
}

// The FUSE file systems that keep their locks on one computer, by the kernel's name of the
// mount; every other kind, FUSE ones that pass locks on among them, is no such file system.
TEST(MountTableTest, OnlyTheFuseFileSystemsThatKeepLocksLocalAreNamed) {
    struct Case {
        const char* source;
        const char* kind;
        const char* named;
    } cases[] = {
        {"u@h:/srv", "fuse.sshfs", "sshfs"},
        {"sshfs#u@h:/srv", "fuse", "sshfs"},
        {"remote:", "fuse.rclone", "rclone"},
        {"s3fs", "fuse.s3fs", "s3fs"},
        {"bucket", "fuse.gcsfuse", "gcsfuse"},
        {"bucket", "fuse.goofys", "goofys"},
        {"curlftpfs#ftp://h/", "fuse", "curlftpfs"},
        {"httpdirfs", "fuse.httpdirfs", "httpdirfs"},
        {"http://h/dav", "davfs", "davfs"},
        {"gvfsd-fuse", "fuse.gvfsd-fuse", "gvfsd-fuse"},
        {"h:/vol", "fuse.glusterfs", ""},
        {"ceph-fuse", "fuse.ceph-fuse", ""},
        {"JuiceFS:vol", "fuse.juicefs", ""},
        {"/dev/sdb1", "fuseblk", ""},
        {"h:/export", "nfs4", ""},
        {"//h/share", "cifs", ""},
        {"/dev/sda1", "ext4", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(paths::LocalLocksFileSystem({c.source, "/mnt", c.kind, "rw"}), c.named)
            << c.kind << ' ' << c.source;
}

// The refusal reads the mount table the program is given: the folder of a listed kind is
// refused naming its file system, any other folder is not; a table that cannot be read refuses
// nothing.
TEST(MountTableTest, AFolderOnAListedKindIsRefusedNamingItsFileSystem) {
    QTemporaryDir dir;
    const QString real = QDir(dir.path()).canonicalPath();
    ASSERT_TRUE(QDir().mkpath(real + "/share/arap"));
    ASSERT_TRUE(QDir().mkpath(real + "/local"));
    const QString table = real + "/mounts";
    QFile file(table);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("/dev/sda1 / ext4 rw 0 0\nu@h:/srv " + QFile::encodeName(real) +
               "/share fuse.sshfs rw,nosuid,nodev 0 0\n");
    file.close();
    paths::SetMountTableForTests(table);
    EXPECT_EQ(paths::LocksStayLocalRefusal(real + "/share/arap"),
              paths::LocksStayLocalText(real + "/share/arap", "sshfs"));
    EXPECT_TRUE(paths::LocksStayLocalText(real, "sshfs").contains("sshfs"));
    EXPECT_EQ(paths::LocksStayLocalRefusal(real + "/local"), QString());
    paths::SetMountTableForTests(real + "/no such table");
    EXPECT_EQ(paths::LocksStayLocalRefusal(real + "/share/arap"), QString());
    paths::SetMountTableForTests(QString());
    EXPECT_EQ(paths::MountTableFile(), "/proc/self/mounts");
    // The kernel's own table reads as a table (its size is 0 until read).
    QFile kernel(paths::MountTableFile());
    ASSERT_TRUE(kernel.open(QIODevice::ReadOnly));
    EXPECT_FALSE(paths::ParseMountTable(kernel.readAll()).isEmpty());
}

} // namespace
} // namespace arap
