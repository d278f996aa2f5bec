#include "shell/XT_WarnListModel.h"

#include "app/CellColors.h"
#include "data/ErrorLog.h"
#include "data/Globals.h"
#include "data/GridColumnBuilder.h"
#include "data/PagedSelect.h"
#include "data/PartnerNameKeys.h"
#include "platform/db/Database.h"
#include "platform/grid/GridSummary.h"
#include "platform/memtable/MemTable.h"
#include "platform/sys/ProcessMemory.h"

#include <QSet>

#include <algorithm>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <vector>

namespace arap {

namespace {
bool isLabel(const GridSummarySpec& s, const QString& text) {
    return s.enabled && s.kind == GridSummaryKind::Count && s.format == text;
}

GridSummarySpec countLabel(const QString& text) {
    return {.enabled = true, .kind = GridSummaryKind::Count, .format = text};
}

// The group fields as the grid names them, and the page's key column.
const char* const kBillTypeField = "billtype";
const char* const kPartnerField = "by_companyname";

QString dueGroupKey(const QVariantList& values) {
    QStringList parts;
    for (const QVariant& v : values)
        parts << (v.isNull() ? QStringLiteral("\x01") : v.toString());
    return parts.join(QChar(0x1f));
}

// A summary of one column over some bills, folded from what the database gave for groups of
// them the way the grid folds rows: counts added, sums added (null when no bill had a value),
// extremes compared, averages from the sums and the counts of values.
struct DueColumnFold {
    GridSummaryKind kind = GridSummaryKind::None;
    GridSummaryAccumulator sum{GridSummaryKind::Sum};
    GridSummaryAccumulator extreme{GridSummaryKind::None};
    qint64 rows = 0;
    qint64 values = 0;

