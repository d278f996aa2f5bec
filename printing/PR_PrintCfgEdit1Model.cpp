/*
 * Checks, reads and stores print styles, each a row of pr_printcfg that names a template file.
 * SavePrintStyleRow chooses insert or update by EditFlag and turns an exception from either into a
 * logged failure text, so the helpers need not catch everything. An insert has to keep a file and
 * a row in step: it writes a scratch copy, commits the row, then puts the copy in place, and
 * deletes the row again if that last step fails. An update touches the row alone. After a
 * successful write both read the row back, so the caller gets what the database holds.
 */
#include "printing/PR_PrintCfgEdit1Model.h"

#include "data/CheckedUpdate.h"
#include "data/DeleteWithReferenceCheck.h"
#include "data/DuplicateCheckedInsert.h"
#include "data/ErrorLog.h"
#include "data/Globals.h"
#include "data/RowVersion.h"
#include "data/SelectBuilder.h"
#include "platform/db/Database.h"
#include "platform/grid/GridModel.h"
#include "platform/memtable/MemTable.h"
#include "platform/sys/FileBytes.h"
#include "platform/sys/LiveDataFiles.h"
#include "platform/sys/OwnerOnlyScratch.h"
#include "platform/sys/Paths.h"
#include "printing/BillPrinting.h"
#include "printing/PR_PrintCfgListModel.h"
#include "printing/ReportTemplate.h"

#include <QDir>
#include <QFileInfo>

#include <optional>
#include <stdexcept>

