#pragma once
#include "reports/StatisticsReportKinds.h"

namespace arap {

/// 员工统计: the staff in use who may hold a chosen role, each with the sums of the bills,
/// receipts and payments and invoices in force that name the member in that role.
class RE_SaleDetail5Model {
public:
    /// The window as a kind of the report frame.
    static ReportKind Kind();
    /// "员工类型": 开单人, 主管, 会计, 经办人 (the first shown), 业务员, with their bill columns
    /// and staff flags.
    static const ReportRoles& Roles();
    /// The staff listed: in use, holding the role's flag, narrowed to the picked name.
    static SqlCondition StaffWhere(const ReportConditions& conditions);
    /// One statement: the staff left-joined to the sums of `ss_sale`, `ss_charge` and
    /// `ss_invoice` in force over the range, each grouped by the role's column (matched by name,
    /// case ignored), and the department by name; in staff code order.
    static ReportStatement StatisticsStatement(const ReportConditions& conditions);
    /// Runs the statement into `rows`.
    static ReportQueryResult RunStaffStatisticsQuery(const ReportConditions& conditions,
                                                     MemTable& rows);
    /// With `checked`, a staff member shows when any of the fourteen sums is not zero.
    static GridRowFilter ApplyStaffFilter(bool checked);
    /// The role of the conditions, the default one when they name none.
    static int RoleOf(const ReportConditions& conditions);
};

} // namespace arap
