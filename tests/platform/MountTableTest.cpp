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
        "22 28 0:21 / /sys rw,nosuid,nodev,noexec,relatime shared:7 - sysfs sysfs rw\n"
        "\n"
        "51 32 0:45 / /mnt/my\\040share rw,nosuid,nodev,relatime - fuse.sshfs "
        "u@host:/srv/共享\\040盘 rw,user_id=0,group_id=0\n"
        "29 1 8:1 / /mnt/a\\134b\\011c rw,relatime master:1 shared:2 - ext4 /dev/sda1 rw\n"
        "30 1 8:2 / /mnt/new rw - ext4\n"
        "broken\n");
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0].kind, "sysfs");
    EXPECT_EQ(entries[0].options, "rw,nosuid,nodev,noexec,relatime,rw");
    EXPECT_EQ(entries[1].source, QStringLiteral("u@host:/srv/共享 盘"));
    EXPECT_EQ(entries[1].mountPoint, "/mnt/my share");
    EXPECT_EQ(entries[1].kind, "fuse.sshfs");
    EXPECT_EQ(entries[1].options, "rw,nosuid,nodev,relatime,rw,user_id=0,group_id=0");
    // The optional fields before the "-" are no part of the kind.
    EXPECT_EQ(entries[2].kind, "ext4");
    EXPECT_EQ(entries[2].source, "/dev/sda1");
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
        {"http://h/dav", "fuse", "davfs2"},
        {"https://h/dav/", "fuse", "davfs2"},
        {"/srv/disk.img", "fuse", ""},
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

