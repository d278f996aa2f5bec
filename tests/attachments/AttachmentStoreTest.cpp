// The gallery's list, items and delete, and the editor's save into aa_picfile and MyFile.
#include "attachments/AttachmentFiles.h"
#include "data/Globals.h"
#include "tests/attachments/AttachmentFixture.h"
#include "tests/support/ErrorLogText.h"

#include <QImage>
#include <gtest/gtest.h>

namespace arap {
namespace {

// Runs attachments through their whole life against a real data file and folder: rows are built
// from source files, saved as files in MyFile and records in aa_picfile, read back as gallery rows
// and items, edited and deleted. Failures are forced with triggers, a removed record, a renamed
// table or a file in the folder's place, and the tests then compare returned states, records, file
// names and the error log. The recurring rule is that files and records agree, so a failed row
// leaves neither a stray file nor a stray record.
class AttachmentStoreTest : public test::AttachmentTest {};

// Takes its list by value, so a braced list can be passed and sorted in place. The sort matches
// the one in myFiles(), which lets the two be compared without regard to the random part of the
// stored names.
QStringList sorted(QStringList names) {
    names.sort();
    return names;
}

// The link shared by the tests below. Its bill type 3 is also what storeAttachments hands to
// AddFileRow, so the rows and the link agree.
const AttachmentLink Payable57{.referBillType = 3, .referMasterId = 57, .referDetailId = 57};

TEST_F(AttachmentStoreTest, SaveWritesFilesThenRecordsWithTheirCopies) {
    const MemTable rows =
        storeAttachments(Payable57, {sourcePicture("photo.png"), sourceFile("note.txt"),
                                     sourceFile("empty.doc", "")});
    // The empty document has its record and is listed, although no file is kept for it.
    ASSERT_EQ(rows.rowCount(), 3);
    // Ordered by defaultflag, then key: the documents (0) before the picture (-1).
    EXPECT_EQ(rows.text(0, "username"), QStringLiteral("photo.png"));
    // The list is sorted upwards by defaultflag, so the picture with -1 comes before the documents
    // with 0; those follow in the order they were stored.
    EXPECT_EQ(rows.integer(0, "defaultflag"), -1);
    EXPECT_EQ(rows.text(1, "username"), QStringLiteral("note.txt"));
    EXPECT_EQ(rows.text(2, "username"), QStringLiteral("empty.doc"));
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(rows.integer(r, "refermasterid"), 57);
        EXPECT_EQ(rows.integer(r, "referdetailid"), 57);
        EXPECT_EQ(rows.integer(r, "upstatus"), 0);
        EXPECT_EQ(rows.integer(r, "opid"), 1);
    }
    // Stored names carry a fresh stamp, so the test has to read them from the rows before it can
    // say which files to expect.
    const QString picture = rows.text(0, "filename");
    const QString note = rows.text(1, "filename");
    // The picture with its four copies, the document alone, the empty file not at all.
    EXPECT_EQ(myFiles(), sorted({picture, "l_" + picture, "m_" + picture, note, "s_" + picture,
                                 "u_" + picture}));
}

TEST_F(AttachmentStoreTest, FailedRecordLeavesNoFileAndIsTriedAgain) {
    MemTable rows = EmptyAttachmentList();
    AddFileRow(rows, sourcePicture("a.png"), 3, QString());
    AddFileRow(rows, sourceFile("gone.txt"), 3, QString());
    // Removed only after its row was made, so the row describes a file that was there when it was
    // listed and is gone when it is saved.
    QFile::remove(path("src/gone.txt"));
    execute("create trigger forced before insert on aa_picfile begin "
            "select raise(abort,'强制失败'); end");
    PicFileSaveResult result = SavePicFileRows(rows, {.editMode = 0, .link = Payable57});
    EXPECT_FALSE(result.saved);
    // A row whose record is refused becomes RowFailed. The vanished file keeps -1, meaning no new
    // state, and is reported through `gone` with its source path.
    EXPECT_EQ(result.states, (QVector<int>{RowFailed, -1}));
    EXPECT_EQ(result.gone, QStringList{path("src/gone.txt")});
    EXPECT_TRUE(myFiles().isEmpty());
    EXPECT_TRUE(test::ReadTestErrorLog().contains("A_10001"));

    execute("drop trigger forced");
    // The states come back in the result, and the test carries this one into the row as the window
    // would between two attempts. A failed row is taken up again by the next save.
    rows.setValue(0, "upstatus", RowFailed);
    result = SavePicFileRows(rows, {.editMode = 0, .link = Payable57});
    EXPECT_TRUE(result.saved);
    EXPECT_EQ(result.states, (QVector<int>{RowStored, -1}));
    EXPECT_EQ(scalar("select count(*) from aa_picfile").toInt(), 1);
    // A stored row is never written twice.
    rows.setValue(0, "upstatus", RowStored);
    result = SavePicFileRows(rows, {.editMode = 0, .link = Payable57});
    // With one row already stored and the other's file gone, nothing new is written, so the save
    // reports false although nothing went wrong.
    EXPECT_FALSE(result.saved);
    EXPECT_EQ(scalar("select count(*) from aa_picfile").toInt(), 1);
}

// Every row steps the progress once, a stored one too; a mode that is neither add nor edit
// writes no record and no file and leaves every row's state, its bar still running to the end.
TEST_F(AttachmentStoreTest, EveryRowStepsTheProgressAndAnUnknownModeWritesNothing) {
    MemTable rows = EmptyAttachmentList();
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        AddFileRow(rows, sourceFile(name), 3, QString());
    rows.setValue(1, "upstatus", RowStored);
    // The order matters because the record and file counts add up over the cases: the two modes
    // that write nothing run first. In mode 0 the middle row is already stored and keeps -1, which
    // leaves 2 new records.
    const struct {
        int mode;
        QVector<int> states;
        int records;
    } cases[] = {{2, {-1, -1, -1}, 0}, {-1, {-1, -1, -1}, 0}, {0, {RowStored, -1, RowStored}, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        int steps = 0;
        const PicFileSaveResult result =
            SavePicFileRows(rows, {.editMode = c.mode, .link = Payable57}, [&] { ++steps; });
        EXPECT_EQ(steps, 3);
        EXPECT_EQ(result.states, c.states);
        EXPECT_EQ(result.saved, c.records > 0);
        EXPECT_EQ(scalar("select count(*) from aa_picfile").toInt(), c.records);
        // Text files get no reduced copies, so there is one file for each record.
        EXPECT_EQ(myFiles().size(), c.records);
    }
}

TEST_F(AttachmentStoreTest, FileThatCannotBeCopiedStoresNoRecord) {
    MemTable rows = EmptyAttachmentList();
    AddFileRow(rows, sourceFile("a.txt"), 3, QString());
    // The attachment folder is a file: nothing can be stored in it.
    QFile blocker(path("MyFile"));
    // If the path could not be taken by a plain file, the save below would succeed and the test
    // would prove nothing, so it stops here.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const PicFileSaveResult result = SavePicFileRows(rows, {.editMode = 0, .link = Payable57});
    // The file is copied before its record is inserted, so a failed copy ends the row with no
    // record to take back.
    EXPECT_EQ(result.states, (QVector<int>{RowFailed}));
    EXPECT_EQ(scalar("select count(*) from aa_picfile").toInt(), 0);
    EXPECT_TRUE(test::ReadTestErrorLog().contains("clt_picfile3_10001"));
}

TEST_F(AttachmentStoreTest, EditModeChangesFourColumnsBoundAsTyped) {
    MemTable rows = storeAttachments(Payable57, {sourceFile("a.txt"), sourceFile("b.txt")});
    // Spliced into the statement, the apostrophe would end the text and the rest would run as SQL.
    // Bound as a parameter, it has to come back character for character.
    rows.setValue(0, "username", QStringLiteral("O'Brien's \"名\"; drop table aa_picfile;--"));
    rows.setValue(0, "remark", QStringLiteral("it's"));
    rows.setValue(0, "bm", -1);
    // Changed in the row to show that an edit does not write this column: the stored file keeps
    // its name, and a new one in the record would lose it.
    rows.setValue(0, "filename", QStringLiteral("../changed"));
    // With its record gone the second row's update finds nothing to change, and that counts as
    // RowFailed, not as a silent success.
    execute("delete from aa_picfile where picfileid=" + rows.text(1, "picfileid"));
    const PicFileSaveResult result = SavePicFileRows(rows, {.editMode = 1, .link = Payable57});
    EXPECT_EQ(result.states, (QVector<int>{RowStored, RowFailed}));
    // Reads the records again, since `rows` would show the edited values whether or not they had
    // been stored.
    const MemTable stored = LoadGalleryRows(Payable57);
    ASSERT_EQ(stored.rowCount(), 1);
    EXPECT_EQ(stored.text(0, "username"),
              QStringLiteral("O'Brien's \"名\"; drop table aa_picfile;--"));
    EXPECT_EQ(stored.text(0, "remark"), QStringLiteral("it's"));
    EXPECT_EQ(stored.integer(0, "bm"), -1);
    EXPECT_NE(stored.text(0, "filename"), QStringLiteral("../changed"));
}

TEST_F(AttachmentStoreTest, ItemsShowThumbnailTypeIconOrGenericIcon) {
    const MemTable rows = storeAttachments(
        Payable57, {sourcePicture("p.png"), sourceFile("r.pdf"), sourceFile("c.INI"),
                    sourceFile("x.unknownkind"), sourcePicture("i.ico", 16)});
    const QVector<GalleryItem> items = BuildGalleryItems(rows);
    ASSERT_EQ(items.size(), 5);
    // Expected order: p.png and i.ico come first as pictures, then the documents r.pdf, c.INI and
    // x.unknownkind. The .INI file uses the text icon, and both the icon file and the unknown kind
    // fall back to ".new.png".
    QStringList shown;
    for (const GalleryItem& item : items) {
        shown << GalleryPictureFile(item.showflag, item.filetype, item.filename)
                     .mid(folder().size() + 1);
        EXPECT_FALSE(item.picture.isNull()) << item.username.toStdString();
    }
    // Pictures first (default), then documents by key; an .ico has no "l_" copy.
    EXPECT_EQ(shown, (QStringList{"MyFile/l_" + rows.text(0, "filename"), "Filetype/.new.png",
                                  "Filetype/.pdf.png", "Filetype/.txt.png", "Filetype/.new.png"}));
    // Without the generic icon a row that has no picture of its own gets no item.
    QFile::remove(path("Filetype/.new.png"));
    // Two of the five items relied on the generic icon, i.ico and x.unknownkind, so three are
    // left.
    EXPECT_EQ(BuildGalleryItems(rows).size(), 3);
}

TEST_F(AttachmentStoreTest, DeleteGoesOnPastAFailureAndKeepsTheUCopy) {
    const MemTable rows = storeAttachments(
        Payable57, {sourcePicture("a.png"), sourcePicture("b.png"), sourceFile("c.txt")});
    // Taken in gallery order, so items[0] is a.png, items[1] is b.png and items[2] is c.txt.
    QVector<CheckedAttachment> items;
    for (int r = 0; r < rows.rowCount(); ++r)
        items.push_back({rows.integer(r, "picfileid"), rows.text(r, "filename")});
    // Refuses the delete for b.png alone, the middle item, so the test can see whether the item
    // after it is still handled.
    execute(
        QStringLiteral("create trigger forced before delete on aa_picfile when old.picfileid=%1 "
                       "begin select raise(abort,'强制失败'); end")
            .arg(items[1].picfileid));
    EXPECT_EQ(DeleteCheckedAttachments(items), QStringLiteral("删除失败！"));
    EXPECT_EQ(test::ReadTestErrorLog().count("A_10003"), 1);
    const MemTable left = LoadGalleryRows(Payable57);
    ASSERT_EQ(left.rowCount(), 1);
    EXPECT_EQ(left.integer(0, "picfileid"), items[1].picfileid);
    const QString a = items[0].filename, b = items[1].filename;
    // The refused item keeps its record and all five of its files, so files go only after their
    // record has gone. Of a.png just the "u_" copy stays, and c.txt leaves nothing.
    EXPECT_EQ(myFiles(), sorted({b, "l_" + b, "m_" + b, "s_" + b, "u_" + a, "u_" + b}));

    // Without a data file every item fails on its own.
    execute("drop trigger forced");
    // The same item twice gives two failures, which shows that each item adds its own line to the
    // message, joined by a line break.
    QVector<CheckedAttachment> again{{items[1]}, {items[1]}};
    execute("alter table aa_picfile rename to aa_picfile_gone");
    EXPECT_EQ(DeleteCheckedAttachments(again), QStringLiteral("删除失败！\r\n删除失败！"));
}

TEST_F(AttachmentStoreTest, DataNamesNeverLeaveMyFile) {
    sourceFile("victim.txt", "keep me");
    // Resolves to the program folder itself, one level above src/, which is the file that
    // "../outside.txt" would name when seen from MyFile.
    sourceFile("../outside.txt", "keep me");
    // Written straight into the table because AddFileRow makes its own stored names and would not
    // yield such values. The second row also carries a type that climbs out of the icon folder.
    execute("insert into aa_picfile (picfileid,referbilltype,refermasterid,referdetailid,filename,"
            "filetype,showflag) values (1,3,57,57,'../src/victim.txt','.txt',0),"
            "(2,3,57,57,'../outside.txt','/../../x',1)");
    const MemTable rows = LoadGalleryRows(Payable57);
    ASSERT_EQ(rows.rowCount(), 2);
    for (const GalleryItem& item : BuildGalleryItems(rows))
        EXPECT_TRUE(GalleryPictureFile(item.showflag, item.filetype, item.filename)
                        .startsWith(folder() + "/Filetype/."));
    // The empty text means that no item failed: the records can be deleted even though their names
    // lead to no file in MyFile.
    EXPECT_EQ(DeleteCheckedAttachments({{1, "../src/victim.txt"}, {2, "../outside.txt"}}),
              QString());
    EXPECT_TRUE(QFileInfo::exists(path("src/victim.txt")));
    EXPECT_TRUE(QFileInfo::exists(path("outside.txt")));
    // The refused name becomes an empty source path, and the export answers that with its failure
    // text.
    EXPECT_EQ(ExportFileCopy(StoredAttachmentPath("../src/victim.txt"), path("out.txt"), "x"),
              QStringLiteral("导出失败！"));
}

TEST_F(AttachmentStoreTest, HostileFilesAreStoredWithoutCopiesAndShownByIcons) {
    QImage photo(64, 64, QImage::Format_RGB32);
    photo.fill(Qt::blue);
    photo.save(path("whole.jpg"));
    QFile whole(path("whole.jpg"));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    // storeAttachments also expects the save to succeed, so a picture that cannot be read costs
    // its reduced copies but not its record or its own file.
    const MemTable rows = storeAttachments(
        Payable57, {sourceFile("huge.png", test::HugePng()), sourceFile("cut.jpg", whole.read(40)),
                    sourceFile("text.png", "no picture"), sourceFile("text.pdf", "no pdf")});
    ASSERT_EQ(rows.rowCount(), 4);
    // Only the stored files: no picture could be read, so no reduced copy was written.
    EXPECT_EQ(myFiles().size(), 4);
    // The three picture rows have no "l_" copy to show, so they take an icon like the PDF does,
    // and no row drops out of the gallery.
    const QVector<GalleryItem> items = BuildGalleryItems(rows);
    ASSERT_EQ(items.size(), 4);
    for (const GalleryItem& item : items)
        EXPECT_TRUE(GalleryPictureFile(item.showflag, item.filetype, item.filename)
                        .startsWith(folder() + "/Filetype/."));
}

TEST_F(AttachmentStoreTest, EditConditionBindsTheKeysInGalleryOrder) {
    // One placeholder is written for each key and the values follow in the same order, so text and
    // parameters have to be built together.
    const SqlCondition condition = EditListCondition({9, 5, 12});
    EXPECT_EQ(condition.text, QStringLiteral(" picfileid=? or picfileid=? or picfileid=?"));
    EXPECT_EQ(condition.params, (QVariantList{9, 5, 12}));
    storeAttachments(Payable57, {sourceFile("a"), sourceFile("b"), sourceFile("c")});
    // The order of the keys picks the placeholders, not the rows: asked for 3 and 1, the editor
    // lists 1 and then 3.
    const MemTable rows = LoadEditorList(EditListCondition({3, 1}));
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.integer(0, "picfileid"), 1);
    EXPECT_EQ(rows.integer(1, "picfileid"), 3);
    const MemTable none = LoadEditorList({QStringLiteral("picfileid<0"), {}});
    // A query that finds nothing still gives an active table with no rows.
    EXPECT_TRUE(none.isActive());
    EXPECT_EQ(none.rowCount(), 0);
}

TEST_F(AttachmentStoreTest, EditRightIsTheQueryModulesEditRight) {
    EXPECT_EQ(GalleryEditRightOf(2).module, QStringLiteral("应收查询"));
    EXPECT_EQ(GalleryEditRightOf(7).module, QStringLiteral("收票查询"));
    EXPECT_TRUE(GalleryEditRightOf(2).code.endsWith("04"));
    EXPECT_EQ(GalleryEditRightOf(2).code.size(), 7);
    // Bill type 9 has no edit right, and the empty code is how a caller can tell.
    EXPECT_TRUE(GalleryEditRightOf(9).code.isEmpty());
}

} // namespace
} // namespace arap
