#include "data/SystemSettings.h"

#include "app/Globals.h"
#include "app/PagedSelect.h"
#include "data/Clt_DM2.h"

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

QVector<Setting> Settings() {
    // The grid font sizes live in the data module; without one they are not stored.
    int* titleSize = Clt_DM1 ? &Clt_DM1->GridTitleFontSize : nullptr;
    int* dataSize = Clt_DM1 ? &Clt_DM1->GridDataFontSize : nullptr;
    return {
        {"pagesize", Kind::Integer, kDefaultPageSize, &PageSize},
        {"softname", Kind::Text, 0, nullptr, nullptr, &SoftName},
        {"amtminus", Kind::Flag, 0, nullptr, &amtminus},
        {"amtunit", Kind::Text, 0, nullptr, nullptr, &AmountUnitText},
        {"printfixed", Kind::Flag, 0, nullptr, &printfixed},
        {"lower2upper", Kind::Flag, 0, nullptr, &lower2upper},
        {"editbillcode", Kind::Flag, 0, nullptr, &editbillcode},
        {"editbilldate", Kind::Flag, 0, nullptr, &editbilldate},
        {"ysdfpfs", Kind::Integer, 0, &ysdfpfs},
        {"yfdfpfs", Kind::Integer, 0, &yfdfpfs},
        {"ysahead", Kind::Guarded, 0, &ysahead},
        {"point_qty", Kind::Guarded, 2, &point_qty},
        {"point_price", Kind::Guarded, 2, &point_price},
        {"point_amt", Kind::Guarded, 2, &point_amt},
        {"point_ratio", Kind::Guarded, 2, &point_ratio},
        {"comma_qty", Kind::Guarded, 1, &comma_qty},
        {"comma_price", Kind::Guarded, 1, &comma_price},
        {"comma_amt", Kind::Guarded, 1, &comma_amt},
        {"handselbill", Kind::Flag, 0, nullptr, &handselbill},
        {"twoyear", Kind::Flag, 0, nullptr, &twoyear},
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
        AssignGlobal(*setting.text, value);
        return;
    case Kind::Flag:
        AssignGlobal(*setting.flag, ToInteger(value).value_or(0) != 0);
        return;
    case Kind::Integer:
    case Kind::Guarded:
        if (setting.integer)
            AssignGlobal(*setting.integer, ToInteger(value).value_or(setting.fallback));
        return;
    }
}

// The new-bill defaults: five dictionaries, then three staff roles.
struct DictionaryDefault {
    const char* table;
    QString* global;
};
const DictionaryDefault kDictionaries[] = {
    {"aa_chargeitem a", &DefaultChargeItem},       {"aa_chargetype a", &DefaultChargeType},
    {"aa_chargeaccount a", &DefaultChargeAccount}, {"aa_invoicetype a", &DefaultInvoiceType},
    {"aa_badcause a", &DefaultBadCause},
};
struct RoleDefault {
    const char* flag;
    QString* global;
    bool operatorFallback; // without its one holder: the operator, else nobody
};
const RoleDefault kRoles[] = {
    {"zg_flag", &DefaultReviewer, false},
    {"kj_flag", &DefaultAccountant, false},
    {"jbr_flag", &DefaultHandler, true},
};

/// The first row's `name`, or the empty text when the result has no row.
QString FirstName(const MemTable& table) {
    return table.rowCount() > 0 ? table.text(0, QStringLiteral("name")) : QString();
}

} // namespace

const QStringList& SystemSettingKeys() {
    static const QStringList keys = [] {
        QStringList out;
        for (const Setting& s : Settings())
            out << QString::fromLatin1(s.key);
        return out;
    }();
    return keys;
}

SystemSettingRows ReadSystemSettings() {
    SystemSettingRows read;
    PagedSelect(read.settings, 0, QStringLiteral("xt_accountset a"),
                QStringLiteral("cfgkey,cfgvalues"), QStringLiteral("accountsetid desc"), 0,
                QStringLiteral("typeflag=0"));
    PagedSelect(read.company, 0, QStringLiteral("xt_userinfo a"), QStringLiteral("*"),
                QStringLiteral("userinfoid desc"), 0, QString());
    return read;
}

void ApplySystemSettings(const SystemSettingRows& read) {
    const QVector<Setting> settings = Settings();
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
    if (PageSize < 1)
        PageSize = kDefaultPageSize;

    const MemTable& company = read.company;
    if (!company.isActive())
        throw std::runtime_error("the company record cannot be read");
    const auto column = [&company](const char* name) {
        return company.rowCount() > 0 ? company.text(0, QString::fromLatin1(name)) : QString();
    };
    AssignGlobal(CompanyName, column("username"));
    AssignGlobal(CompanyContact, column("linkman"));
    AssignGlobal(CompanyPhone, column("phone"));
    AssignGlobal(CompanyFax, column("fax"));
    AssignGlobal(CompanyAddress, column("adr"));
    AssignGlobal(CompanyZip, column("zip"));
}

void LoadSystemSettings() {
    ApplySystemSettings(ReadSystemSettings());
}

NewBillDefaultRows ReadNewBillDefaults() {
    NewBillDefaultRows read;
    try {
        MemTable result;
        for (const DictionaryDefault& d : kDictionaries) {
            PagedSelect(result, 0, QString::fromLatin1(d.table), QStringLiteral("name"),
                        QStringLiteral("name collate ZH asc"), 0,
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
                        QStringLiteral("name collate ZH asc"), 0,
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
    const qsizetype names =
        std::min<qsizetype>(read.dictionaryNames.size(), std::size(kDictionaries));
    for (qsizetype i = 0; i < names; ++i)
        AssignGlobal(*kDictionaries[i].global, read.dictionaryNames[i]);
    const qsizetype roles = std::min<qsizetype>(read.roleHolders.size(), std::size(kRoles));
    for (qsizetype i = 0; i < roles; ++i) {
        const QString fallback = kRoles[i].operatorFallback ? OperatorName : QString();
        AssignGlobal(*kRoles[i].global, read.roleHolders[i].value_or(fallback));
    }
}

void LoadNewBillDefaults() {
    ApplyNewBillDefaults(ReadNewBillDefaults());
}

} // namespace arap