namespace arap {

namespace {

const QString kTable = QStringLiteral("pr_printcfg");
const QString kKey = QStringLiteral("printcfgid");
/// Catch site of a failed save.
const QString SaveFailureCode = QStringLiteral("PR_PrintCfgEdit1_10001");

/// Yes is stored as −1, so that the defaults sort first.
int storedFlag(bool yes) {
    return yes ? -1 : 0;
}

// Gives the values an edit is compared with. Without a row they are empty and false, so whatever
// was entered counts as a change; a column missing from the row reads as empty too.
PrintStyleValues storedValues(const MemTable& row) {
    if (row.rowCount() == 0)
        return {};
    const auto text = [&](const char* field) {
        const QString name = QLatin1String(field);
        return row.hasField(name) ? row.text(0, name) : QString();
    };
    return {text("stylename"), text("MydefineName"), text("remark"),
            row.hasField(QStringLiteral("defaultstyle")) &&
                GridModel::IsChecked(row.value(0, QStringLiteral("defaultstyle")))};
}

// The reason goes to the log alone; the operator sees the general sentence.
QString saveFailure(const QString& reason) {
    WriteErrorLog(SaveFailureCode, reason);
    return QStringLiteral("保存失败！");
}

// FDM_Edit1 is assigned only in the last step, so each earlier return leaves the caller's row as
// it was.
QString insertNewStyle(const PrintStyleSave& save, MemTable& FDM_Edit1) {
    // The editor checked this file before it started the worker, but it may have changed or gone
    // since then.
    const QString refusal = CheckStyleTemplate(save.TemplateFile);
    if (!refusal.isEmpty())
        return refusal;
    const QString target = PrintTemplatePath(save.programFolder, save.PrintFile);
    if (target.isEmpty())
        return saveFailure(QStringLiteral("打印文件名称不是文件名：") + save.PrintFile);
    if (const QString refusal = paths::LiveDataFileRefusal(target); !refusal.isEmpty())
        return QStringLiteral("保存失败！\n") + refusal;
    QByteArray bytes;
    try {
        // The whole template is read into memory before the target folder is made, so an
        // unreadable source leaves nothing behind.
        bytes = ReadFileBytes(save.TemplateFile);
    } catch (const FileReadError& e) {
        return saveFailure(QString::fromUtf8(e.what()) + QStringLiteral("：") + save.TemplateFile);
    }

    // The copy waits beside its place until the row is committed: a refused or failed insert
    // leaves Print/ as it was, and a file of that name is replaced only for a stored style.
    paths::makeOwnerOnlyFolder(QFileInfo(target).absolutePath());
    // Creating the scratch file can throw and so belongs inside the try, while the object must
    // live on until place() below. The optional allows both.
    std::optional<paths::OwnerOnlyScratch> copy;
    try {
        copy.emplace(target);
        copy->write(bytes);
    } catch (const std::runtime_error& e) {
        return saveFailure(QString::fromUtf8(e.what()));
    }

    const PrintStyleValues& v = save.values;
    DuplicateCheckedInsert row;
    row.table = kTable;
    row.keyColumn = kKey;
    // Fields and values are paired by position, eight of each, so a column added to one list needs
    // its value at the same place in the other.
    row.fields = {QStringLiteral("stylename"),    QStringLiteral("DefaultName"),
                  QStringLiteral("MydefineName"), QStringLiteral("remark"),
                  QStringLiteral("PrintFile"),    QStringLiteral("curno"),
                  QStringLiteral("flag"),         QStringLiteral("defaultstyle")};
    row.values = {v.stylename,    StyleKindName(save.StyleKind),
                  v.MydefineName, v.remark,
                  save.PrintFile, save.CurNo,
                  save.StyleKind, storedFlag(v.defaultstyle)};
    // With "Abc" stored for kind 0, "ABC" is refused for kind 0 but accepted for kind 1. SQLite's
    // nocase ignores case for the ASCII letters only.
    row.condition = QStringLiteral("stylename=? collate nocase and flag=?");
    row.conditionParams = {v.stylename, save.StyleKind};
    row.caption = QStringLiteral("样式名称");
    const QString result = InsertWithDuplicateCheck(row);
    if (!result.isEmpty())
        return result;

    MemTable stored;
    // The insert does not hand back the new key, so the row is found by kind and file name. If
    // keys 12 and 31 both carry that name, the highest, 31, is the one just inserted.
    SelectIntoMemTable(kTable, stored,
                       QStringLiteral("printcfgid=(select max(printcfgid) from pr_printcfg "
                                      "where flag=? and PrintFile=?)"),
                       QStringLiteral("printcfgid asc"), QStringLiteral("*"),
                       {save.StyleKind, save.PrintFile});
    try {
        copy->place(paths::Placing::Replacing);
    } catch (const std::runtime_error& e) {
        // A style without its template would never print: the row goes again.
        if (stored.rowCount() > 0)
            DeleteWithReferenceCheck(kTable, {{kKey, stored.value(0, kKey)}});
        return saveFailure(QString::fromUtf8(e.what()));
    }
    // Handed over only now that both the row and its file are in place.
    FDM_Edit1 = std::move(stored);
    return {};
}

QString updateStyle(const PrintStyleSave& save, MemTable& FDM_Edit1) {
    const PrintStyleValues old = storedValues(FDM_Edit1);
    const PrintStyleValues& now = save.values;
    QStringList assignments;
    QVariantList values;
    // Adds the column and its value together, so the placeholders stay in step with the values. A
    // changed remark and a newly ticked default give "remark=?,defaultstyle=?" with the remark and
    // -1.
    const auto change = [&](bool differs, const char* column, const QVariant& value) {
        if (!differs)
            return;
        assignments << QLatin1String(column) + QStringLiteral("=?");
        values << value;
    };
    change(old.stylename != now.stylename, "stylename", now.stylename);
    change(old.MydefineName != now.MydefineName, "MydefineName", now.MydefineName);
    change(old.remark != now.remark, "remark", now.remark);
    change(old.defaultstyle != now.defaultstyle, "defaultstyle", storedFlag(now.defaultstyle));
    // An UPDATE with an empty SET list is not valid SQL, so an unchanged style must stop here.
    if (assignments.isEmpty())
        return QStringLiteral("no");

    CheckedUpdateArgs args;
    args.table = kTable;
    args.setList = assignments.join(QLatin1Char(','));
    args.setValues = values;
    args.existCondition = QStringLiteral("printcfgid=?");
    args.existValues = {save.PrintCfgId};
    if (old.stylename != now.stylename) {
        // The style's own row is no duplicate: its name may change letter case.
        args.duplicateCondition =
            QStringLiteral("stylename=? collate nocase and flag=? and printcfgid<>?");
        args.duplicateValues = {now.stylename, save.StyleKind, save.PrintCfgId};
    } else {
        // The name is unchanged and needs no test; this condition finds no row as long as keys are
        // not negative.
        args.duplicateCondition = QStringLiteral("printcfgid<0");
    }
    args.updateCondition = args.existCondition;
    args.updateValues = args.existValues;
    args.countColumn = kKey;
    // The style must still be as the editor read it: a second editor of the style, in this
    // program or another, that saved meanwhile refuses this one rather than merging with it.
    if (FDM_Edit1.rowCount() > 0 && FDM_Edit1.hasField(RowVersionColumn))
        args.read =
            CheckedUpdateArgs::ReadRow{save.PrintCfgId, FDM_Edit1.integer(0, RowVersionColumn)};
    const QString result = CheckedUpdate(args);
    // Reading the row again brings its new version with it, which a later save is compared with.
    // After a refusal the old row stays.
    if (result.isEmpty())
        FDM_Edit1 = LoadPrintStyleRow(save.PrintCfgId);
    return result;
}

} // namespace

QString MissingTemplateText() {
    return QStringLiteral("模板报表文件不存在或丢失！");
}

QString NewStyleTemplate(const QString& programFolder, int kind, const QString& importFile) {
    return importFile.isEmpty() ? PrintSamplePath(programFolder, kind) : importFile;
}

QString CheckStyleTemplate(const QString& path) {
    // An empty path gets the same text as a file that is not there and is not passed to the
    // reader.
    if (path.isEmpty())
        return MissingTemplateText();
    return ReadTemplateFile(QStringLiteral("模板报表文件"), path, MissingTemplateText(), nullptr);
}

MemTable LoadPrintStyleRow(qint64 printcfgid) {
    MemTable row;
    // All columns are asked for because updateStyle can test the row version only when that column
    // is in the row.
    SelectIntoMemTable(kTable, row, QStringLiteral("printcfgid=?"),
                       QStringLiteral("printcfgid asc"), QStringLiteral("*"), {printcfgid});
    return row;
}

int HighestCurNo(int kind) {
    MemTable highest;
    // An aggregate without GROUP BY returns one row even when no style matches, and ifnull turns
    // its null into 0. Styles numbered 3 and 7 give 7. The row count test below covers a read that
    // brought no row.
    SelectIntoMemTable(kTable, highest, QStringLiteral("DefaultName=? and flag=?"),
                       QStringLiteral("curno"), QStringLiteral("ifnull(max(curno),0) as curno"),
                       {StyleKindName(kind), kind});
    return highest.rowCount() > 0 ? int(highest.integer(0, QStringLiteral("curno"))) : 0;
}

QString SavePrintStyleRow(const PrintStyleSave& save, MemTable& FDM_Edit1) {
    try {
        return save.EditFlag == 0 ? insertNewStyle(save, FDM_Edit1) : updateStyle(save, FDM_Edit1);
    } catch (const std::exception& e) {
        // Nothing raised inside a save can be vouched for as stored.
        return saveFailure(QString::fromUtf8(e.what()));
    }
}

} // namespace arap
