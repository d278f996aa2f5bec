/*
 * Describes the department directory as data, so the shared list window needs no department code
 * of its own. Each call builds a fresh ListKind and shares no state. The codes for adding and
 * editing are the same texts that DepartmentRecordKind gives its record, so both places change
 * together.
 */
#include "masterdata/DepartmentListKind.h"

namespace arap {

ListKind DepartmentListKind() {
    ListKind k;
    k.caption = QStringLiteral("部门目录");
    k.modal = true;
    k.leastSize = QSize(835, 500);
    k.source = QStringLiteral("aa_department a");
    k.table = QStringLiteral("aa_department");
    k.key = QStringLiteral("departmentid");
    // The statement names a collation ZH, which the database connection must know, or the load
    // fails.
    k.order = QStringLiteral("name collate ZH asc");
    k.paged = false;
    k.columnsFitWidth = true;
    k.footer = false;
    // Whole rows are selected: nothing is edited in the grid.
    const auto text = [](const char* field, const char* caption, int width) {
        return GridColumnSpec{.field = QString::fromLatin1(field),
                              .caption = QString::fromUtf8(caption),
                              .width = width,
                              .readOnly = true};
    };
    k.fixedColumns = {text("name", "名称", 150), text("namecode", "助记码", 80),
                      text("controller", "负责人", 80), text("billmark", "单据代号", 80),
                      text("remark", "备注", 160)};
    // Starts as a read-only text column and stays read-only as a check box.
    GridColumnSpec disabled = text("useflag", "停用标志", 80);
    disabled.editor = GridEditorKind::CheckBox;
    disabled.checkedValue = 1;
    disabled.uncheckedValue = 0;
    k.fixedColumns << disabled;
    k.rights = {QStringLiteral("部门目录"),
                RightsMenuPath::MasterData,
                QStringLiteral("0100203"),
                QStringLiteral("0100204"),
                QStringLiteral("0100205"),
                QStringLiteral("0100206"),
                QString()};
    k.recordKind = QStringLiteral("部门资料");
    return k;
}

} // namespace arap
