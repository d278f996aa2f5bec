#include "data/SystemSettings.h"

#include "data/Clt_DM2.h"
#include "data/Globals.h"
#include "data/PagedSelect.h"
#include "data/SessionState.h"
#include "platform/db/Database.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <stdexcept>

namespace arap {

namespace {

enum class Kind {
    Text,    // stored unchanged
    Integer, // a value that does not convert takes the default
    Flag,    // true when the integer is not 0; a value that does not convert gives false
    Guarded, // a value that does not convert takes the fallback
};

struct Setting {
    const char* key;
    Kind kind;
    int fallback = 0; // Integer: the default; Guarded: the fallback
    int* integer = nullptr;
    bool* flag = nullptr;
    QString* text = nullptr;
};

constexpr int kDefaultPageSize = 30;
constexpr int kDefaultGridFontSize = 9;
constexpr int kDefaultAmountDecimals = 2;

QVector<Setting> Settings(SettingValues& v) {
    // The grid font sizes live in the data module; without one they are not stored.
    int* titleSize = Clt_DM1 ? &Clt_DM1->GridTitleFontSize : nullptr;
    int* dataSize = Clt_DM1 ? &Clt_DM1->GridDataFontSize : nullptr;
    return {
        {"pagesize", Kind::Integer, kDefaultPageSize, &v.PageSize},
        {"softname", Kind::Text, 0, nullptr, nullptr, &v.SoftName},
        {"amtminus", Kind::Flag, 0, nullptr, &v.amtminus},
        {"amtunit", Kind::Text, 0, nullptr, nullptr, &v.AmountUnitText},
        {"printfixed", Kind::Flag, 0, nullptr, &v.printfixed},
        {"lower2upper", Kind::Flag, 0, nullptr, &v.lower2upper},
        {"editbillcode", Kind::Flag, 0, nullptr, &v.editbillcode},
        {"editbilldate", Kind::Flag, 0, nullptr, &v.editbilldate},
        {"ysdfpfs", Kind::Integer, 0, &v.ysdfpfs},
        {"yfdfpfs", Kind::Integer, 0, &v.yfdfpfs},
        {"ysahead", Kind::Guarded, 0, &v.ysahead},
        {"point_qty", Kind::Guarded, 2, &v.point_qty},
        {"point_price", Kind::Guarded, 2, &v.point_price},
        {"point_amt", Kind::Guarded, kDefaultAmountDecimals, &v.point_amt},
        {"point_ratio", Kind::Guarded, 2, &v.point_ratio},
        {"comma_qty", Kind::Guarded, 1, &v.comma_qty},
        {"comma_price", Kind::Guarded, 1, &v.comma_price},
        {"comma_amt", Kind::Guarded, 1, &v.comma_amt},
        {"handselbill", Kind::Flag, 0, nullptr, &v.handselbill},
        {"twoyear", Kind::Flag, 0, nullptr, &v.twoyear},
        {"desk_grid_title_fontsize", Kind::Guarded, kDefaultGridFontSize, titleSize},
        {"desk_grid_data_fontsize", Kind::Guarded, kDefaultGridFontSize, dataSize},
    };
}

/// A decimal integer with an optional sign; blanks around it are allowed.
std::optional<int> ToInteger(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

void Store(const Setting& setting, const QString& value) {
    switch (setting.kind) {
    case Kind::Text:
        AssignIfChanged(*setting.text, value);
        return;
    case Kind::Flag:
        AssignIfChanged(*setting.flag, ToInteger(value).value_or(0) != 0);
        return;
    case Kind::Integer:
    case Kind::Guarded:
        if (setting.integer)
            AssignIfChanged(*setting.integer, ToInteger(value).value_or(setting.fallback));
        return;
    }
}

// The new-bill defaults: five dictionaries, then three staff roles.
struct DictionaryDefault {
    const char* table;
    QString NewBillDefaults::*field;
};
const DictionaryDefault kDictionaries[] = {
    {"aa_chargeitem a", &NewBillDefaults::DefaultChargeItem},
    {"aa_chargetype a", &NewBillDefaults::DefaultChargeType},
    {"aa_chargeaccount a", &NewBillDefaults::DefaultChargeAccount},
    {"aa_invoicetype a", &NewBillDefaults::DefaultInvoiceType},
    {"aa_badcause a", &NewBillDefaults::DefaultBadCause},
};
struct RoleDefault {
    const char* flag;
    QString NewBillDefaults::*field;
    bool operatorFallback; // without its one holder: the operator, else nobody
};
const RoleDefault kRoles[] = {
    {"zg_flag", &NewBillDefaults::DefaultReviewer, false},
    {"kj_flag", &NewBillDefaults::DefaultAccountant, false},
    {"jbr_flag", &NewBillDefaults::DefaultHandler, true},
};

/// The first row's `name`, or the empty text when the result has no row.
QString FirstName(const MemTable& table) {
    return table.rowCount() > 0 ? table.text(0, QStringLiteral("name")) : QString();
}

} // namespace

const QStringList& SystemSettingKeys() {
    static const QStringList keys = [] {
        QStringList out;
        SettingValues scratch;
        for (const Setting& s : Settings(scratch))
            out << QString::fromLatin1(s.key);
        return out;
    }();
    return keys;
}

bool SettingTakesInteger(const QString& key) {
    SettingValues scratch;
    for (const Setting& s : Settings(scratch))
        if (key == QLatin1String(s.key))
            return s.kind != Kind::Text;
    return false;
}

bool IsSettingInteger(const QString& value) {
    return ToInteger(value).has_value();
}

SystemSettingRows ReadSystemSettings() {
    SystemSettingRows read;
    PagedSelect(read.settings, 0, QStringLiteral("xt_accountset a"),
                QStringLiteral("cfgkey,cfgvalues"), QStringLiteral("accountsetid desc"), 0, 0,
                QStringLiteral("typeflag=0"));
    PagedSelect(read.company, 0, QStringLiteral("xt_userinfo a"), QStringLiteral("*"),
                QStringLiteral("userinfoid desc"), 0, 0, QString());
    return read;
}

void ApplySystemSettings(const SystemSettingRows& read) {
    SessionState& state = EditSession();
    const QVector<Setting> settings = Settings(state);
    const MemTable& rows = read.settings;
    for (int r = 0; r < rows.rowCount(); ++r) {
        const QString key = rows.text(r, QStringLiteral("cfgkey"));
        for (const Setting& setting : settings) {
            if (key == QLatin1String(setting.key)) {
                Store(setting, rows.text(r, QStringLiteral("cfgvalues")));
                break;
            }
        }
    }
    // The lists divide by the page size.
    if (state.PageSize < 1)
        state.PageSize = kDefaultPageSize;

    const MemTable& company = read.company;
    if (!company.isActive())
        throw std::runtime_error("the company record cannot be read");
    const auto column = [&company](const char* name) {
        return company.rowCount() > 0 ? company.text(0, QString::fromLatin1(name)) : QString();
    };
    AssignIfChanged(state.CompanyName, column("username"));
    AssignIfChanged(state.CompanyContact, column("linkman"));
    AssignIfChanged(state.CompanyPhone, column("phone"));
    AssignIfChanged(state.CompanyFax, column("fax"));
    AssignIfChanged(state.CompanyAddress, column("adr"));
    AssignIfChanged(state.CompanyZip, column("zip"));
}

void LoadSystemSettings() {
    ApplySystemSettings(ReadSystemSettings());
}

int StoredAmountDecimals(db::Connection& connection) {
    // The row the settings load keeps: of several, the one with the smallest key.
    const QVariant value =
        connection.scalar(QStringLiteral("select cfgvalues from xt_accountset where typeflag=0 and "
                                         "cfgkey='point_amt' order by accountsetid asc limit 1"));
    if (value.isNull())
        return kDefaultAmountDecimals;
    return ToInteger(value.toString()).value_or(kDefaultAmountDecimals);
}

NewBillDefaultRows ReadNewBillDefaults() {
    NewBillDefaultRows read;
    try {
        MemTable result;
        for (const DictionaryDefault& d : kDictionaries) {
            PagedSelect(result, 0, QString::fromLatin1(d.table), QStringLiteral("name"),
                        QStringLiteral("name collate ZH asc"), 0, 0,
                        QStringLiteral("defaultflag=1 and useflag=0"));
            // A failed query has been logged; the defaults after it keep their values.
            if (!result.isActive())
                return read;
            read.dictionaryNames << FirstName(result);
        }
        for (const RoleDefault& role : kRoles) {
            // A role whose read fails falls back like one without its one holder.
            read.roleHolders << std::nullopt;
            PagedSelect(result, 0, QStringLiteral("aa_staff a"), QStringLiteral("name"),
                        QStringLiteral("name collate ZH asc"), 0, 0,
                        QString::fromLatin1(role.flag) + "=1 and useflag=0");
            // Only an unambiguous role holder is a default.
            if (result.rowCount() == 1)
                read.roleHolders.last() = FirstName(result);
        }
    } catch (...) {
        // Defaults are a convenience for new bills: a failure leaves the ones not reached as
        // they were.
    }
    return read;
}

void ApplyNewBillDefaults(const NewBillDefaultRows& read) {
    SessionState& state = EditSession();
    const qsizetype names =
        std::min<qsizetype>(read.dictionaryNames.size(), std::size(kDictionaries));
    for (qsizetype i = 0; i < names; ++i)
        AssignIfChanged(state.*kDictionaries[i].field, read.dictionaryNames[i]);
    const qsizetype roles = std::min<qsizetype>(read.roleHolders.size(), std::size(kRoles));
    for (qsizetype i = 0; i < roles; ++i) {
        const QString fallback = kRoles[i].operatorFallback ? state.OperatorName : QString();
        AssignIfChanged(state.*kRoles[i].field, read.roleHolders[i].value_or(fallback));
    }
    // The preset salesman follows the operator: a change to someone who is not business staff
    // must not leave the previous salesman on new bills.
    AssignIfChanged(state.SalesmanName, state.IsSalesman ? state.OperatorName : QString());
}

void LoadNewBillDefaults() {
    ApplyNewBillDefaults(ReadNewBillDefaults());
}

} // namespace arap
