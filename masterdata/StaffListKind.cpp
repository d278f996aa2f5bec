/*
 * Fills the description of the staff directory list: its source, department tree, state radios,
 * search modes, rights and delete routine. It only assigns values and runs no query.
 */
#include "masterdata/StaffListKind.h"

#include "masterdata/StaffOperations.h"

namespace arap {

ListKind StaffListKind() {
    ListKind k;
    k.caption = QStringLiteral("员工目录");
    k.source = QStringLiteral("aa_staff a");
    k.table = QStringLiteral("aa_staff");
    k.key = QStringLiteral("staffid");
    k.fields = k.key;
    k.order = QStringLiteral("staffid asc");
    k.gridName = QStringLiteral("员工目录主项");
    k.exportRows = TickedRowsExport::TickedOnly;
    k.fieldsFromLayout = true;
    k.footer = false;
    k.stateColumn = QStringLiteral("a.useflag");
    k.stateCaptions = {QStringLiteral("全部"), QStringLiteral("在职"), QStringLiteral("离职")};
    k.treeTable = QStringLiteral("aa_department");
    k.treeKey = QStringLiteral("departmentid");
    k.treeNameColumn = QStringLiteral("a.department_name");
    k.treeCaption = QStringLiteral("部门");
    k.treeMenuName = QStringLiteral("PopupMenu1");
    k.treePaneWidth = 200;
    k.categoryNameColumn = QStringLiteral("department_name");
    const auto mode = [](const char* caption, QStringList columns) {
        return ListSearchMode{QString::fromUtf8(caption), std::move(columns)};
    };
    // The first mode searches the same six columns as the staff pick list. The name mode also
    // takes the mnemonic code, and the last mode has no columns because it shows everything.
    k.searchModes = {
        mode("模糊查询", {"a.name", "a.namecode", "a.tablecode", "a.phone", "a.adr", "a.remark"}),
        mode("按员工编号查询", {"a.tablecode"}),
        mode("按员工姓名查询", {"a.name", "a.namecode"}),
        mode("按联系电话查询", {"a.phone"}),
        mode("按地址查询", {"a.adr"}),
        mode("按备注查询", {"a.remark"}),
        mode("显示全部", {}),
    };
    // Filled by position, so the order of the codes matters; "0100303" is also the right that the
    // staff pick list's add-new plan asks for.
    k.rights = {QStringLiteral("员工目录"), RightsMenuPath::MasterData, QStringLiteral("0100303"),
                QStringLiteral("0100304"),  QStringLiteral("0100305"),  QStringLiteral("0100306"),
                QStringLiteral("0104003")};
    // Checks for a remaining login administrator after deleting but before the commit, so a
    // refusal leaves the deletion uncommitted.
    k.deleteRecord = DeleteStaffMember;
    k.recordKind = QStringLiteral("员工资料");
    return k;
}

} // namespace arap
