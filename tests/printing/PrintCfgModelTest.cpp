/*
 * Runs the saving, checking, restoring, exporting, deleting and listing of print styles against a
 * database and a program folder on disk. A style is a row of pr_printcfg plus a template file in
 * Print/, so most tests check both sides after a call: the returned text, the stored columns, the
 * files and the error log. A save goes through SavePrintStyleRow, which returns an empty string on
 * success, "no" when nothing changed and otherwise the message to show. An edit must first load
 * its row with LoadPrintStyleRow, because the save is judged against what was read then.
 */
#include "masterdata/MasterListModel.h"
#include "platform/memtable/MemTable.h"
#include "printing/PR_PrintCfgEdit1Model.h"
#include "printing/PR_PrintCfgListModel.h"
#include "printing/ReportEngine.h"
#include "printing/ReportOutput.h"
#include "printing/ReportTemplate.h"
#include "tests/printing/PrintCfgFixture.h"
#include "tests/support/AsAnotherUser.h"
#include "tests/support/FileMode.h"
#include "tests/support/LocksHeld.h"
#include "tests/support/ModeWatch.h"

#include <gtest/gtest.h>

namespace arap {
namespace {

using PrintCfgModelTest = test::PrintCfgTest;

/// A new style of `kind` from its sample, numbered as the editor numbers it when it opens.
PrintStyleSave newStyle(const QString& folder, int kind, const QString& name,
                        const QString& importFile = {}) {
    // EditFlag and PrintCfgId keep their defaults for a new style. The tests that edit one set
    // EditFlag to 1 and PrintCfgId to the row's key.
    PrintStyleSave save;
    save.StyleKind = kind;
    // The number is read from the rows present at this moment, so a test must put its rows in
    // place before it calls newStyle. With kind 0 at 3, CurNo becomes 4 and the file name
    // ss_sale_s4.fr3.
    save.CurNo = HighestCurNo(kind) + 1;
    save.PrintFile = NewPrintFileName(kind, save.CurNo);
    save.TemplateFile = NewStyleTemplate(folder, kind, importFile);
    save.programFolder = folder;
    // The order is name, header, remark, default flag. A new style takes the name of its kind as
    // header and an empty remark.
    save.values = {name, StyleKindName(kind), QString(), false};
    return save;
}

// The next number is the highest one among the rows of the kind plus one. Gaps are not filled: 1
// and 3 give 4. A number freed at the top is used again: 1, 2 and 5 with 5 deleted give 3. Rows of
// another kind have no say: kind 2 starts at 1 although kind 0 holds 7.
TEST_F(PrintCfgModelTest, ANewStyleTakesTheNextNumberOfItsKindAndItsSampleAsTemplate) {
    const struct {
        const char* title;
        int kind;
        QVector<int> kindZeroNumbers; // curno of the rows of kind 0 present
        int deleteHighest;            // the row of this curno is deleted before the new one
        const char* file;
    } cases[] = {
        {"none", 0, {}, 0, "ss_sale_s1.fr3"},
        {"none of kind 3", 3, {}, 0, "ss_charge_f1.fr3"},
        {"gaps", 0, {1, 3}, 0, "ss_sale_s4.fr3"},
        {"highest deleted", 0, {1, 2, 5}, 5, "ss_sale_s3.fr3"},
        {"other kinds do not count", 2, {7}, 0, "ss_charge_s1.fr3"},
        {"payable", 1, {4}, 0, "ss_sale_f1.fr3"},
    };
    // Stays in force for all cases, so that the mode 0600 expected below has to come from the
    // program and not from the umask of whoever runs the tests.
    const test::CommonUmask umask022;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // Only the rows are cleared between cases, the files in Print/ stay. The "gaps" case
        // leaves ss_sale_s3.fr3 behind, so the "highest deleted" case, which also arrives at
        // number 3, has to replace an existing file.
        db::Connection(PoolDataDef).execute("delete from pr_printcfg");
        int id = 100;
        for (int no : c.kindZeroNumbers)
            addStyle(id++, QStringLiteral("样式%1").arg(no), 0, no, NewPrintFileName(0, no));
        if (c.deleteHighest)
            db::Connection(PoolDataDef)
                .execute("delete from pr_printcfg where curno=?", {c.deleteHighest});
        const PrintStyleSave save = newStyle(folder(), c.kind, QStringLiteral("新样式"));
        EXPECT_EQ(save.PrintFile, QString::fromUtf8(c.file));
        MemTable row;
        // Starts after addStyle has written its files and before the save, so that it covers the
        // save alone.
        test::ModeWatch watch({path("Print")});
        // The row goes in empty and comes back holding the one stored style, as the editor hands
        // it on to the list.
        ASSERT_EQ(SavePrintStyleRow(save, row), QString());
        EXPECT_EQ(watch.faults(), QStringList());
        ASSERT_EQ(row.rowCount(), 1);
        EXPECT_EQ(row.text(0, "PrintFile"), QString::fromUtf8(c.file));
        EXPECT_EQ(row.text(0, "DefaultName"), StyleKindName(c.kind));
        EXPECT_EQ(row.integer(0, "flag"), c.kind);
        // Compared byte for byte with the sample in Print_bak/. A leftover file of the same name
        // from an earlier case would differ, because addStyle writes "template " and the name.
        EXPECT_EQ(readFile("Print/" + QString::fromUtf8(c.file)),
                  readFile("Print_bak/" + QFileInfo(save.TemplateFile).fileName()));
        EXPECT_EQ(test::FileMode(path("Print/" + QString::fromUtf8(c.file))), 0600);
    }
}

// The cases share one database and run in order. Row 11 must still be called 月结 when the second
// case asks for that name, so its successful rename to "other" comes later. The message for an
// edit has 保存失败！ in front, the one for a new style has not.
TEST_F(PrintCfgModelTest, NamesAreUniquePerKindIgnoringLetterCase) {
    addStyle(10, "abc", 0, 1, "ss_sale_s1.fr3");
    addStyle(11, "月结", 0, 2, "ss_sale_s2.fr3");
    addStyle(12, "Other", 2, 1, "ss_charge_s1.fr3");
    const struct {
        const char* title;
        int editId; // 0: a new style
        int kind;
        const char* name;
        const char* result;
    } cases[] = {
        {"new, same kind, other case", 0, 0, "ABC", "样式名称重复！"},
        {"new, same name in Chinese", 0, 0, "月结", "样式名称重复！"},
        {"new, other kind", 0, 2, "abc", ""},
        {"rename onto another style", 11, 0, "Abc", "保存失败！样式名称重复！"},
        {"rename to own name in other case", 10, 0, "ABC", ""},
        {"rename to a name of another kind", 11, 0, "other", ""},
        {"style deleted meanwhile", 99, 0, "x", "保存失败！该样式不存在！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // Taken anew for each case, because a successful new style adds its file to Print/.
        const QStringList filesBefore = printFolder();
        const QString name = QString::fromUtf8(c.name);
        QString result;
        if (c.editId == 0) {
            MemTable row;
            result = SavePrintStyleRow(newStyle(folder(), c.kind, name), row);
        } else {
            // No row 99 exists even at this point, so the save reports that the style does not
            // exist. A style that was loaded and then deleted gets another message, see
            // TwoEditorsOfOneStyleTheLaterIsRefused.
            MemTable row = LoadPrintStyleRow(c.editId);
            PrintStyleSave save;
            save.EditFlag = 1;
            save.PrintCfgId = c.editId;
            save.StyleKind = c.kind;
            // Header and remark equal what addStyle stored, so the name is the only change and the
            // result depends on it alone.
            save.values = {name, QStringLiteral("抬头"), QStringLiteral("说明"), false};
            result = SavePrintStyleRow(save, row);
            if (result.isEmpty()) {
                EXPECT_EQ(stored(c.editId, "stylename").toString(), name);
            }
        }
        EXPECT_EQ(result, QString::fromUtf8(c.result));
        // A refused save leaves Print/ as it was.
        if (!result.isEmpty()) {
            EXPECT_EQ(printFolder(), filesBefore);
        }
    }
}

TEST_F(PrintCfgModelTest, ARefusedOrFailedNewStyleLeavesPrintAsItWas) {
    // Number 3 makes 4 the next one, so every new style below aims at ss_sale_s4.fr3, the name the
    // orphan file already has.
    addStyle(10, "月结", 0, 3, "ss_sale_s3.fr3");
    // A file without a row that happens to carry the next name.
    writeFile("Print/ss_sale_s4.fr3", "orphan");
    writeFile("not-a-template.fr3", "<html>第三方模板</html>");
    const struct {
        const char* title;
        const char* name;
        QString importFile;
        const char* result;
    } cases[] = {
        {"duplicate name", "月结", {}, "样式名称重复！"},
        {"imported file missing", "甲", path("gone.fr3"), "模板报表文件不存在或丢失！"},
        // A file that is there but cannot be read is named unreadable, with the reader's reason.
        {"imported file in another format", "乙", path("not-a-template.fr3"),
         "模板报表文件“%1”无法读取：不是报表模板文件"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const QStringList before = printFolder();
        MemTable row;
        // Only the message about an unreadable file contains %1. The others pass through the
        // replacement unchanged.
        EXPECT_EQ(
            SavePrintStyleRow(newStyle(folder(), 0, QString::fromUtf8(c.name), c.importFile), row),
            QString::fromUtf8(c.result).replace(QStringLiteral("%1"), c.importFile));
        EXPECT_EQ(printFolder(), before);
        // The refused style would have used this very name. Its old content shows that the save
        // neither overwrote the file nor removed it while cleaning up.
        EXPECT_EQ(readFile("Print/ss_sale_s4.fr3"), "orphan");
        EXPECT_EQ(styleCount(), 1);
    }
    // A template cut short (a copy broken off) is no missing file either.
    ReportTemplate sample;
    // One band with one text object is enough to give a template that is valid as a whole, so that
    // the cut is the only thing wrong with it.
    ReportObject memo;
    memo.name = QStringLiteral("Memo1");
    memo.text = QStringLiteral("应收单");
    sample.bands = {{.kind = ReportBandKind::ReportTitle, .height = 40, .objects = {memo}}};
    const QByteArray whole = SerializeReportTemplate(sample);
    // Half of more than 200 bytes leaves at least 100, enough of the beginning for the file to be
    // recognised as a template that breaks off. A shorter rest could be taken for another format,
    // which has a different message.
    ASSERT_GT(whole.size(), 200);
    writeFile("cut.fr3", whole.left(whole.size() / 2));
    MemTable cutRow;
    const QString cut = SavePrintStyleRow(newStyle(folder(), 0, "丙", path("cut.fr3")), cutRow);
    // Only the beginning is compared, because the text goes on with the position where the content
    // ends, and that depends on the size of the template.
    EXPECT_TRUE(cut.startsWith(
        QStringLiteral("模板报表文件“%1”无法读取：报表模板文件已损坏：内容不完整（第")
            .arg(path("cut.fr3"))))
        << cut.toStdString();
    EXPECT_FALSE(cut.contains(QStringLiteral("不存在"))) << cut.toStdString();
    EXPECT_EQ(styleCount(), 1);
    // A template that another user than root may not read is named so, whoever runs the program.
    writeFile("locked.fr3", whole);
    // With write permission alone not even the owner may read the file. Root is not bound by these
    // bits, hence the check under another user below.
    ASSERT_TRUE(QFile::setPermissions(path("locked.fr3"), QFile::WriteOwner));
    QString failure;
    const QString locked =
        test::AsAnotherUser([&] { return CheckStyleTemplate(path("locked.fr3")); }, &failure);
    // Must be tested before the answer is compared: if the check could not be run as another user,
    // the text in locked means nothing.
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    EXPECT_EQ(locked,
              QStringLiteral("模板报表文件“%1”无法读取：没有读取它的权限").arg(path("locked.fr3")));
    // The database fails the insert: no row, the key counter as it was, one log line.
    db::Connection(PoolDataDef)
        .execute("create trigger no_insert before insert on pr_printcfg "
                 "begin select raise(abort,'磁盘已满'); end");
    // Read after the trigger is in place and before the save. If the save kept a key it had taken
    // for the failed insert, the comparison below would show a higher maxkey.
    const QVariant keyBefore = db::Connection(PoolDataDef)
                                   .scalar("select maxkey from xt_tablekey where tablename=?",
                                           {QStringLiteral("pr_printcfg")});
    MemTable row;
    // The name 丙 is still free, since the save with the cut template stored nothing. This save
    // therefore passes the checks and fails at the insert itself. The trigger's own text is not
    // shown to the user.
    EXPECT_EQ(SavePrintStyleRow(newStyle(folder(), 0, "丙"), row), "保存失败！");
    // This save gets further than the refused ones, as far as the insert, and still has to leave
    // the file that held its name untouched.
    EXPECT_EQ(readFile("Print/ss_sale_s4.fr3"), "orphan");
    EXPECT_EQ(styleCount(), 1);
    EXPECT_EQ(db::Connection(PoolDataDef)
                  .scalar("select maxkey from xt_tablekey where tablename=?",
                          {QStringLiteral("pr_printcfg")}),
              keyBefore);
    EXPECT_TRUE(test::ReadTestErrorLog().contains("A_10001"));
}

// Only the last suffix is taken off for the style name: 送货单.A.fr3 gives 送货单.A. The name inside
// Print/ does not depend on the imported file: the first style of kind 3 gets ss_charge_f1.fr3.
TEST_F(PrintCfgModelTest, AnImportedTemplateBecomesTheNewStylesFile) {
    QFile::copy(path("Print_bak/Sample_Charge_F.fr3"), path("送货单.A.fr3"));
    EXPECT_EQ(ImportedStyleName(path("送货单.A.fr3")), "送货单.A");
    PrintStyleSave save =
        newStyle(folder(), 3, ImportedStyleName(path("送货单.A.fr3")), path("送货单.A.fr3"));
    save.values.defaultstyle = true;
    MemTable row;
    ASSERT_EQ(SavePrintStyleRow(save, row), QString());
    EXPECT_EQ(readFile("Print/ss_charge_f1.fr3"), readFile("送货单.A.fr3"));
    // Yes is stored as −1, so that the defaults sort first.
    EXPECT_EQ(row.integer(0, "defaultstyle"), -1);
    EXPECT_EQ(row.text(0, "stylename"), "送货单.A");
}

TEST_F(PrintCfgModelTest, AnEditWritesOnlyTheColumnsThatChanged) {
    addStyle(10, "标准", 1, 2, "ss_sale_f2.fr3");
    db::Connection(PoolDataDef)
        .execute("update pr_printcfg set remark='原说明' where printcfgid=10");
    MemTable row = LoadPrintStyleRow(10);
    PrintStyleSave save;
    save.EditFlag = 1;
    save.PrintCfgId = 10;
    save.StyleKind = 1;
    // Name and default flag differ from the row, header and remark do not. The apostrophe would
    // break a statement that pasted the name in unescaped.
    save.values = {QStringLiteral("O'Neil 样式"), QStringLiteral("抬头"), QStringLiteral("原说明"),
                   true};
    ASSERT_EQ(SavePrintStyleRow(save, row), QString());
    EXPECT_EQ(stored(10, "stylename").toString(), "O'Neil 样式");
    EXPECT_EQ(stored(10, "defaultstyle").toInt(), -1);
    EXPECT_EQ(stored(10, "remark").toString(), "原说明");
    // The save was given neither PrintFile nor CurNo, so an edit that wrote all its fields would
    // lose the file name and the number.
    EXPECT_EQ(stored(10, "PrintFile").toString(), "ss_sale_f2.fr3");
    EXPECT_EQ(stored(10, "curno").toInt(), 2);
    EXPECT_EQ(stored(10, "rowver").toInt(), 2); // the remark written above, then the edit
    EXPECT_EQ(readFile("Print/ss_sale_f2.fr3"), "template ss_sale_f2.fr3");
    // The stored row comes back for the list, with its new version.
    EXPECT_EQ(row.text(0, "stylename"), "O'Neil 样式");
    EXPECT_EQ(row.integer(0, "rowver"), 2);

    // Nothing changed: "no", without touching the database at all.
    db::Connection(PoolDataDef).execute("alter table pr_printcfg rename to pr_printcfg_away");
    // The row now holds the values just saved, so the same save finds no difference. With the
    // table renamed, any statement on it would fail and the result could not be "no".
    const MemTable before = row;
    EXPECT_EQ(SavePrintStyleRow(save, row), "no");
    EXPECT_EQ(row.text(0, "stylename"), before.text(0, "stylename"));
}

// Two editors of one style, of one program or of two: the one that saves later than the other
// read it is refused and writes nothing, whatever columns each changed; opened again, it saves.
// An editor that changed nothing writes nothing and leaves the other savable.
TEST_F(PrintCfgModelTest, TwoEditorsOfOneStyleTheLaterIsRefused) {
    const QString changed =
        QStringLiteral("保存失败！该样式已被其他操作员修改，请关闭后重新打开再修改！");
    const QString deleted =
        QStringLiteral("保存失败！该样式已被其他操作员删除，请关闭后重新打开！");
    // The defaults are the values addStyle stores, so an empty Editor changes nothing and a case
    // only spells out the fields up to the one it changes.
    struct Editor {
        QString name = QStringLiteral("标准");
        QString header = QStringLiteral("抬头");
        QString remark = QStringLiteral("说明");
        bool defaultStyle = false;
    };
    const struct {
        const char* situation;
        Editor first;
        /// The first editor's save is a delete of the style (删除样式) instead.
        bool firstDeletes;
        Editor second;
        QString secondShown;
    } cases[] = {
        {"both rename", {QStringLiteral("甲名")}, false, {QStringLiteral("乙名")}, changed},
        {"each its own column",
         {QStringLiteral("标准"), QStringLiteral("甲抬头")},
         false,
         {QStringLiteral("标准"), QStringLiteral("抬头"), QStringLiteral("乙说明")},
         changed},
        {"the first makes it the default",
         {QStringLiteral("标准"), QStringLiteral("抬头"), QStringLiteral("说明"), true},
         false,
         {QStringLiteral("标准"), QStringLiteral("乙抬头")},
         changed},
        {"the first changes nothing", {}, false, {QStringLiteral("乙名")}, QString()},
        {"the first deletes it", {}, true, {QStringLiteral("乙名")}, deleted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.situation);
        db::Connection(PoolDataDef).execute("delete from pr_printcfg");
        addStyle(10, "标准", 0, 1, "ss_sale_s1.fr3");
        db::Connection(PoolDataDef)
            .execute("update pr_printcfg set MydefineName='抬头',remark='说明' where "
                     "printcfgid=10");
        const auto saveOf = [](const Editor& e) {
            PrintStyleSave save;
            save.EditFlag = 1;
            save.PrintCfgId = 10;
            save.StyleKind = 0;
            save.values = {e.name, e.header, e.remark, e.defaultStyle};
            return save;
        };
        // Both open the style before either saves.
        MemTable firstRow = LoadPrintStyleRow(10);
        // Both rows carry the same rowver. The first save raises the stored one, and secondRow is
        // then out of date.
        MemTable secondRow = LoadPrintStyleRow(10);
        if (c.firstDeletes) {
            db::Connection(PoolDataDef).execute("delete from pr_printcfg where printcfgid=10");
        } else {
            const QString first = SavePrintStyleRow(saveOf(c.first), firstRow);
            // "no" is the answer for the editor that changed nothing. It leaves rowver alone,
            // which is why the second editor can still save.
            EXPECT_TRUE(first.isEmpty() || first == "no") << first.toStdString();
        }
        // Joins the columns an edit could write, with rowver, into one text. The version is
        // included so that a refused save that wrote back equal values would be noticed too.
        const QString before = stored(10, "stylename||'/'||MydefineName||'/'||remark||'/'||"
                                          "defaultstyle||'/'||rowver")
                                   .toString();
        EXPECT_EQ(SavePrintStyleRow(saveOf(c.second), secondRow), c.secondShown);
        if (c.secondShown.isEmpty()) {
            EXPECT_EQ(stored(10, "stylename").toString(), c.second.name);
            continue;
        }
        EXPECT_EQ(stored(10, "stylename||'/'||MydefineName||'/'||remark||'/'||defaultstyle||'/'||"
                             "rowver")
                      .toString(),
                  before)
            << "a refused save wrote";
        if (c.firstDeletes)
            continue;
        // The editor opened again reads the other's save and saves its own change.
        MemTable reopened = LoadPrintStyleRow(10);
        // The values are the same as in the refused save, only the row is freshly loaded, so it is
        // the version read and not the content that decides. The save carries all four values: in
        // "each its own column" its header 抬头 differs from the stored 甲抬头 as well.
        EXPECT_EQ(SavePrintStyleRow(saveOf(c.second), reopened), QString());
        EXPECT_EQ(stored(10, "stylename").toString(), c.second.name);
    }
}

TEST_F(PrintCfgModelTest, RestorePutsTheKindsSampleOverTheTemplateOrKeepsIt) {
    addStyle(10, "甲", 2, 1, "ss_charge_s1.fr3");
    QDir(folder()).mkpath("Print/blocked.fr3"); // a folder in the way: the copy fails
    const struct {
        const char* title;
        int kind;
        const char* printFile;
        bool removeSample;
        const char* result;
        bool replaced;
    } cases[] = {
        {"sample present", 2, "ss_charge_s1.fr3", false, "恢复成功！", true},
        {"no file name", 2, "", false, "请选择您要恢复的样式！", false},
        {"sample missing", 2, "ss_charge_s1.fr3", true, "样式文件不存在或丢失！", false},
        {"kind without sample", 7, "ss_charge_s1.fr3", false, "样式文件不存在或丢失！", false},
        {"copy fails", 2, "blocked.fr3", false, "恢复失败！", false},
        {"not a bare name", 2, "../config.ini", false, "恢复失败！", false},
    };
    // Read before the loop, because one case moves the sample away and the comparison needs its
    // content all the same.
    const QByteArray sample = readFile("Print_bak/Sample_Charge_S.fr3");
    const QByteArray config = readFile("config.ini");
    // The factory's own copies are the program's files too.
    EXPECT_EQ(test::FileMode(path("Print_bak/Sample_Charge_S.fr3")), 0600);
    const test::CommonUmask umask022;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // Each case starts from "edited". Otherwise the sample restored by the first case would
        // still be there and a wrong replacement later would go unnoticed.
        writeFile("Print/ss_charge_s1.fr3", "edited");
        if (c.removeSample)
            QFile::rename(path("Print_bak/Sample_Charge_S.fr3"), path("sample.away"));
        test::ModeWatch watch({path("Print")});
        EXPECT_EQ(RestorePrintStyle(folder(), c.kind, QString::fromUtf8(c.printFile)),
                  QString::fromUtf8(c.result));
        EXPECT_EQ(watch.faults(), QStringList());
        EXPECT_EQ(readFile("Print/ss_charge_s1.fr3"), c.replaced ? sample : "edited");
        if (c.replaced) {
            EXPECT_EQ(test::FileMode(path("Print/ss_charge_s1.fr3")), 0600);
        }
        // Put back at once, so that the cases after this one fail for their own reason and not for
        // want of the sample.
        if (c.removeSample)
            QFile::rename(path("sample.away"), path("Print_bak/Sample_Charge_S.fr3"));
    }
    // Seen from Print/, ../config.ini is the program's own settings file. A restore that accepted
    // the path would have put a template over it.
    EXPECT_EQ(readFile("config.ini"), config);
    EXPECT_TRUE(test::ReadTestErrorLog().contains("PR_PrintCfgList_10001"));
}

TEST_F(PrintCfgModelTest, ExportCopiesTheTemplateOverAnExistingFileOrSaysItFailed) {
    addStyle(10, "发货单", 0, 1, "ss_sale_s1.fr3");
    EXPECT_EQ(ExportedFileName("发货单"), "发货单.fr3");
    writeFile("发货单.fr3", "older copy");
    EXPECT_EQ(ExportPrintStyle(folder(), "ss_sale_s1.fr3", path("发货单.fr3")), "导出成功！");
    EXPECT_EQ(readFile("发货单.fr3"), "template ss_sale_s1.fr3");
    // The target still holds the first export. It has to survive, so a missing template must be
    // noticed before the target is replaced.
    EXPECT_EQ(ExportPrintStyle(folder(), "missing.fr3", path("发货单.fr3")), "导出失败！");
    EXPECT_EQ(readFile("发货单.fr3"), "template ss_sale_s1.fr3");
    // The log line says why the template could not be read.
    EXPECT_TRUE(
        test::ReadTestErrorLog().contains("[PR_PrintCfgList_10001] [0_-1_0] 无法读取文件：" +
                                          path("Print/missing.fr3") + " (文件不存在)"));
}

// The data file the program has open is no file of printing's: a template imported from it, a
// style exported onto it, a template that is a link to it exported, restored or saved, a sample
// that is one restored, and a print exported onto it in any of the types, are each refused
// naming it, before it is opened, and logged as no failure. So it keeps its rows and the program
// its locks: a sqlite3 session that ends afterwards leaves the log in place, and the program's
// next save is seen by every other process.
TEST_F(PrintCfgModelTest, TheOpenDataFileIsNoTemplateNorAnExportsFile) {
    addStyle(10, "发货单", 0, 1, "ss_sale_s1.fr3");
    const QString dataFile = db::ConnectionDefs::filePath(PoolDataDef);
    const QString link = path("Print/linked.fr3");
    ASSERT_TRUE(QFile::link(dataFile, link));
    const QString sample = PrintSamplePath(folder(), 1);
    // Only the sample of kind 1 becomes a link to the data file. Kind 0 keeps its real one, so its
    // restore is refused because of the target linked.fr3 and the restore of kind 1 because of its
    // source.
    ASSERT_TRUE(QFile::remove(sample));
    ASSERT_TRUE(QFile::link(dataFile, sample));
    // Must be open before the cases run, since it holds the locks that could be lost. POSIX drops
    // a process's locks on a file as soon as the process closes any descriptor of it, so merely
    // opening the data file to look at it and closing it again would do the harm.
    db::Connection program(PoolDataDef);
    const QString rows = test::EveryRowText(program);
    const QString refusal = QStringLiteral("不能使用程序正在使用的数据文件：");
    PreparedReport prepared;
    // One blank page, so that the report is not empty when it is exported.
    prepared.pages.resize(1);
    QVector<std::pair<QString, std::function<QString()>>> cases = {
        {"模板报表文件“" + dataFile + "”无法读取：不能使用程序正在使用的数据文件",
         [&] { return CheckStyleTemplate(dataFile); }},
        {"导出失败！\n" + refusal + dataFile,
         [&] { return ExportPrintStyle(folder(), "ss_sale_s1.fr3", dataFile); }},
        {"导出失败！\n" + refusal + link,
         [&] { return ExportPrintStyle(folder(), "linked.fr3", path("发货单.fr3")); }},
        {"恢复失败！\n" + refusal + link,
         [&] { return RestorePrintStyle(folder(), 0, "linked.fr3"); }},
        {"恢复失败！\n" + refusal + sample,
         [&] { return RestorePrintStyle(folder(), 1, "ss_sale_f1.fr3"); }},
        {refusal + link, [&] { return test::ThrownText([&] { SaveReportTemplate({}, link); }); }},
    };
    // The type is captured by value because the calls run after this loop has ended. The other
    // captures are references to locals that live until the test ends.
    for (int type = 0; type < ReportFileTypeCount; ++type)
        cases.append({refusal + dataFile, [&, type] {
                          return test::ThrownText(
                              [&] { ExportReportFile(prepared, dataFile, type); });
                      }});
    for (const auto& [outcome, run] : cases) {
        SCOPED_TRACE(outcome.toStdString());
        EXPECT_EQ(run(), outcome);
        // The log must be empty after every case, so a line written by one of them also fails
        // those that follow.
        EXPECT_EQ(test::ReadTestErrorLog(), QString());
        EXPECT_FALSE(QFileInfo::exists(path("发货单.fr3")));
        // A save that replaced the path with a new file would keep the data intact but turn the
        // link into a plain file.
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_EQ(test::EveryRowText(program), rows);
        EXPECT_EQ(test::LostLocks(program), "");
    }
}

TEST_F(PrintCfgModelTest, DeleteRemovesRowsWithTheirFilesAndListsTheRefusedOne) {
    addStyle(1, "一", 0, 1, "ss_sale_s1.fr3", -1);
    addStyle(2, "二", 0, 2, "ss_sale_s2.fr3");
    addStyle(3, "三", 0, 3, "ss_sale_s3.fr3", 0, false); // its file is already gone
    addStyle(4, "四", 0, 4, "../config.ini", 0, false);
    // The trigger blocks the row of style 2 only. Its file must then stay too, or the style would
    // be left without a template.
    refuseDeleteOf(2);
    const QByteArray config = readFile("config.ini");
    // Each pair is the position in the list, from 0, and the key. The message counts from 1, so
    // position 1 is reported as 序号2. The walk goes from the last row to the first, hence the keys
    // 4, 3, 1. A file already gone is no failure, and for style 4 the row goes while the file
    // outside Print/ stays.
    const RowWalkResult result = DeletePrintStyles(
        {{0, 1}, {1, 2}, {2, 3}, {3, 4}},
        {{1, "ss_sale_s1.fr3"}, {2, "ss_sale_s2.fr3"}, {3, "ss_sale_s3.fr3"}, {4, "../config.ini"}},
        folder());
    EXPECT_EQ(result.failures, "序号2：删除失败！\r\n");
    EXPECT_EQ(result.doneKeys, (QVector<qint64>{4, 3, 1}));
    EXPECT_EQ(printFolder(), (QStringList{"ss_sale_s2.fr3"}));
    EXPECT_EQ(readFile("config.ini"), config);
    EXPECT_EQ(styleCount(), 1);
}

// A default is stored as −1 and sorts before 0, so 乙 and 丙 come before 甲 despite its lower number,
// and keep their own order 2, 3. 丁 is a default too but of kind 1, so it is left out.
TEST_F(PrintCfgModelTest, TheListShowsOneKindWithItsDefaultsFirst) {
    addStyle(1, "甲", 0, 1, "a.fr3");
    addStyle(2, "乙", 0, 2, "b.fr3", -1);
    addStyle(3, "丙", 0, 3, "c.fr3", -1);
    addStyle(4, "丁", 1, 1, "d.fr3", -1);
    const MemTable rows = LoadPrintStyles(0);
    QStringList names;
    for (int r = 0; r < rows.rowCount(); ++r)
        names << rows.text(r, "stylename");
    EXPECT_EQ(names, (QStringList{"乙", "丙", "甲"}));
}

} // namespace
} // namespace arap
