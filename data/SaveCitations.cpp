#include "data/Refusal.h"
#include "data/SaveRun.h"

#include <QSet>
#include <optional>
#include <utility>
#include <vector>

namespace arap::save {

namespace {

/// A column of a written row that names another record, and how that record is told to be
/// there and in use. Another program may have deleted or disabled it after the window picked
/// it: a bill of a partner that is gone lists with no partner and counts in no total.
struct CitedRecordRule {
    const char* table;
    const char* column;
    const char* cited;
    const char* citedColumn;
    /// The cited record is found by its name (ignoring letter case), not by its key.
    bool byName;
    /// What the refusal calls it.
    const char* noun;
    /// The column of the citing row that names it for the refusal, or none.
    const char* nameColumn;
    /// The cited table marks records out of use (`useflag`).
    bool hasUseFlag;
    /// A name a bill's header takes from a list (business item, staff, department): an import,
    /// whose names are the sheet's texts, leaves it unchecked (SaveRecordOptions::namesAsTyped).
    bool pickedName = false;
};

/// The engine's table of citations.
const std::vector<CitedRecordRule>& citedRecordRules() {
    static const std::vector<CitedRecordRule> rules = [] {
        std::vector<CitedRecordRule> r{
            {"ss_sale", "companyid", "aa_company", "companyid", false, "往来单位", "company_name",
             true},
            {"ss_charge", "companyid", "aa_company", "companyid", false, "往来单位", "company_name",
             true},
            {"ss_invoice", "companyid", "aa_company", "companyid", false, "往来单位",
             "company_name", true},
            {"ss_saledetail", "goodsid", "aa_goods", "goodsid", false, "产品", "name", true},
            {"ss_charge", "jszh_name", "aa_chargeaccount", "name", true, "结算账户", "jszh_name",
             true},
            {"aa_company", "companytypeid", "aa_companytype", "companytypeid", false,
             "往来单位分类", nullptr, false},
            {"aa_goods", "goodstypeid", "aa_goodstype", "goodstypeid", false, "产品分类", nullptr,
             false},
            // A write-off's person in charge.
            {"ss_badact", "jbr_name", "aa_staff", "name", true, "员工", "jbr_name", true, true},
        };
        // The names of a bill's header, in every bill table: what the statistics reports join
        // by name (业务项目统计 by the business item, 员工统计 by the staff member), so a bill
        // citing one that another program deleted meanwhile would be left out of them.
        for (const char* table : {"ss_sale", "ss_charge", "ss_invoice"}) {
            r.push_back({table, "ywxm_name", "aa_chargeitem", "name", true, "业务项目", "ywxm_name",
                         true, true});
            for (const char* staff : {"zg_name", "kj_name", "jbr_name", "ywy_name"})
                r.push_back({table, staff, "aa_staff", "name", true, "员工", staff, true, true});
            r.push_back({table, "department_name", "aa_department", "name", true, "部门",
                         "department_name", true, true});
        }
        return r;
    }();
    return rules;
}

int columnIndex(const ColumnValues& values, const char* column) {
    for (int i = 0; i < values.columns().size(); ++i)
        if (values.columns().at(i).compare(QLatin1String(column), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

/// No citation: a missing key, no category (0) or an empty name.
bool citesNothing(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return true;
    if (value.typeId() == QMetaType::QString)
        return value.toString().isEmpty();
    return value.toLongLong() == 0;
}

} // namespace

void NoteCitations(SaveRun& run, const QString& table, const ColumnValues& values, bool inUse) {
    for (int rule = 0; rule < int(citedRecordRules().size()); ++rule) {
        const CitedRecordRule& r = citedRecordRules()[size_t(rule)];
        const QLatin1String citing(r.table);
        if (table.size() != citing.size() || table.compare(citing, Qt::CaseInsensitive) != 0 ||
            (r.pickedName && run.namesAsTyped))
            continue;
        const int at = columnIndex(values, r.column);
        if (at < 0 || citesNothing(values.values().at(at)))
            continue;
        const QVariant& value = values.values().at(at);
        bool noted = false;
        for (Citation& c : run.citations)
            if (c.rule == rule && c.value == value) {
                c.inUse = c.inUse || inUse;
                noted = true;
            }
        if (noted)
            continue;
        const int name = r.nameColumn ? columnIndex(values, r.nameColumn) : -1;
        run.citations.append(
            {rule, value, name < 0 ? QString() : values.values().at(name).toString(), inUse});
    }
}

namespace {

/// The key a citation names, when it names one by an integer key.
std::optional<qint64> citedKey(const CitedRecordRule& rule, const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        if (!rule.byName)
            return value.toLongLong();
        break;
    default:
        break;
    }
    return std::nullopt;
}

} // namespace

void RefuseMissingCitations(SaveRun& run) {
    const auto checkText = [](const CitedRecordRule& r, bool inUse, const QString& compared) {
        QString sql = QStringLiteral("select %1 from ") + QLatin1String(r.cited) +
                      QStringLiteral(" where ") + QLatin1String(r.citedColumn) + compared;
        if (inUse && r.hasUseFlag)
            sql += QStringLiteral(" and ifnull(useflag,0)=0");
        return sql;
    };
    // The records of one rule cited by their keys are found in one statement: a bill's lines
    // cite a product each, and a statement a line would cost the save as much as its inserts.
    struct KeyedGroup {
        int rule;
        bool inUse;
        QStringList keys;
        QSet<qint64> found;
    };
    std::vector<KeyedGroup> groups;
    const auto groupOf = [&](const Citation& c) -> KeyedGroup* {
        const bool inUse = c.inUse && citedRecordRules()[size_t(c.rule)].hasUseFlag;
        for (KeyedGroup& g : groups)
            if (g.rule == c.rule && g.inUse == inUse)
                return &g;
        return nullptr;
    };
    for (const Citation& c : std::as_const(run.citations)) {
        const CitedRecordRule& r = citedRecordRules()[size_t(c.rule)];
        const std::optional<qint64> key = citedKey(r, c.value);
        if (!key)
            continue;
        KeyedGroup* g = groupOf(c);
        if (!g)
            g = &groups.emplace_back(
                KeyedGroup{c.rule, c.inUse && r.hasUseFlag, {}, {}});
        g->keys << QString::number(*key);
    }
    // Every group's records in one statement, each row naming its group: a bill's save cites
    // its partner and its products, and each statement is a step of its own in the save.
    QStringList reads;
    QVariantList keyLists;
    for (size_t i = 0; i < groups.size(); ++i) {
        const CitedRecordRule& r = citedRecordRules()[size_t(groups[i].rule)];
        reads << checkText(r, groups[i].inUse,
                           QStringLiteral(" in (select value from json_each(?))"))
                     .arg(QString::number(i) + ',' + QLatin1String(r.citedColumn));
        keyLists << QStringLiteral("[") + groups[i].keys.join(',') + QStringLiteral("]");
    }
    if (!reads.isEmpty()) {
        const QVariantList found =
            run.column(reads.join(QStringLiteral(" union all ")), keyLists, 2);
        for (qsizetype i = 0; i + 1 < found.size(); i += 2)
            groups[size_t(found.at(i).toLongLong())].found.insert(found.at(i + 1).toLongLong());
    }
    for (const Citation& c : std::as_const(run.citations)) {
        const CitedRecordRule& r = citedRecordRules()[size_t(c.rule)];
        if (const std::optional<qint64> key = citedKey(r, c.value)) {
            if (groupOf(c)->found.contains(*key))
                continue;
        } else if (run.scalarInt(checkText(r, c.inUse,
                                           r.byName ? QStringLiteral("=? collate nocase")
                                                    : QStringLiteral("=?"))
                                     .arg(QStringLiteral("count(*)")),
                                 {c.value}) > 0) {
            continue;
        }
        const QString named =
            c.name.isEmpty() ? QString() : QStringLiteral("【") + c.name + QStringLiteral("】");
        throw Refusal(QStringLiteral("保存失败！") + QString::fromUtf8(r.noun) + named +
                      (r.hasUseFlag ? QStringLiteral("已被其他操作员删除或停用，请重新选择！")
                                    : QStringLiteral("已被其他操作员删除，请重新选择！")));
    }
}

} // namespace arap::save
