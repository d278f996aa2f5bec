// File helpers of the attachment windows: size texts, picture kinds, stamps, rows made for
// files, the folder walk, and the viewers' paging and zoom.
#include "attachments/AttachmentFiles.h"
#include "platform/sys/PictureFile.h"
#include "attachments/AttachmentViewerModel.h"
#include "attachments/Clt_PicFile3Model.h"
#include "attachments/Clt_PicFile5Model.h"
#include "data/AttachmentStore.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Paths.h"
#include "tests/attachments/AttachmentFixture.h"
#include "tests/support/AsAnotherUser.h"
#include "tests/support/FileMode.h"
#include "tests/support/ModeWatch.h"
#include "tests/support/ProgramFolderFixture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace arap {
namespace {

// Checks the helpers that turn files on disk into attachment rows, paths, pictures and viewer
// state. The plain tests call pure functions with tables of input and expected output, while those
// on AttachmentFolderTest first lay out files in a program folder and then look at the returned
// value and at what is left on disk. File names pass from row creation to stored paths and on to
// the playback copy and page. Locale, clock and umask are process-wide, so a test that changes one
// also puts it back or resets it.
struct SizeCase {
    qint64 bytes;
    const char* text;
};

// The unit follows from the byte count before rounding: 1048575 is still below 1024 × 1024, so it
// stays in K and rounds up to "1,024.00 K". 1152 / 1024 is 1.125 and shows as 1.13. G is the
// largest unit, so 1024 G is not turned into a bigger one, and -1, the size of a file that has
// gone, passes through as bytes.
TEST(AttachmentFiles, FormatFileSizeUsesCommaAndPointWhateverTheLocale) {
    const SizeCase cases[] = {
        {0, "0 B"},
        {1023, "1023 B"},
        {1024, "1.00 K"},
        {1152, "1.13 K"},
        {1536, "1.50 K"},
        {1048575, "1,024.00 K"},
        {1048576, "1.00 M"},
        {5000000, "4.77 M"},
        {1073741823, "1,024.00 M"},
        {1073741824, "1.00 G"},
        {1024LL * 1073741824, "1,024.00 G"},
        {-1, "-1 B"},
    };
    const QLocale before;
    // German and French write a decimal comma, so a helper that formatted with the default locale
    // would give "1,50 K" for 1536 and fail here.
    for (const char* locale : {"de_DE", "zh_CN", "fr_FR"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        for (const SizeCase& c : cases)
            EXPECT_EQ(FormatFileSize(c.bytes), QString::fromUtf8(c.text))
                << locale << " " << c.bytes;
    }
    // The default locale belongs to the whole process; left at fr_FR it would change number texts
    // in later tests. The EXPECT above does not leave the test on failure, so this line is still
    // reached.
    QLocale::setDefault(before);
}

TEST(AttachmentFiles, PictureExtensionIsASubstringOfTheList) {
    // Part of a known extension is enough, as ".jpe" shows, and letter case does not matter.
    for (const char* yes :
         {".JPG", ".jpeg", ".tif", ".tiff", ".ico", ".emf", ".wmf", ".png_old", ".jpe", ".Png"})
        EXPECT_TRUE(IsPictureExtension(QString::fromLatin1(yes))) << yes;
    // The empty extension needs a refusal of its own, because every string contains the empty
    // string and a bare substring search would accept it.
    for (const char* no : {".exif", ".pdf", ".mp4", ".webp", ""})
        EXPECT_FALSE(IsPictureExtension(QString::fromLatin1(no))) << no;
}

TEST(AttachmentFiles, FileStampIsOneClockReadingAndANewGuid) {
    Clock::setFixed(QDateTime(QDate(2026, 3, 16), QTime(9, 5, 7, 42)));
    // Both stamps are taken at the same fixed millisecond, so their first 19 characters agree and
    // only the 19 hex digits can tell them apart. Date (8), underscore, time with milliseconds
    // (9), underscore and the digits make the 38 characters checked below.
    const QString a = MakeFileStamp();
    const QString b = MakeFileStamp();
    // The fixed time is static state shared with later tests, so it is replaced by a null time as
    // soon as both stamps are taken.
    Clock::setFixed(QDateTime());
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^20260316_090507042_[0-9A-F]{19}$")).match(a).hasMatch())
        << a.toStdString();
    EXPECT_EQ(a.size(), 38);
    EXPECT_NE(a, b);
}

TEST(AttachmentFiles, ViewerKindByMarkAndWholeTypeInAnyCase) {
    struct Case {
        int showflag;
        const char* type;
        AttachmentViewerKind kind;
    };
    // A showflag of 1 decides before the type is looked at, so even ".doc" opens as a picture.
    // With other marks the whole type must match in any case: ".pdfx" is not a PDF, and ".jpeg"
    // without the mark can only be exported.
    const Case cases[] = {
        {1, ".doc", AttachmentViewerKind::Picture},
        {0, ".pdf", AttachmentViewerKind::Pdf},
        {0, ".PdF", AttachmentViewerKind::Pdf},
        {0, ".Mp4", AttachmentViewerKind::Media},
        {2, ".swf", AttachmentViewerKind::Media},
        {0, ".wav", AttachmentViewerKind::Media},
        {0, ".jpeg", AttachmentViewerKind::ExportOnly},
        {0, ".pdfx", AttachmentViewerKind::ExportOnly},
        {0, "", AttachmentViewerKind::ExportOnly},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ViewerKindOf(c.showflag, QString::fromLatin1(c.type)), c.kind) << c.type;
}

class AttachmentFolderTest : public test::ProgramFolderTest {
protected:
    // Creates the parent folders first, since QFile::open makes none. The file is closed when `f`
    // goes out of scope, so its bytes are on disk before the caller uses the returned path. EXPECT
    // is used because ASSERT cannot leave a function that returns a value.
    QString makeFile(const QString& relative, const QByteArray& bytes = "x") {
        const QString full = path(relative);
        QDir().mkpath(QFileInfo(full).absolutePath());
        QFile f(full);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return full;
    }
};

// Camera and clipboard pictures wait in the program folder until they are stored: owner-only
// from their creation on, whatever the umask.
TEST_F(AttachmentFolderTest, PicturesTakenAreOwnerOnlyUnderUmaskZero) {
    // With no bits masked, the mode the code asks for is the mode the file gets, so a file created
    // with wider permissions would show them here.
    const mode_t oldMask = umask(0);
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    SnapshotStore snapshots;
    EXPECT_EQ(snapshots.save(picture), "保存成功！");
    const QString pasted = path("T_Paste/pasted.jpg");
    EXPECT_TRUE(SavePictureOwnerOnly(picture, pasted, "JPG"));
    // Restored before the first ASSERT, which would leave the test and keep the open umask for the
    // rest of the process.
    umask(oldMask);
    ASSERT_EQ(snapshots.saved().size(), 1);
    auto modeOf = [](const QString& file) {
        struct stat st {};
        // The mask drops the file type and keeps the permission and special bits. A file that
        // cannot be examined gives -1, which equals no expected mode.
        return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    };
    for (const QString& file : {snapshots.saved().first(), pasted}) {
        EXPECT_EQ(modeOf(file), 0600) << file.toStdString();
        EXPECT_FALSE(QImage(file).isNull()) << file.toStdString();
    }
    EXPECT_EQ(modeOf(path("T_Paste")), 0700);
    // A folder where the file cannot be made leaves nothing behind.
    EXPECT_FALSE(SavePictureOwnerOnly(picture, path("config.ini/x.jpg"), "JPG"));
}

// Playing a video writes its copy for the player and the player's page, both of which name the
// bill's file: the owner's alone from their first byte under the common umask, the second time
// as the first.
TEST_F(AttachmentFolderTest, APlayedVideosCopyAndPageAreTheOwnersAlone) {
    const test::CommonUmask umask022;
    makeFile("MyFile/clip.mp4", "video bytes");
    // The folder has to exist before the watch below is set on it, and the watch has to be set
    // before the first playback so that it covers the files' creation.
    ASSERT_TRUE(paths::makeOwnerOnlyFolder(path("MyWeb")));
    const QString copies = QFileInfo(PlaybackCopyPath("clip.mp4")).absolutePath();
    test::ModeWatch watch({path("MyWeb"), copies});
    // The second round meets the copy and the page left by the first, so overwriting is checked as
    // well as creating.
    for (int n = 0; n < 2; ++n) {
        const PreparedMedia prepared = PrepareMediaFile("clip.mp4", 310);
        ASSERT_EQ(prepared.pageFile, path("MyWeb/video.html"));
        ASSERT_EQ(prepared.playbackFile, copies + "/clip.mp4");
    }
    EXPECT_EQ(watch.faults(), QStringList());
    // Without these two checks an empty fault list could also mean that the watch saw no file at
    // all.
    EXPECT_TRUE(watch.appeared().contains(path("MyWeb/video.html")));
    EXPECT_TRUE(watch.appeared().contains(copies + "/clip.mp4"));
}

TEST_F(AttachmentFolderTest, StoredPathsStayInsideMyFile) {
    // The second argument goes in front of the file name, which is how the reduced copies such as
    // "l_a.jpg" are addressed.
    EXPECT_EQ(StoredAttachmentPath(QStringLiteral("a.jpg"), QStringLiteral("l_")),
              folder() + QStringLiteral("/MyFile/l_a.jpg"));
    // A refused name gives an empty path. Separators of both kinds are refused, even where they
    // would not climb out of the folder, and an empty name is refused because it would stand for
    // MyFile itself.
    for (const char* bad : {"../x", "..", "", "a/b.jpg", "..\\x"})
        EXPECT_TRUE(StoredAttachmentPath(QString::fromLatin1(bad)).isEmpty()) << bad;
}

TEST_F(AttachmentFolderTest, RowPerFileByItsExtension) {
    MemTable table = EmptyAttachmentList();
    struct Case {
        const char* name;
        const char* type;
        int showflag;
        int defaultflag;
    };
    // The type is stored in lower case while username keeps the name as typed. Pictures get
    // showflag 1 and defaultflag -1, other files 0 for both; a name without a dot has an empty
    // type.
    const Case cases[] = {{"Photo.JPG", ".jpg", 1, -1},
                          {"README", "", 0, 0},
                          {"报告.Pdf", ".pdf", 0, 0},
                          {"scan.tiff", ".tiff", 1, -1}};
    for (const Case& c : cases) {
        const QString file = makeFile(QStringLiteral("src/") + QString::fromUtf8(c.name), "12345");
        const int row = AddFileRow(table, file, 3, QString());
        EXPECT_EQ(table.text(row, "username"), QString::fromUtf8(c.name));
        EXPECT_EQ(table.text(row, "filetype"), QString::fromLatin1(c.type));
        EXPECT_EQ(table.integer(row, "showflag"), c.showflag) << c.name;
        EXPECT_EQ(table.integer(row, "defaultflag"), c.defaultflag) << c.name;
        EXPECT_EQ(table.integer(row, "referbilltype"), 3);
        EXPECT_EQ(table.integer(row, "upstatus"), 0);
        EXPECT_EQ(table.text(row, "filesize"), QStringLiteral("5 B"));
        // The stored name is a 38-character stamp followed by the extension, so "scan.tiff" gives
        // 38 + 5 = 43 characters and "README" gives 38.
        EXPECT_EQ(table.text(row, "filename").size(), 38 + int(strlen(c.type)));
        EXPECT_TRUE(table.text(row, "filename").endsWith(QString::fromLatin1(c.type)));
    }
    // A folder or a file that has gone is listed with the size −1.
    EXPECT_EQ(table.text(AddFileRow(table, path("src"), 3, QString()), "filesize"),
              QStringLiteral("-1 B"));
}

TEST_F(AttachmentFolderTest, WalkEntersRealFoldersOnlyAndNeverFollowsLinks) {
    makeFile("tree/a.txt");
    makeFile("tree/sub/b.jpg");
    makeFile("tree/sub/deeper/c.pdf");
    makeFile("tree/.hidden/secret.txt");
    makeFile("tree/.thumbs.db");
    makeFile("outside/far.txt");
    ASSERT_EQ(symlink(path("outside").toLocal8Bit(), path("tree/link").toLocal8Bit()), 0);
    // A link back to the tree would walk forever if it were followed.
    ASSERT_EQ(symlink(path("tree").toLocal8Bit(), path("tree/sub/loop").toLocal8Bit()), 0);
    const QString root = path("tree");
    QStringList relative;
    // Cuts off the root and the slash after it, so the expected list does not depend on where the
    // program folder lies.
    for (const QString& f : WalkFolderFiles(root))
        relative << f.mid(root.size() + 1);
    // The hidden folder and both links appear as single entries and are not entered: neither
    // secret.txt nor far.txt is listed. The comparison also fixes the order of the entries.
    EXPECT_EQ(relative, (QStringList{".hidden", ".thumbs.db", "a.txt", "link", "sub/b.jpg",
                                     "sub/deeper/c.pdf", "sub/loop"}));
    EXPECT_TRUE(WalkFolderFiles(path("missing")).isEmpty());
    // Qt takes an empty path as the current directory, so without a check of its own this call
    // would list whatever folder the tests run in.
    EXPECT_TRUE(WalkFolderFiles(QString()).isEmpty());
}

TEST_F(AttachmentFolderTest, CopyOfARowGetsANameOfItsOwn) {
    MemTable table = EmptyAttachmentList();
    const int row = AddFileRow(table, makeFile("src/p.png"), 2, QString());
    // Marks the source row as already stored, so the 0 expected in the copy shows that the state
    // is reset and not carried over.
    table.setValue(row, "upstatus", 1);
    table.setValue(row, "remark", QStringLiteral("备注"));
    const int copy = CopyAttachmentRow(table, row);
    ASSERT_EQ(copy, 1);
    EXPECT_NE(table.text(copy, "filename"), table.text(row, "filename"));
    EXPECT_TRUE(table.text(copy, "filename").endsWith(".png"));
    EXPECT_EQ(table.integer(copy, "upstatus"), 0);
    // The source row is a picture with defaultflag -1; its copy does not become a second default,
    // while the remark does go along.
    EXPECT_EQ(table.integer(copy, "defaultflag"), 0);
    EXPECT_EQ(table.text(copy, "remark"), QStringLiteral("备注"));
    QFile::remove(path("src/p.png"));
    // Copying needs the source file to be there still; once it is gone the call returns -1 instead
    // of a row index.
    EXPECT_EQ(CopyAttachmentRow(table, row), -1);
}

TEST_F(AttachmentFolderTest, HostileFilesEndClearly) {
    // A picture whose header claims 30,000 × 30,000 pixels is refused before decoding.
    makeFile("huge.png", test::HugePng());
    QString why;
    // The header claims 900 million pixels against the limit of 30 million named in the message.
    // At four bytes a pixel, decoding would ask for about 3.6 GB.
    EXPECT_TRUE(ReadPicture(path("huge.png"), &why).isNull());
    EXPECT_EQ(why, QStringLiteral("图片超过3000万像素"));

    QImage photo(64, 64, QImage::Format_RGB32);
    photo.fill(Qt::blue);
    photo.save(path("whole.jpg"));
    QFile whole(path("whole.jpg"));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    // Forty bytes keep the JPEG signature but no image, so the file looks like a picture by name
    // and by its first bytes and fails only while it is read.
    makeFile("cut.jpg", whole.read(40));
    makeFile("text.png", "this is no picture");
    for (const char* name : {"cut.jpg", "text.png", "missing.png"})
        EXPECT_TRUE(ReadPicture(path(QString::fromLatin1(name))).isNull()) << name;
    // The uncut file has to load, otherwise the refusals above could come from JPEG support not
    // being available.
    EXPECT_FALSE(ReadPicture(path("whole.jpg")).isNull());
}

// Why a picture shows nothing is said in the program's words, whoever runs it: the reads run as
// another user (nobody, when the tests run as root), whom the permissions refuse.
TEST(AttachmentFiles, APictureThatCannotBeReadSaysWhy) {
    QTemporaryDir dir;
    // QTemporaryDir makes its folder for the owner alone. The other user needs the execute bit to
    // reach the files in it, or every case would fail on the folder and not on the file.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                      QFile::ExeOwner | QFile::ReadOther |
                                                      QFile::ExeOther));
    QImage photo(64, 64, QImage::Format_RGB32);
    photo.fill(Qt::blue);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && photo.save(&buffer, "JPG"));
    const auto write = [&](const char* name, const QByteArray& bytes, QFile::Permissions mode) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        f.close();
        // The mode is set after writing and closing, as "locked.jpg" ends up without any read
        // permission.
        EXPECT_TRUE(f.setPermissions(mode));
    };
    const QFile::Permissions anyoneReads = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther;
    write("locked.jpg", jpeg, QFile::WriteOwner);
    write("cut.jpg", jpeg.left(40), anyoneReads);
    write("text.png", "this is no picture", anyoneReads);
    write("whole.jpg", jpeg, anyoneReads);
    const struct {
        const char* name;
        const char* failure;
    } cases[] = {
        {"locked.jpg", "没有读取它的权限"},
        {"cut.jpg", "图片已损坏或不是图片"},
        {"text.png", "图片已损坏或不是图片"},
        {"gone.jpg", "文件不存在"},
        {"whole.jpg", "64x64"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString childFailure;
        // The callback gives back one string for both outcomes, the reason or the size such as
        // "64x64", so a single comparison covers refusals and the good picture. A breakdown of the
        // helper itself is reported apart, through childFailure.
        const QString told = test::AsAnotherUser(
            [&] {
                QString why;
                const QImage picture = ReadPicture(dir.filePath(QString::fromLatin1(c.name)), &why);
                return picture.isNull()
                           ? why
                           : QStringLiteral("%1x%2").arg(picture.width()).arg(picture.height());
            },
            &childFailure);
        ASSERT_TRUE(childFailure.isEmpty()) << childFailure.toStdString();
        EXPECT_EQ(told, QString::fromUtf8(c.failure));
    }
}