    explicit DueColumnFold(GridSummaryKind k) : kind(k), extreme(k) {}
    /// A group's bills, its aggregate (sum, minimum or maximum) and its count of values.
    void add(qint64 groupRows, const QVariant& aggregate, qint64 groupValues) {
        rows += groupRows;
        values += groupValues;
        if (kind == GridSummaryKind::Min || kind == GridSummaryKind::Max)
            extreme.add(aggregate);
        else if (!aggregate.isNull())
            sum.add(aggregate.toDouble());
    }
    QVariant result() const {
        switch (kind) {
        case GridSummaryKind::Count:
            return QVariant(rows);
        case GridSummaryKind::Sum:
            return sum.result();
        case GridSummaryKind::Average:
            return values > 0 ? QVariant(sum.result().toDouble() / double(values)) : QVariant();
        case GridSummaryKind::Max:
        case GridSummaryKind::Min:
            return extreme.result();
        default:
            return QVariant();
        }
    }
};

// The result columns of the bill view, lower case.
QStringList dueViewColumns(db::Connection& connection) {
    db::Statement view = connection.prepare(
        BuildSelectText(SaleView.from, QStringLiteral("0"), QString(), SaleView.fields, false));
    QStringList names;
    for (int i = 0; i < view.columnCount(); ++i)
        names << view.columnName(i).toLower();
    return names;
}

// The ranges of partner keys that the group summaries read at once, shared among the sides.
constexpr qint64 kDueGroupRanges = 4;

// The parts the group summaries read the list in: together every bill, each once. `ranged`
// are ranges of partner keys within a side and a state of 0 (the condition lists only those);
// `rest` are the bills of any other side and those without a partner. A range's ends are
// integers, so a key stored as text, which sorts after every number, falls in the last range.
struct DueGroupParts {
    QList<SqlCondition> ranged;
    QList<SqlCondition> rest;
};

DueGroupParts dueGroupParts(db::Connection& connection, const DueReminderFilter& filter) {
    // One partner's bills are few and found by the partner's index in one statement: more
    // statements, and a connection and a thread for a part, cost more than reading them.
    if (!filter.partnerText.isEmpty())
        return {.ranged = {SqlCondition{QString(), {}}}, .rest = {}};
    const QList<int> sides =
        filter.billTypeItem > 0 ? QList<int>{filter.billTypeItem - 1} : QList<int>{0, 1};
    int ranges = 1;
    qint64 low = 0;
    __int128 span = 0;
    db::Statement keys = connection.prepare(
        QStringLiteral("select min(companyid),max(companyid) from aa_company"));
    if (keys.step() && !keys.value(0).isNull()) {
        low = keys.value(0).toLongLong();
        const __int128 keyCount = __int128(keys.value(1).toLongLong()) - low + 1;
        // Both sides take no more connections and threads than one: beside the rows' own
        // parts, more of them only wait for each other and for connections opened afresh.
        ranges = int(std::min<__int128>(
            std::max<qint64>(1, kDueGroupRanges / qint64(sides.size())), keyCount));
        span = keyCount / ranges;
    }
    DueGroupParts parts;
    const QString side = QStringLiteral(" and a.billtype=? and a.billstate=0");
    for (const int s : sides) {
        for (int r = 0; r < ranges; ++r) {
            SqlCondition part{side, {s}};
            if (r > 0) {
                part.text += QStringLiteral(" and a.companyid>=?");
                part.params << qint64(low + r * span);
            }
            if (r < ranges - 1) {
                part.text += QStringLiteral(" and a.companyid<?");
                part.params << qint64(low + (r + 1) * span);
            }
            parts.ranged << part;
        }
        parts.rest << SqlCondition{side + QStringLiteral(" and a.companyid is null"), {s}};
    }
    if (filter.billTypeItem == 0)
        for (const char* other : {" and a.billtype<0", " and a.billtype>0 and a.billtype<1",
                                  " and a.billtype>1", " and a.billtype is null"})
            parts.rest << SqlCondition{QString::fromLatin1(other), {}};
    return parts;
}

// The columns a load sums: each with a group summary when grouped, else a footer's (the
// list's whole total), that `present` finds.
struct DueSums {
    QVector<int> summed;
    QVector<GridSummaryKind> kinds;
    QStringList fields;
};

DueSums dueSumsOf(const QVector<GridColumnSpec>& columns, bool grouped,
                  const std::function<bool(const QString&)>& present) {
    DueSums sums;
    for (int c = 0; c < columns.size(); ++c) {
        const GridSummarySpec& summary =
            grouped && columns[c].group.enabled ? columns[c].group : columns[c].footer;
        const QString field = columns[c].field.toLower();
        if (!summary.enabled || summary.kind == GridSummaryKind::None || !present(field))
            continue;
        sums.summed << c;
        sums.kinds << summary.kind;
        sums.fields << field;
    }
    return sums;
}

// The statement's groups (bill type, partner, bills, each summed column's aggregate and count
// of values, the partner's name) folded into the list's summaries: `eachGroup(visit)` calls
// visit(group) for every group, so none needs to be kept beside the others.
template <typename EachGroup>
DueReminderGroupTotals foldGroupTotals(const EachGroup& eachGroup, const DueSums& sums,
                                       int columnCount, bool grouped) {
    const QVector<int>& summed = sums.summed;
    const QVector<GridSummaryKind>& kinds = sums.kinds;
    const int nameAt = 3 + 2 * int(summed.size());
    DueReminderGroupTotals totals;
    // The first spelling of a partner's name read keeps the group of every spelling.
    const auto keptName = [&](const QVariant& name) {
        if (name.isNull())
            return name;
        return QVariant(totals.partnerNames.try_emplace(name.toString(), name.toString())
                            .first->second);
    };
    QHash<QString, QVector<DueColumnFold>> folds;
    const auto foldsOf = [&](const QString& key) {
        auto it = folds.find(key);
        if (it == folds.end()) {
            QVector<DueColumnFold> empty;
            for (GridSummaryKind kind : kinds)
                empty << DueColumnFold(kind);
            it = folds.insert(key, empty);
        }
        return it;
    };
    eachGroup([&](const QVector<QVariant>& row) {
        const QVariant billType = row[0];
        const qint64 groupRows = row[2].toLongLong();
        QStringList keys{dueGroupKey({})};
        if (grouped)
            keys << dueGroupKey({billType}) << dueGroupKey({billType, keptName(row[nameAt])});
        for (const QString& key : keys) {
            auto group = foldsOf(key);
            for (int i = 0; i < summed.size(); ++i)
                (*group)[i].add(groupRows, row[3 + 2 * i], row[4 + 2 * i].toLongLong());
        }
    });
    totals.kinds.resize(columnCount, GridSummaryKind::None);
    totals.summedAt.resize(columnCount, -1);
    for (int i = 0; i < summed.size(); ++i) {
        totals.kinds[summed[i]] = kinds[i];
        totals.summedAt[summed[i]] = i;
    }
    totals.byGroup.reserve(folds.size());
    for (auto group = folds.cbegin(); group != folds.cend(); ++group) {
        QVector<QVariant>& values = totals.byGroup[group.key()];
        values.reserve(summed.size());
        for (const DueColumnFold& fold : group.value())
            values << fold.result();
    }
    return totals;
}

// The group summaries of every bill the filter lists. The database sums per bill type and
// partner (integers group fast); partners of one name fold into one group, as the grid groups
// by name, and the bill types' summaries fold from their partners'. Only columns of the view
// are summed; the bills' own columns straight from their table, any other over the view.
DueReminderGroupTotals readGroupTotals(const DueReminderFilter& filter,
                                       const QVector<GridColumnSpec>& columns, bool grouped) {
    db::Connection connection(PoolDataDef);
    const QStringList viewColumns = dueViewColumns(connection);
    // The bill table's columns, read once, not again for each summed column: beside one
    // partner's few bills those reads of the schema were a good part of the subtotals' time.
    QSet<QString> billColumns;
    for (const QString& c : connection.columns(QStringLiteral("ss_sale")))
        billColumns.insert(c.toLower());
    const DueSums sums = dueSumsOf(columns, grouped,
                                   [&](const QString& field) { return viewColumns.contains(field); });
    const QVector<int>& summed = sums.summed;
    const QVector<GridSummaryKind>& kinds = sums.kinds;
    const QStringList& fields = sums.fields;
    const bool ownColumns = std::all_of(fields.begin(), fields.end(), [&](const QString& f) {
        return billColumns.contains(f);
    });
    QStringList aggregates;
    for (int i = 0; i < summed.size(); ++i) {
        const QString f = (ownColumns ? QStringLiteral("a.") : QString()) + fields[i];
        switch (kinds[i]) {
        case GridSummaryKind::Min:
            aggregates << QStringLiteral("min(") + f + QStringLiteral("),0");
            break;
        case GridSummaryKind::Max:
            aggregates << QStringLiteral("max(") + f + QStringLiteral("),0");
            break;
        case GridSummaryKind::Average:
            aggregates << QStringLiteral("sum(") + f + QStringLiteral("),count(") + f + ')';
            break;
        case GridSummaryKind::Sum:
            aggregates << QStringLiteral("sum(") + f + QStringLiteral("),0");
            break;
        default:
            aggregates << QStringLiteral("null,0");
        }
    }
    const SqlCondition where = DueReminderCondition(filter);
    const QString summing = aggregates.isEmpty() ? QString() : ',' + aggregates.join(',');
    // The partner's name is read once per group, after the grouping. The state (one value
    // here) among the grouping's columns lets the groups be read in the order of the index that
    // holds the bills' sums by side, state and partner, without sorting the bills.
    const auto statementOf = [&](const QString& condition) {
        return ownColumns
                   ? QStringLiteral("select g.*,(select b.name from aa_company b where "
                                    "b.companyid=g.companyid) from (select a.billtype,a.companyid,"
                                    "count(1)") +
                         summing + QStringLiteral(" from ss_sale a where ") + condition +
                         QStringLiteral(" group by a.billtype,a.billstate,a.companyid) g")
                   : QStringLiteral("select billtype,companyid,count(1)") + summing +
                         QStringLiteral(",by_companyname from (") +
                         BuildSelectText(SaleView.from, condition, QString(), SaleView.fields,
                                         false) +
                         QStringLiteral(") group by billtype,companyid");
    };
    // Nearly every bill in force is read, so the list is read in parts at once, each on a
    // connection of its own (opened on this thread, which holds the data file's gate already):
    // each side's partners in ranges of keys, as ranges of the index that leads with the side,
    // the state and the partner. The bills of other sides and without a partner are read here,
    // one part after the other: the index finds them at once, and they are few if any.
    const auto parts = dueGroupParts(connection, filter);
    std::vector<std::unique_ptr<db::Connection>> partConnections;
    for (qsizetype i = 1; i < parts.ranged.size(); ++i)
        partConnections.push_back(std::make_unique<db::Connection>(PoolDataDef));
    const auto readPart = [&](db::Connection& on, const SqlCondition& part) {
        const db::OnePassReads onePass(on);
        db::Statement st = on.prepare(statementOf(where.text + part.text));
        st.bindAll(where.params + part.params);
        QList<QVector<QVariant>> groups;
        while (st.step()) {
            QVector<QVariant> values(st.columnCount());
            for (int i = 0; i < values.size(); ++i)
                values[i] = st.value(i);
            groups << std::move(values);
        }
        return groups;
    };
    std::vector<std::future<QList<QVector<QVariant>>>> others;
    for (qsizetype i = 1; i < parts.ranged.size(); ++i)
        others.push_back(std::async(std::launch::async, readPart, std::ref(*partConnections[i - 1]),
                                    parts.ranged[i]));
    QList<QList<QVector<QVariant>>> read;
    for (const SqlCondition& part : parts.rest)
        read << readPart(connection, part);
    read << readPart(connection, parts.ranged.front());
    for (auto& part : others)
        read << part.get();
    return foldGroupTotals(
        [&read](const auto& visit) {
            for (const QList<QVector<QVariant>>& part : read)
                for (const QVector<QVariant>& row : part)
                    visit(row);
        },
        sums, int(columns.size()), grouped);
}

// One partner's whole list holds every bill its subtotals sum, so they are folded from its rows
// as the statement's groups would have been, one group a bill: the rows are at hand, and a
// second statement on a connection of its own would read the same bills again. Null when a
// summed column is not among the rows'.
std::optional<DueReminderGroupTotals> groupTotalsOfRows(const MemTable& rows,
                                                        const QVector<GridColumnSpec>& columns,
                                                        bool grouped) {
    const DueSums sums = dueSumsOf(columns, grouped, [&](const QString& field) {
        return rows.fieldIndex(field) >= 0;
    });
    const int typeAt = rows.fieldIndex(QStringLiteral("billtype"));
    const int nameAt = rows.fieldIndex(QLatin1String(kPartnerField));
    if (typeAt < 0 || nameAt < 0)
        return std::nullopt;
    QVector<int> at;
    for (const QString& field : sums.fields)
        at << rows.fieldIndex(field);
    // Each bill's group is made in turn in one array, not kept: a partner of many bills would
    // otherwise hold its rows again as values beside the packed list.
    return foldGroupTotals(
        [&](const auto& visit) {
            QVector<QVariant> group;
            for (int r = 0; r < rows.rowCount(); ++r) {
                group.clear();
                group << rows.value(r, typeAt) << QVariant() << qint64(1);
                for (int i = 0; i < at.size(); ++i) {
                    const QVariant value = rows.value(r, at[i]);
                    group << value << qint64(value.isNull() ? 0 : 1);
                }
                group << rows.value(r, nameAt);
                visit(group);
            }
        },
        sums, int(columns.size()), grouped);
}

// The order term of a sorted column: the bill's own column or the partner's name where the
// field is one (so the page is found key first), else the view's column by its name; a field
// the view lacks (the layout is data) sorts nothing. Nulls first, numbers, then texts in the
// grid's Chinese order.
QString dueSortTerm(const QString& field, bool descending) {
    const QString direction = descending ? QStringLiteral(" desc") : QStringLiteral(" asc");
    const QString name = field.toLower();
    if (name == QLatin1String(kPartnerField))
        return PartnerNameOrder(QStringLiteral("b"), descending);
    db::Connection connection(PoolDataDef);
    if (connection.hasColumn(QStringLiteral("ss_sale"), name))
        return QStringLiteral("a.") + name + QStringLiteral(" collate ZH") + direction;
    return dueViewColumns(connection).contains(name)
               ? name + QStringLiteral(" collate ZH") + direction
               : QString();
}
/// Every row of the list in `order` (PagedSelect's mode 0), without sorting the rows themselves:
/// a sort of whole rows of the view's columns moves every row through SQLite's sorter and, for a
/// large list, its temporary files, which costs more than reading them. The rows
/// are read in the bills' key order, and meanwhile, on a connection of its own, the bills' keys
/// in `order`; the rows are then put in that order. The rows themselves are read in ranges of
/// the key side by side (PagedSelect), so that reading them takes a fraction of one stream. The
/// keys' connection's data version, read before any read of the rows begins and again once the
/// rows are in, tells whether any connection committed meanwhile: then, or where the keys are not
/// the rows', the rows are read sorted after all, so the list is always in the order of one state
/// of the file.
SelectTotals readWholeListInOrder(MemTable& rows, const SqlCondition& c, const QString& order) {
    struct OrderedKeys {
        std::vector<qint64> keys;
        bool unchanged = false;
    };
    std::promise<void> rowsRead;
    std::promise<void> versionRead;
    std::future<void> watching = versionRead.get_future();
    auto ordered = std::async(std::launch::async, [&c, &order, &versionRead,
                                                   read = rowsRead.get_future()] {
        const QString version = QStringLiteral("pragma data_version");
        std::unique_ptr<db::Connection> connection;
        qint64 before = 0;
        try {
            connection = std::make_unique<db::Connection>(PoolDataDef);
            before = connection->scalar(version).toLongLong();
        } catch (...) {
            versionRead.set_value();
            throw;
        }
        versionRead.set_value();
        const db::OnePassReads onePass(*connection);
        db::Statement st = connection->prepare(
            BuildSelectText(SaleView.from, c.text, order, QStringLiteral("a.saleid")));
        st.bindAll(c.params);
        OrderedKeys ordered;
        while (st.step())
            ordered.keys.push_back(st.value(0).toLongLong());
        st.reset();
        read.wait();
        ordered.unchanged = connection->scalar(version).toLongLong() == before;
        return ordered;
    });
    // A commit between the version's first read and the rows' reads is then seen by its second.
    watching.wait();
    SelectTotals totals;
    {
        struct Done {
            std::promise<void>& read;
            ~Done() { read.set_value(); }
        } done{rowsRead};
        totals = PagedSelect(rows, 0, SaleView.from, SaleView.fields, QStringLiteral("a.saleid asc"),
                             1, 1, c.text, c.params);
    }
    OrderedKeys keys;
    try {
        keys = ordered.get();
    } catch (const db::DbError& e) {
        // The keys' read stands in for the list's select, which the line names.
        WriteErrorLog(
            QStringLiteral("A_10000"),
            ErrorLogMessage(e, BuildSelectText(SaleView.from, c.text, order, SaleView.fields)));
        rows.close();
        return totals;
    }
    // The rows are in key order, and a table just read holds no deleted rows: a bill's row is
    // found by its key's place among them.
    const int keyAt = rows.fieldIndex(QStringLiteral("saleid"));
    bool same = keys.unchanged && rows.isActive() && keyAt >= 0 &&
                qsizetype(keys.keys.size()) == rows.allRows().size() &&
                rows.rowCount() == rows.allRows().size();
    QVector<int> placed;
    if (same) {
        std::vector<qint64> rowKeys(size_t(rows.rowCount()));
        for (int r = 0; r < rows.rowCount(); ++r)
            rowKeys[size_t(r)] = rows.value(r, keyAt).toLongLong();
        same = std::is_sorted(rowKeys.begin(), rowKeys.end());
        placed.reserve(rows.rowCount());
        // Keys handed out one after another fill most of their span: a row's place is then
        // looked up by its key directly, else searched among the keys.
        const qint64 span = rowKeys.empty() ? 0 : rowKeys.back() - rowKeys.front() + 1;
        if (same && span > 0 && span <= 8 * qint64(rowKeys.size())) {
            const qint64 low = rowKeys.front();
            std::vector<int> at(size_t(span), -1);
            for (size_t r = 0; r < rowKeys.size(); ++r)
                at[size_t(rowKeys[r] - low)] = int(r);
            for (size_t k = 0; same && k < keys.keys.size(); ++k) {
                const qint64 offset = keys.keys[k] - low;
                const int r = offset >= 0 && offset < span ? at[size_t(offset)] : -1;
                same = r >= 0;
                placed.push_back(r);
            }
        } else {
            for (size_t k = 0; same && k < keys.keys.size(); ++k) {
                const auto found = std::lower_bound(rowKeys.begin(), rowKeys.end(), keys.keys[k]);
                same = found != rowKeys.end() && *found == keys.keys[k];
                placed.push_back(int(found - rowKeys.begin()));
            }
        }
    }
    if (same && rows.reorderRows(placed))
        return totals;
    return PagedSelect(rows, 0, SaleView.from, SaleView.fields, order, 1, 1, c.text, c.params);
}
} // namespace

QVariant DueReminderGroupTotals::value(const QVariantList& values, int column) const {
    QVariantList group = values;
    if (group.size() == 2 && !group[1].isNull()) {
        const auto known = partnerNames.find(group[1].toString());
        if (known != partnerNames.end())
            group[1] = known->second;
    }
    const int at = summedAt.value(column, -1);
    if (at < 0)
        return QVariant();
    const auto found = byGroup.constFind(dueGroupKey(group));
    return found == byGroup.constEnd() ? QVariant() : found->value(at);
}

QVariant DueReminderGroupTotals::whole(int column, GridSummaryKind kind) const {
    return kinds.value(column, GridSummaryKind::None) == kind ? value({}, column) : QVariant();
}

SqlCondition DueReminderCondition(const DueReminderFilter& filter) {
    SqlCondition c{QStringLiteral("1=1"), {}};
    if (!filter.partnerText.isEmpty()) {
        c.text += QStringLiteral(" and a.companyid=?");
        c.params << filter.partnerId;
    }
    if (filter.billTypeItem > 0) {
        c.text += QStringLiteral(" and a.billtype=?");
        c.params << filter.billTypeItem - 1;
    }
    // The state and the due date hold for most bills in force (every overdue one is listed), so
    // an index on them only adds a lookup per bill to reading the table through ("+" keeps the
    // planner off it); a partner's bills are still found by the partner's index.
    c.text += filter.containInvoice
                  ? QStringLiteral(" and +a.billstate=0 and (a.j_w_amt>0 or a.p_w_amt>0)")
                  : QStringLiteral(" and +a.billstate=0 and a.j_w_amt>0");
    // Due on or before the last day of the horizon: a date compared with the day after it, so
    // that a due date with a time of day still counts.
    const int days = filter.ysahead >= 0 ? filter.ysahead + 1 : 0;
    c.text += QStringLiteral(" and a.limitdate is not null and a.limitdate<>'' and +a.limitdate<?");
    c.params << filter.cutoff.addDays(days).toString(QStringLiteral("yyyy-MM-dd"));
    return c;
}

QString DueReminderOrder(bool grouped, const QString& sortTerm) {
    // The grid sorts its groups by value, names in Chinese order ignoring case, and keeps the
    // rows of a group in the order they came. The names sort by their kept keys, which order as
    // the collation does, byte by byte.
    QString order =
        grouped ? QStringLiteral("a.billtype asc,") + PartnerNameOrder(QStringLiteral("b")) + ','
                : QString();
    if (!sortTerm.isEmpty())
        order += sortTerm + ',';
    return order + QStringLiteral("a.limitdate asc,a.saleid asc");
}

void LoadDueReminders(const DueReminderFilter& filter, bool grouped, MemTable& rows) {
    DueReminderPage page;
    LoadDueReminderPage({.filter = filter, .grouped = grouped, .fetchMode = 0}, page);
    rows.takeFrom(std::move(page.rows));
}

void LoadDueReminderPage(const DueReminderLoad& load, DueReminderPage& page) {
    const SqlCondition c = DueReminderCondition(load.filter);
    // The subtotals read the whole list on a connection of their own while the page is found.
    // A footer's whole totals are read beside the groups' (a list read without columns reads
    // neither).
    const bool footer = std::any_of(load.columns.begin(), load.columns.end(),
                                    [](const GridColumnSpec& c) { return c.footer.enabled; });
    const bool summing = load.grouped || footer;
    const bool onePartnersWhole = load.fetchMode == 0 && !load.filter.partnerText.isEmpty();
    std::future<DueReminderGroupTotals> groups;
    if (summing && !onePartnersWhole)
        groups = std::async(std::launch::async, [&load] {
            DueReminderGroupTotals totals =
                readGroupTotals(load.filter, load.columns, load.grouped);
            // The groups as read and their folds were this thread's own, freed now while the
            // rows are still being read: given back, their pages do not sit beside the rows'.
            GiveBackFreedMemory();
            return totals;
        });
    QString sortTerm;
    try {
        if (!load.sortField.isEmpty())
            sortTerm = dueSortTerm(load.sortField, load.sortDescending);
    } catch (const db::DbError& e) {
        WriteErrorLog(QStringLiteral("A_10000"), ErrorLogMessage(e, FailedStatement(e)));
    }
    const QString order = DueReminderOrder(load.grouped, sortTerm);
    // The whole list in the grid's order is read without SQLite sorting its rows; a column the
    // operator sorts by orders it in SQLite, where every value of the column is at hand, and so
    // are one partner's bills, too few for a second read to pay.
    page.totals = load.fetchMode == 0 && sortTerm.isEmpty() && load.filter.partnerText.isEmpty()
                      ? readWholeListInOrder(page.rows, c, order)
                      : PagedSelect(page.rows, load.fetchMode, SaleView.from, SaleView.fields,
                                    order, load.pageNo, load.pageSize, c.text, c.params);
    if (summing && onePartnersWhole) {
        if (auto folded = groupTotalsOfRows(page.rows, load.columns, load.grouped)) {
            page.groups = std::move(*folded);
            return;
        }
        groups = std::async(std::launch::deferred, [&load] {
            return readGroupTotals(load.filter, load.columns, load.grouped);
        });
    }
    if (!groups.valid())
        return;
    try {
        page.groups = groups.get();
    } catch (const db::DbError& e) {
        page.rows.close();
        WriteErrorLog(QStringLiteral("A_10000"), ErrorLogMessage(e, FailedStatement(e)));
    }
}

QVector<GridColumnSpec> DueReminderColumns(const MemTable& layout, bool grouped,
                                           const SettingValues* settings) {
    QVector<GridColumnSpec> columns = BuildGridColumns(
        layout, {.footerSummaries = true, .groupSummaries = grouped, .settings = settings});
    for (GridColumnSpec& c : columns)
        if (c.editor == GridEditorKind::ImageComboBox &&
            c.field.compare(QLatin1String("billtype"), Qt::CaseInsensitive) == 0)
            c.imageItems = {{0, -1, QStringLiteral("应收单")}, {1, -1, QStringLiteral("应付单")}};
    if (!columns.isEmpty()) {
        GridColumnSpec& first = columns.first();
        if (!first.group.enabled || isLabel(first.group, QStringLiteral("小计")))
            first.footer = countLabel(QStringLiteral("合计"));
    }
    return columns;
}

QStringList DueReminderGroupFields(bool grouped) {
    return grouped ? QStringList{QStringLiteral("billtype"), QStringLiteral("by_companyname")}
                   : QStringList{};
}

void DrawDueReminderCell(const GridCellContext& cell, GridCellStyle& style) {
    const QString field = cell.field.toLower();
    const QString& text = cell.valueText;
    const bool zero = text == QLatin1String("0");
    if (field == QLatin1String("j_w_amt"))
        SetCellFontColor(style, 7, text);
    if (field == QLatin1String("p_w_amt") && !zero)
        SetCellFontColor(style, 7, text);
    if ((field == QLatin1String("l_t_amt") || field == QLatin1String("a_t_amt") ||
         field == QLatin1String("x_y_amt")) &&
        !zero)
        SetCellFontColor(style, 2, text);
    if (field == QLatin1String("by_limitdays")) {
        if (text.contains(QStringLiteral("已逾期"))) {
            style.textColor = QColor(255, 0, 0);
            style.bold = true;
        } else if (text.contains(QStringLiteral("剩余"))) {
            style.textColor = QColor(0, 128, 128);
            style.bold = true;
        }
    }
    if ((field.contains(QLatin1String("_amt")) || field.contains(QLatin1String("_qty"))) && zero)
        style.textColor = QColor(128, 128, 128);
}

} // namespace arap
