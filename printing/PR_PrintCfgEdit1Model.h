#pragma once
#include <QString>

namespace arap {

class MemTable;

/// The four values of a style the operator edits.
struct PrintStyleValues {
    QString stylename;
    QString MydefineName;
    QString remark;
    bool defaultstyle = false;
};

/// What a save of the print style editor works with, taken on the GUI thread when the operator
/// presses save.
struct PrintStyleSave {
    /// 0: a new style; any other value: the edit of `PrintCfgId`.
    int EditFlag = 0;
    qint64 PrintCfgId = 0;
    int StyleKind = 0;
    /// New style: its running number and template file name in `Print/`.
    int CurNo = 0;
    QString PrintFile;
    /// New style: the template it copies (the kind's sample or an imported file).
    QString TemplateFile;
    QString programFolder;
    PrintStyleValues values;
};

/// "模板报表文件不存在或丢失！"
QString MissingTemplateText();

/// The template a new style copies: `importFile` when given, else the kind's factory sample.
QString NewStyleTemplate(const QString& programFolder, int kind, const QString& importFile);

/// The empty text when `path` is a template our report engine reads, else
/// "模板报表文件不存在或丢失！" for a file that is not there, or the text that names it
/// unreadable with the reader's reason (unreadable, cut short, another program's format).
QString CheckStyleTemplate(const QString& path);

/// The row of one style, every column; closed after a failed read (logged). Any thread.
MemTable LoadPrintStyleRow(qint64 printcfgid);

/// The highest `curno` among the styles of the kind (its name and `flag`), 0 when it has none.
/// A failed read is logged and counts as 0. Any thread.
int HighestCurNo(int kind);

/// Stores the style the editor shows and, after a write, reads the stored row into `FDM_Edit1`.
///
/// New style: the template is checked, copied beside its place in `Print/` and put in place
/// only once the row is committed, so a refused or failed save leaves `Print/` as it was. The
/// row is inserted with the next key unless the kind holds the name (letter case ignored):
/// "样式名称重复！". `defaultstyle` is stored −1 or 0.
///
/// Edit: only the columns whose values changed are written, the name tested against the other
/// styles of the kind, and only while the stored row still has the version `FDM_Edit1` was read
/// with (another editor of the style, of this program or another, saved meanwhile:
/// "保存失败！该样式已被其他操作员修改，请关闭后重新打开再修改！", or "…删除…" when it is gone);
/// "no" when nothing changed (nothing read or written, `FDM_Edit1` kept),
/// "保存失败！该样式不存在！", "保存失败！样式名称重复！".
///
/// Returns the empty text when stored; failures (whatever is raised included) give "保存失败！"
/// and are logged. Never throws a std::exception. Worker.
QString SavePrintStyleRow(const PrintStyleSave& save, MemTable& FDM_Edit1);

} // namespace arap
