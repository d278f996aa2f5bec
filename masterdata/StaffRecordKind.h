#pragma once
#include "masterdata/RecordKind.h"

namespace arap {

class StaffRightMarks;

/// The staff record "员工资料": name, mnemonic code, staff number (numbering rule 3, unique,
/// "员工编号重复！", tested when the number is new or changed) and telephone in the head; person
/// fields, department pick, three dates that may be empty and the seven flags on "基本信息"; a
/// new member may log in and is a person in charge. A save that would leave no administrator
/// able to log in is refused.
const RecordKind& StaffRecordKind();

/// The right that lets an operator see and change the rights page and 管理员标志 (权限设置,
/// 新增).
inline const QString RightsPageRight = QStringLiteral("0104103");

/// Completes the save request of a staff member with his rights: one detail block of
/// `xt_authoritydetail` made from the pending marks. An operator who may not change rights
/// (`mayChangeRights` false: neither the rights right nor administrator) sends no rights rows
/// and no 管理员标志 (`gly_flag`), whatever the window shows.
void BuildStaffSavePackage(SaveRequest& request, const StaffRightMarks& marks,
                           bool mayChangeRights);

} // namespace arap