TEST(AttachmentViewerModel, PagingKeepsItsOwnFilterAndStartsAtTheKey) {
    MemTable rows = EmptyAttachmentList();
    // The odd keys get showflag 1 and ".jpg", so the filter below keeps keys 1, 3 and 5, which sit
    // in table rows 0, 2 and 4.
    for (int key : {1, 2, 3, 4, 5})
        rows.appendRow({key,
                        {},
                        {},
                        2,
                        9,
                        9,
                        0,
                        0,
                        {},
                        {},
                        {},
                        key % 2 ? ".jpg" : ".pdf",
                        {},
                        {},
                        {},
                        0,
                        key % 2});
    auto pictures = [](const MemTable& t, int r) { return t.integer(r, "showflag") == 1; };
    AttachmentPaging paging(rows, pictures, 3);
    EXPECT_EQ(paging.count(), 3);
    // Positions count from 1 among the filtered rows, while tableRow counts from 0 in the whole
    // table: key 3 is the second picture and lies in row 2.
    EXPECT_EQ(paging.position(), 2);
    EXPECT_EQ(paging.tableRow(), 2);
    EXPECT_TRUE(paging.canGoBack());
    EXPECT_TRUE(paging.canGoForward());
    paging.last();
    EXPECT_EQ(paging.tableRow(), 4);
    EXPECT_FALSE(paging.canGoForward());
    // Stepping past either end leaves the position where it is.
    paging.next();
    EXPECT_EQ(paging.position(), 3);
    paging.first();
    paging.prior();
    EXPECT_EQ(paging.position(), 1);
    EXPECT_FALSE(paging.canGoBack());
    // Key 2 is a PDF and filtered out, so paging starts at the first picture. With no rows at all
    // the position is 0.
    EXPECT_EQ(AttachmentPaging(rows, pictures, 2).position(), 1);
    EXPECT_EQ(AttachmentPaging(MemTable(), pictures, 2).position(), 0);
}

