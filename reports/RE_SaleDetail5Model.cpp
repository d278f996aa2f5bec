/*
 * Defines the staff report, in which one chosen role decides both who is listed and which bills
 * count for them. RoleOf() settles the role, StaffWhere() turns it into a staff flag, and
 * StatisticsStatement() turns it into the name column by which bills, charges and invoices are
 * matched. The table of summed columns drives the joins and the result names. Kind() passes the
 * roles, the row filter and the query callback to the frame.
 */
#include "reports/RE_SaleDetail5Model.h"

#include "reports/ReportFrameModel.h"

namespace arap {

namespace {

/// The sums of one bill table by side: (bill column, result letter).
struct SummedTable {
    const char* table;
    const char* alias;
    // The letters must differ across all tables, not just within one, because the sums end up side
    // by side in one result row as by_s_<letter>_amt and by_f_<letter>_amt.
    QList<QPair<QString, QString>> columns;
};

const SummedTable SummedTables[] = {
    {"ss_sale",
     "b",
     {{"t_amt", "t"}, {"x_y_amt", "x"}, {"l_t_amt", "l"}, {"a_t_amt", "a"}, {"j_w_amt", "j_w"}}},
    {"ss_charge", "c", {{"t_amt", "j"}}},
    {"ss_invoice", "d", {{"t_amt", "p"}}},
};

} // namespace

const ReportRoles& RE_SaleDetail5Model::Roles() {
    // The three lists run in parallel and the role number indexes them from 0: role 3 is 经办人,
    // matched by jbr_name and flagged by jbr_flag. A new role needs an entry in each list at the
    // same position.
    static const ReportRoles roles{
        .items = {"开单人", "主管", "会计", "经办人", "业务员"},
        .billColumns = {"op_name", "zg_name", "kj_name", "jbr_name", "ywy_name"},
        .staffFlags = {"loginflag", "zg_flag", "kj_flag", "jbr_flag", "ywy_flag"},
        .defaultItem = 3};
    return roles;
}

int RE_SaleDetail5Model::RoleOf(const ReportConditions& conditions) {
    const int role = ChosenRole(conditions);
    // Valid roles are 0 to 4; anything else, such as -1 or 5, becomes the default 3. This keeps
    // the list look-ups in StaffWhere and StatisticsStatement in range.
    return role >= 0 && role < Roles().items.size() ? role : Roles().defaultItem;
}

ReportKind RE_SaleDetail5Model::Kind() {
    ReportKind k =
        StatisticsKindBase(QStringLiteral("员工统计"), QStringLiteral("B_T_YGTJ"),
                           QStringLiteral("032"), QStringLiteral("员工"), QStringLiteral("应收"));
    k.exportExpandsGroups = true;
    k.picker = {.boxName = QStringLiteral("Box_JBR"),
                .label = QStringLiteral("经办人："),
                .twoColumns = true,
                .table = QStringLiteral("aa_staff"),
                .keyField = QStringLiteral("staffid"),
                .fieldList = QStringLiteral("staffid,tablecode,name,namecode,department_name"),
                .byKey = false};
    k.roles = Roles();
    k.rowFilter = ApplyStaffFilter;
    k.rowFilterCaption = QStringLiteral("过滤无相关业务的员工");
    k.colours = {{.fields = {"by_s_j_w_amt", "by_f_j_w_amt"}, .colourKind = 7},
                 {.fields = {"by_s_j_amt", "by_f_j_amt"},
                  .fieldParts = {"l_amt", "a_amt", "x_amt"},
                  .colourKind = 2}};
    k.drillDown = {.mode = 6, .groupField = false};
    k.query = [](const ReportConditions& c, const QDate&, MemTable& rows) {
        return RunStaffStatisticsQuery(c, rows);
    };
    return k;
}

SqlCondition RE_SaleDetail5Model::StaffWhere(const ReportConditions& conditions) {
    // Role 4, for example, adds " and a.ywy_flag=1".
    return EntriesInUse(conditions,
                        QStringLiteral(" and a.%1=1").arg(Roles().staffFlags[RoleOf(conditions)]));
}

ReportStatement RE_SaleDetail5Model::StatisticsStatement(const ReportConditions& conditions) {
    QStringList fields{QStringLiteral("a.tablecode"), QStringLiteral("a.name")};
    QVector<NameSums> joins;
    for (const SummedTable& t : SummedTables) {
        // The same role column is used for all three tables, so each of them must have every
        // column named in billColumns.
        NameSums j{.table = QLatin1String(t.table),
                   .nameColumn = Roles().billColumns[RoleOf(conditions)],
                   .alias = QLatin1String(t.alias)};
        for (const auto& [side, type] : {std::pair{"s", 0}, std::pair{"f", 1}})
            for (const auto& [column, letter] : t.columns) {
                // For ss_charge on side s the name is s_j: the join computes it from t_amt where
                // billtype is 0, and the outer list returns c.s_j as by_s_j_amt. The seven letters
                // over two sides make fourteen sums.
                const QString name = QStringLiteral("%1_%2").arg(QLatin1String(side), letter);
                fields << QStringLiteral("amount_add(%1.%2) as by_%2_amt").arg(j.alias, name);
                j.sums << QStringLiteral("amount_sum_text(case when billtype=%1 then %2 end) as %3")
                              .arg(type)
                              .arg(column, name);
            }
        joins << j;
    }
    // A correlated look-up, so that two departments whose names differ only in case never
    // list a staff member twice.
    fields << QStringLiteral("(select e.name from aa_department e where %1=%2 order by "
                             "e.departmentid limit 1) as by_department_name")
                  .arg(NameKey(QStringLiteral("e.name")),
                       NameKey(QStringLiteral("a.department_name")));
    return NameStatement(fields.join(','), QStringLiteral("aa_staff"), joins, conditions,
                         StaffWhere(conditions));
}

ReportQueryResult RE_SaleDetail5Model::RunStaffStatisticsQuery(const ReportConditions& conditions,
                                                               MemTable& rows) {
    return RunStatisticsStatement(StatisticsStatement(conditions),
                                  QStringLiteral("a.tablecode asc"), rows);
}

GridRowFilter RE_SaleDetail5Model::ApplyStaffFilter(bool checked) {
    if (!checked)
        return {};
    // The letters repeat those of SummedTables in another order. A letter added there must be
    // added here as well, or its sums will not keep a staff member visible.
    QStringList fields;
    for (const char* side : {"s", "f"})
        for (const char* letter : {"t", "j_w", "j", "p", "l", "a", "x"})
            fields
                << QStringLiteral("by_%1_%2_amt").arg(QLatin1String(side), QLatin1String(letter));
    return AnyFieldNonZero(fields);
}

} // namespace arap