// Mount lines as the kernel gave them in /proc/self/mountinfo while each tool ran (Debian 12,
// kernel 6.1): sshfs 3.7.3 against an SFTP server on 127.0.0.1 (rclone serve sftp), davfs2 1.6.1
// against WebDAV servers on 127.0.0.1 (rclone serve webdav, http and https), rclone 1.60 mounts,
// gvfsd-fuse 1.50, ntfs-3g 2022.10.3 on an image file and on a loop device, gocryptfs 2.3 and
// cryfs 0.11 (the vaults of the desktop's Plasma Vault), bindfs 1.14. Two lines come from where
// these tools no longer run: the old gvfs daemon (fuse.gvfs-fuse-daemon on a 2010 Ubuntu desktop,
// named after its program as libfuse 2 names a file system) and sshfs on a kernel without FUSE
// subtypes (openSUSE 10.2), given here in the mountinfo form of the fields they listed.
TEST(MountTableTest, RealMountLinesAreRefusedOrAllowedAsTheirFileSystemKeepsItsLocks) {
    struct Case {
        const char* line;
        const char* named; // empty: allowed
    } cases[] = {
        {"50 32 0:44 / /tmp/files-mnt/sshfs rw,nosuid,nodev,relatime - fuse.sshfs u@127.0.0.1:/ "
         "rw,user_id=0,group_id=0",
         "sshfs"},
        {"50 32 0:44 / /tmp/files-mnt/sshfs2 rw,relatime - fuse.sshfs u@127.0.0.1:/ "
         "rw,user_id=0,group_id=0",
         "sshfs"}, // mount -t fuse "sshfs#u@127.0.0.1:/"
        {"51 32 0:45 / /tmp/files-mnt/sshfs3 rw,nosuid,nodev,relatime - fuse.sshfs u@127.0.0.1:/ "
         "rw,user_id=0,group_id=0",
         "sshfs"}, // mount -t fuse.sshfs
        {"41 20 0:38 / /home/user/hadoop rw,nosuid,nodev - fuse sshfs#zielrechner:/hadoop/data "
         "rw,max_read=65536,user=user",
         "sshfs"},
        {"52 32 0:46 / /tmp/files-mnt/dav rw,nosuid,nodev,relatime - fuse http://127.0.0.1:28080/ "
         "rw,user_id=0,group_id=0,allow_other,max_read=16384",
         "davfs2"},
        {"59 32 0:53 / /tmp/files-mnt/davs rw,nosuid,nodev,relatime - fuse "
         "https://127.0.0.1:28443/sub/ rw,user_id=0,group_id=0,allow_other,max_read=16384",
         "davfs2"},
        {"53 32 0:47 / /tmp/files-mnt/rclone rw,nosuid,nodev,relatime - fuse.rclone office:sub "
         "rw,user_id=0,group_id=0",
         "rclone"},
        {"54 32 0:48 / /tmp/files-mnt/rclone2 rw,nosuid,nodev,relatime - fuse.rclone "
         ":local:/tmp/files-mnt/src rw,user_id=0,group_id=0",
         "rclone"},
        {"55 32 0:49 / /tmp/files-mnt/rclone3 rw,nosuid,nodev,relatime - fuse.rclone office:sub "
         "rw,user_id=0,group_id=0",
         "rclone"}, // rclone mount2
        {"59 32 0:53 / /tmp/files-mnt/gvfs rw,nosuid,nodev,relatime - fuse.gvfsd-fuse gvfsd-fuse "
         "rw,user_id=0,group_id=0",
         "gvfsd-fuse"},
        {"33 20 0:25 / /home/pere/.gvfs rw,nosuid,nodev - fuse.gvfs-fuse-daemon gvfs-fuse-daemon "
         "rw,user=pere",
         "gvfs-fuse-daemon"},
        {"57 32 0:51 / /tmp/files-mnt/ntfs rw,relatime - fuse /tmp/files-mnt/ntfs.img "
         "rw,user_id=0,group_id=0,allow_other",
         ""},
        {"57 32 7:0 / /tmp/files-mnt/ntfs2 rw,relatime - fuseblk /dev/loop0 "
         "rw,user_id=0,group_id=0,allow_other,blksize=4096",
         ""},
        {"56 32 0:50 / /tmp/files-mnt/gocrypt rw,nosuid,nodev,relatime - fuse.gocryptfs "
         "/tmp/files-mnt/gocrypt-cipher rw,user_id=0,group_id=0,max_read=131072",
         ""},
        {"58 32 0:52 / /tmp/files-mnt/cryfs rw,nosuid,nodev,relatime - fuse.cryfs "
         "cryfs@/tmp/files-mnt/cryfs-base rw,user_id=0,group_id=0",
         ""},
        // A second view of a folder of this computer: outside what a lock can guard at all.
        {"60 32 0:54 / /tmp/files-mnt/bind rw,nosuid,nodev,relatime - fuse /tmp/files-mnt/src "
         "rw,user_id=0,group_id=0,default_permissions,allow_other",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const QVector<paths::MountEntry> entries = paths::ParseMountTable(c.line);
        ASSERT_EQ(entries.size(), 1);
        EXPECT_EQ(paths::LocalLocksFileSystem(entries[0]), c.named);
    }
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
    file.write("25 1 8:1 / / rw,relatime - ext4 /dev/sda1 rw\n51 25 0:45 / " +
               QFile::encodeName(real) +
               "/share rw,nosuid,nodev,relatime - fuse.sshfs u@h:/srv rw,user_id=0,group_id=0\n");
    file.close();
    paths::SetMountTableForTests(table);
    EXPECT_EQ(paths::LocksStayLocalRefusal(real + "/share/arap"),
              paths::LocksStayLocalText(real + "/share/arap", "sshfs"));
    EXPECT_TRUE(paths::LocksStayLocalText(real, "sshfs").contains("sshfs"));
    EXPECT_EQ(paths::LocksStayLocalRefusal(real + "/local"), QString());
    paths::SetMountTableForTests(real + "/no such table");
    EXPECT_EQ(paths::LocksStayLocalRefusal(real + "/share/arap"), QString());
    paths::SetMountTableForTests(QString());
    EXPECT_EQ(paths::MountTableFile(), "/proc/self/mountinfo");
    // The kernel's own table reads as a table (its size is 0 until read).
    QFile kernel(paths::MountTableFile());
    ASSERT_TRUE(kernel.open(QIODevice::ReadOnly));
    EXPECT_FALSE(paths::ParseMountTable(kernel.readAll()).isEmpty());
}

} // namespace
} // namespace arap