TEST(AttachmentViewerModel, ZoomStepsAndBounds) {
    PictureZoom zoom;
    zoom.loaded(QSize(100, 80), QSize(400, 300));
    EXPECT_DOUBLE_EQ(zoom.currentScale(), 1.0);
    int steps = 0;
    while (zoom.zoomIn())
        ++steps;
    // Each step adds 0.1: nineteen steps lead from 1.0 to 2.9, and the step that would reach 3.0
    // is refused.
    EXPECT_EQ(steps, 19);
    EXPECT_LT(zoom.currentScale(), 3.0);
    zoom.reset();
    steps = 0;
    while (zoom.zoomOut())
        ++steps;
    // Going down, nine steps lead from 1.0 to 0.1, which is itself allowed; 100 × 80 then shows as
    // 10 × 8.
    EXPECT_EQ(steps, 9);
    EXPECT_DOUBLE_EQ(zoom.currentScale(), 0.1);
    EXPECT_EQ(zoom.scaledSize(QSize(100, 80)), QSize(10, 8));

    zoom.loaded(QSize(2000, 100), QSize(400, 300));
    // Fitting a width of 2000 into 400 would take 0.2, yet the base scale is 0.5, so the picture
    // starts 1000 wide and overflows the view. One step leads to 0.6, hence 1200 × 60.
    EXPECT_DOUBLE_EQ(zoom.baseScale(), 0.5);
    ASSERT_TRUE(zoom.zoomIn());
    EXPECT_EQ(zoom.scaledSize(QSize(2000, 100)), QSize(1200, 60));
    zoom.reset();
    // Reset returns to the scale chosen on loading, not to 1.0.
    EXPECT_DOUBLE_EQ(zoom.currentScale(), 0.5);
}

