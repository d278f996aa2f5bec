/*
 * Drives SaveRecord with bills that carry attachments and checks three places against each other:
 * the aa_picfile rows, the files under MyFile in the fixture's folder, and the error log. The
 * helpers build requests of four bill kinds and read back what was stored. The cases cover which
 * rows yield a record or a file, name clashes, a failing save, the open database file as a source,
 * memory use on a large copy and over-long names. The last two tests leave the database aside and
 * call MakeImageVariants directly on a temporary folder.
 */
#include "data/AttachmentStore.h"
#include "data/ImageVariants.h"
#include "tests/data/SaveEngineFixture.h"
#include "tests/support/LocksHeld.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

using namespace arap;
using namespace arap::test;

namespace {

// The source goes in twice, as the value of the filepath column and as the row's separate source.
// The referbilltype value stays 2 whatever kind of bill the row is attached to.
AttachmentRow attachmentRow(int flag, const QString& name, const QString& source) {
    return AttachmentRow{
        flag, name,
        Pairs({"referbilltype", "filename", "filepath", "showflag"}, {2, name, source, flag}),
        source};
}

/// A new bill of kind `billflag` without lines, of whose `count` attachments `rows` have
/// their file.
SaveRequest billWith(int billflag, int count, const QVector<AttachmentRow>& rows) {
    // Both arrays are indexed by billflag, so it must lie between 0 and 3: 1, for example, pairs
    // ss_charge with chargeid.
    static const char* const tables[] = {"ss_sale", "ss_charge", "ss_invoice", "ss_badact"};
    static const char* const keys[] = {"saleid", "chargeid", "invoiceid", "badactid"};
    // Shared by all calls in the process, so each request gets a code of its own and several saves
    // in one test don't clash on the bill code.
    static int serial = 0;
    SaveRequest p = BillRequest(SaveBillKind(billflag), tables[billflag], keys[billflag], 4,
                                SaveUpdateFlag::Insert, 0, "B-" + QString::number(++serial));
    p.m_content = {{"billtype", 0}};
    // The count is passed apart from the rows and may be larger than their number, as when a bill
    // announces three attachments and brings two.
    p.picfilecnt = count;
    p.picfiledata = rows;
    return p;
}

// A file that can't be opened reads as empty, so comparing the result with non-empty content also
// fails when the file is missing.
QByteArray contentOf(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Takes the size through the image reader without loading the pixels. A missing or unreadable
// picture gives an invalid size, which equals none of the expected ones.
QSize sizeOf(const QString& path) {
    return QImageReader(path).size();
}

} // namespace

class SaveAttachmentsTest : public SaveEngineTest {
protected:
    QString store(const QString& name) const { return folder() + "/MyFile/" + name; }
    // Creates the folder first, because opening a QFile for writing does not create missing
    // directories.
    void putInStore(const QString& name, const QByteArray& content) const {
        QDir().mkpath(folder() + "/MyFile");
        QFile f(store(name));
        f.open(QIODevice::WriteOnly);
        f.write(content);
    }
};

TEST_F(SaveAttachmentsTest, RowsPresentAreStoredWithConsecutiveKeysAndTheBillsKey) {
    const QString a = sourceFile("a.txt", "A");
    const QString b = sourceFile("b.txt", "B");
    const SaveResult r =
        SaveRecord(billWith(0, 3, {attachmentRow(0, "a.txt", a), attachmentRow(0, "b.txt", b)}));
    ASSERT_EQ(r.msg, "");
    // group_concat joins rows as they arrive, so the inner select sorts them by key. A single arg
    // fills every %1: with bill key 7 the expected text is "1:7:7:a.txt 2:7:7:b.txt".
    EXPECT_EQ(scalar("select group_concat(picfileid||':'||refermasterid||':'||referdetailid||':'||"
                     "filename,' ') from (select * from aa_picfile order by picfileid)")
                  .toString(),
              QString("1:%1:%1:a.txt 2:%1:%1:b.txt").arg(r.m_pkid));
    // The counter ends at the last key handed out, 2, and not at the announced count of 3.
    EXPECT_EQ(counter("aa_picfile"), 2);
    EXPECT_EQ(storedFiles(), (QStringList{"a.txt", "b.txt"}));
}

TEST_F(SaveAttachmentsTest, WhatEachKindOfRowStores) {
    const QString text = sourceFile("t.txt", "new");
    const QString empty = sourceFile("e.txt", "");
    struct Case {
        const char* name;
        int billflag;
        AttachmentRow row;
        int records;
        QStringList files;
    };
    const QList<Case> cases{
        {"a write-off stores no attachment", 3, attachmentRow(0, "w.txt", text), 0, {}},
        {"a receipt stores its attachment", 1, attachmentRow(0, "c.txt", text), 1, {"c.txt"}},
        {"no source file: a record only", 2, attachmentRow(0, "n.txt", ""), 1, {}},
        {"an empty source file: a record only", 0, attachmentRow(0, "z.txt", empty), 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Folder and rows of the previous case are cleared, otherwise the counts below and the
        // check that the folder exists would see leftovers.
        QDir(folder() + "/MyFile").removeRecursively();
        exec("delete from aa_picfile");
        ASSERT_EQ(SaveRecord(billWith(c.billflag, 1, {c.row})).msg, "");
        EXPECT_EQ(count("aa_picfile"), c.records);
        EXPECT_EQ(storedFiles(), c.files);
        // The folder is made for every stored record, file or not.
        EXPECT_EQ(QFileInfo::exists(folder() + "/MyFile"), c.records > 0);
    }
}

TEST_F(SaveAttachmentsTest, AFileAlreadyStoredIsNeverReplacedOrRemoved) {
    putInStore("old.txt", "someone else's");
    putInStore("same.txt", "kept");
    // Shares its name with the file already in the store but has other content, so a replacement
    // would show in the bytes.
    const QString source = sourceFile("old.txt", "mine");

    // A taken name gets a new unique one; the record names the file as stored.
    SaveResult r = SaveRecord(billWith(0, 1, {attachmentRow(0, "old.txt", source)}));
    ASSERT_EQ(r.msg, "");
    const QString stored = scalar("select filename from aa_picfile").toString();
    EXPECT_NE(stored, "old.txt");
    EXPECT_TRUE(stored.endsWith(".txt"));
    EXPECT_EQ(contentOf(store("old.txt")), QByteArray("someone else's"));
    EXPECT_EQ(contentOf(store(stored)), QByteArray("mine"));

    // A source that is the stored file itself stays as it is, also when the save fails.
    exec("create trigger forced before insert on xt_log begin select raise(abort,'x'); end");
    // The trigger on xt_log stops the save after the attachment step, when copies made by this
    // save have to be undone. Source and target are one file here, so undoing it as a copy would
    // delete the original.
    r = SaveRecord(billWith(0, 1, {attachmentRow(0, "same.txt", store("same.txt"))}));
    EXPECT_EQ(r.msg, "保存失败！");
    EXPECT_EQ(contentOf(store("same.txt")), QByteArray("kept"));
    EXPECT_EQ(contentOf(store("old.txt")), QByteArray("someone else's"));
    // The file stored by the earlier, successful save must also survive the failure of this one.
    EXPECT_TRUE(QFileInfo::exists(store(stored)));
}

// A bill's attachment that is the data file the program has open (by its own name, a link to it,
// its log) refuses the save naming it, as a source that has gone does: it is never copied, whose
// descriptor would take SQLite's locks on the file with it when closed, nothing is stored, the
// file picked before it included, and a sqlite3 session that ends afterwards leaves the
// program's later saves in the file for every other process to see.
TEST_F(SaveAttachmentsTest, TheOpenDataFileAsAnAttachmentRefusesTheSaveNamingIt) {
    const QString dataFile = db::ConnectionDefs::filePath(PoolDataDef);
    const QString text = sourceFile("t.txt", "text");
    const QString link = folder() + "/src/账本.db";
    ASSERT_TRUE(QFile::link(dataFile, link));
    // This connection stays open through the whole loop, so the file is in use during every save
    // and its locks can be checked after each.
    const auto program = open();
    const QString before = test::EveryRowText(*program);
    // The three sources are the path itself, a link with another name, and the path with "-wal"
    // appended. Comparing plain path strings would miss the second.
    for (const QString& source : {dataFile, link, dataFile + "-wal"}) {
        SCOPED_TRACE(source.toStdString());
        // The harmless text file comes first, so it has been handled by the time the second row
        // refuses the save.
        const SaveResult r = SaveRecord(
            billWith(0, 2, {attachmentRow(0, "t.txt", text), attachmentRow(0, "账本.db", source)}));
        EXPECT_EQ(r.msg, "不能使用程序正在使用的数据文件：" + source);
        EXPECT_EQ(r.m_pkid, 0);
        EXPECT_EQ(test::EveryRowText(*program), before);
        EXPECT_EQ(storedFiles(), QStringList());
        EXPECT_TRUE(logLines("B_10013").isEmpty());
        EXPECT_EQ(test::LostLocks(*program), "");
    }
    // The same text file is accepted by itself, so the refusals above were due to the second row.
    EXPECT_TRUE(SaveRecord(billWith(0, 1, {attachmentRow(0, "t.txt", text)})).saved());
}

/// Resident-set figures of this process in KiB ("VmRSS:", "VmHWM:" of /proc/self/status).
static qint64 attachmentTestMemoryKiB(const char* field) {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // For a line such as "VmRSS:  5120 kB" the field name is cut off, the rest trimmed to "5120
    // kB", and the part before the space gives 5120.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').first().toLongLong();
    return -1;
}

TEST_F(SaveAttachmentsTest, ALargeFileIsCopiedThroughASmallBuffer) {
    constexpr qint64 kSize = qint64(128) << 20;
    const QString source = sourceFile("big.bin", "");
    // Resizing the empty file gives it 128 MiB without the test ever holding that much content in
    // memory.
    ASSERT_TRUE(QFile::resize(source, kSize));
    // The peak is measured from here: whatever the fixture used before does not count.
    QFile clear("/proc/self/clear_refs");
    // Writing "5" here makes Linux reset the peak, VmHWM, to the current resident size. An
    // earlier, higher peak would otherwise be counted as growth.
    ASSERT_TRUE(clear.open(QIODevice::WriteOnly));
    ASSERT_EQ(clear.write("5"), 1);
    // QFile buffers writes, so the reset may reach the kernel only with this close. It has to come
    // before the first measurement.
    clear.close();
    const qint64 before = attachmentTestMemoryKiB("VmRSS:");
    ASSERT_EQ(SaveRecord(billWith(0, 1, {attachmentRow(0, "big.bin", source)})).msg, "");
    const qint64 growth = attachmentTestMemoryKiB("VmHWM:") - before;
    // The limit is 32 MiB, a quarter of the file; holding the whole file in memory would add about
    // 131072 KiB.
    EXPECT_LT(growth, 32 * 1024) << "KiB";
    EXPECT_EQ(QFileInfo(store("big.bin")).size(), kSize);
}

TEST_F(SaveAttachmentsTest, ANameTooLongForTheFileSystemIsStoredWithAShortExtension) {
    const QString source = sourceFile("long.txt", "long");
    // The stem has 38 characters, so with the dot and 240 letters the name is 279 long, above the
    // 255 bytes that common Linux file systems allow.
    const QString longName = "20261217_120000000_0123456789ABCDEF012." + QString(240, 'x');
    const SaveResult r = SaveRecord(billWith(0, 1, {attachmentRow(0, longName, source)}));
    ASSERT_EQ(r.msg, "");
    const QString stored = scalar("select filename from aa_picfile").toString();
    // kStoredExtensionLength includes the dot, hence one letter fewer. Since the dot must stand
    // right before the letters, this pins the exact length of the extension.
    EXPECT_TRUE(stored.endsWith("." + QString(kStoredExtensionLength - 1, 'x')))
        << stored.toStdString();
    EXPECT_LE(stored.size(), 38 + kStoredExtensionLength);
    EXPECT_EQ(contentOf(store(stored)), QByteArray("long"));
    EXPECT_EQ(storedFiles(), QStringList{stored});
}

TEST(MakeImageVariants, SizesOfTheFourCopies) {
    struct Case {
        const char* name;
        QSize size;
        QSize u, l, s, m;
    };
    // The longer side is brought down to 800, 256, 64 and 90 for u, l, s and m, and the other side
    // is cut to whole pixels: 600x400 gives 256x170 from 170.67. A picture already within the
    // bound keeps its size, as that one does for u.
    const Case cases[] = {
        {"p.jpg", {4000, 3000}, {800, 600}, {256, 192}, {64, 48}, {90, 67}},
        {"p.png", {600, 400}, {600, 400}, {256, 170}, {64, 42}, {90, 60}},
        {"p.bmp", {3000, 4000}, {600, 800}, {192, 256}, {48, 64}, {67, 90}},
        {"P.JPG", {1000, 900}, {800, 720}, {256, 230}, {64, 57}, {90, 81}},
        {"q.png", {1000, 1000}, {800, 800}, {256, 256}, {64, 64}, {90, 90}},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage picture(c.size, QImage::Format_RGB32);
        picture.fill(Qt::green);
        picture.setDotsPerMeterX(3780);
        picture.setDotsPerMeterY(3780);
        // Names ending in capital "JPG" get their format spelled out; for the others Qt picks it
        // from the suffix.
        ASSERT_TRUE(picture.save(dir.path() + '/' + c.name,
                                 QString(c.name).endsWith("JPG") ? "jpeg" : nullptr));
        const QStringList written = MakeImageVariants(dir.path(), c.name);
        EXPECT_EQ(written.size(), 4);
        EXPECT_EQ(sizeOf(dir.path() + "/u_" + c.name), c.u);
        EXPECT_EQ(sizeOf(dir.path() + "/l_" + c.name), c.l);
        EXPECT_EQ(sizeOf(dir.path() + "/s_" + c.name), c.s);
        EXPECT_EQ(sizeOf(dir.path() + "/m_" + c.name), c.m);
        // The copies keep the picture's resolution (JPEG stores it in whole dots per inch).
        EXPECT_NEAR(QImage(dir.path() + "/l_" + c.name).dotsPerMeterX(), 3780, 1);
    }
}

TEST(MakeImageVariants, NoCopiesForOtherFilesAndOldCopiesGo) {
    QTemporaryDir dir;
    auto write = [&](const QString& name, const QByteArray& content) {
        QFile f(dir.path() + '/' + name);
        f.open(QIODevice::WriteOnly);
        f.write(content);
    };
    QImage picture(10, 10, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // Holds valid PNG data under an .ico name, so its content could be decoded and the extension
    // is what rules it out. In b.jpg below it is the other way round.
    picture.save(dir.path() + "/a.ico", "png");
    write("u_a.ico", "old");
    write("b.jpg", "not a picture");
    write("s_b.jpg", "old");
    EXPECT_TRUE(MakeImageVariants(dir.path(), "a.ico").isEmpty());
    EXPECT_TRUE(MakeImageVariants(dir.path(), "b.jpg").isEmpty());
    EXPECT_TRUE(MakeImageVariants(dir.path(), "missing.png").isEmpty());
    // Both originals stay while u_a.ico and s_b.jpg are gone: old copies are removed even when no
    // new ones can be made.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{"a.ico", "b.jpg"}));
}