TEST(AttachmentViewerModel, MediaPageReplacesItsTokens) {
    const QString page = MediaPageText(QStringLiteral("标题"), QStringLiteral("/a/b.mp4"), 310,
                                       QStringLiteral("页脚"));
    EXPECT_TRUE(page.startsWith(QStringLiteral("<!DOCTYPE html>\r\n<html lang=\"zh\">")));
    EXPECT_TRUE(page.contains(QStringLiteral("<title>标题</title>")));
    EXPECT_TRUE(page.contains(QStringLiteral("src=\"/a/b.mp4\" width=\"100%\" height=\"310\"")));
    EXPECT_TRUE(page.contains(QStringLiteral("href=\"ShowForm_DC\"")));
    EXPECT_TRUE(page.contains(QStringLiteral("<p>页脚</p>")));
    // A dollar sign left in the page would belong to a token that was not replaced; none of the
    // values passed in contains one.
    EXPECT_FALSE(page.contains('$'));
    EXPECT_EQ(page.count(QStringLiteral("\r\n")), 20);
    // A file's name is the operator's: its quotes and brackets stay characters of the page.
    EXPECT_TRUE(MediaPageText(QStringLiteral("标题"), QStringLiteral("/a/\"><b>&.mp4"), 310,
                              QStringLiteral("页脚"))
                    .contains(QStringLiteral("src=\"/a/&quot;&gt;&lt;b&gt;&amp;.mp4\" width")));
}

} // namespace
} // namespace arap
