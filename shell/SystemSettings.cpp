#include "shell/SystemSettings.h"

#include "app/Globals.h"
#include "app/PagedSelect.h"
#include "data/Clt_DM2.h"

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
        {"twoyear", Kind::Flag, 0, nullptr, &TwoYear},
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
        *setting.text = value;
        return;
    case Kind::Flag:
        *setting.flag = ToInteger(value).value_or(0) != 0;
        return;
    case Kind::Integer:
    case Kind::Guarded:
        if (setting.integer)
            *setting.integer = ToInteger(value).value_or(setting.fallback);
        return;
    }
}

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

void LoadSystemSettings() {
    const QVector<Setting> settings = Settings();
    MemTable rows;
    PagedSelect(rows, 0, QStringLiteral("xt_accountset a"), QStringLiteral("cfgkey,cfgvalues"),
                QStringLiteral("accountsetid desc"), 0, QStringLiteral("typeflag=0"));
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

    MemTable company;
    PagedSelect(company, 0, QStringLiteral("xt_userinfo a"), QStringLiteral("*"),
                QStringLiteral("userinfoid desc"), 0, QString());
    if (!company.isActive())
        throw std::runtime_error("the company record cannot be read");
    const auto column = [&company](const char* name) {
        return company.rowCount() > 0 ? company.text(0, QString::fromLatin1(name)) : QString();
    };
    CompanyName = column("username");
    CompanyContact = column("linkman");
    CompanyPhone = column("phone");
    CompanyFax = column("fax");
    CompanyAddress = column("adr");
    CompanyZip = column("zip");
}

void LoadNewBillDefaults() {
    try {
        struct Dictionary {
            const char* table;
            QString* global;
        };
        const Dictionary dictionaries[] = {
            {"aa_chargeitem a", &DefaultChargeItem},
            {"aa_chargetype a", &DefaultChargeType},
            {"aa_chargeaccount a", &DefaultChargeAccount},
            {"aa_invoicetype a", &DefaultInvoiceType},
            {"aa_badcause a", &DefaultBadCause},
        };
        MemTable result;
        for (const Dictionary& d : dictionaries) {
            PagedSelect(result, 0, QString::fromLatin1(d.table), QStringLiteral("name"),
                        QStringLiteral("name collate ZH asc"), 0,
                        QStringLiteral("defaultflag=1 and useflag=0"));
            // A failed query has been logged; the defaults after it keep their values.
            if (!result.isActive())
                return;
            *d.global = FirstName(result);
        }

        struct Role {
            const char* flag;
            QString* global;
            QString fallback;
        };
        const Role roles[] = {
            {"zg_flag", &DefaultReviewer, QString()},
            {"kj_flag", &DefaultAccountant, QString()},
            {"jbr_flag", &DefaultHandler, OperatorName},
        };
        for (const Role& role : roles) {
            *role.global = role.fallback;
            PagedSelect(result, 0, QStringLiteral("aa_staff a"), QStringLiteral("name"),
                        QStringLiteral("name collate ZH asc"), 0,
                        QString::fromLatin1(role.flag) + "=1 and useflag=0");
            // Only an unambiguous role holder is a default.
            if (result.rowCount() == 1)
                *role.global = FirstName(result);
        }
    } catch (...) {
        // Defaults are a convenience for new bills: a failure leaves the ones not reached as
        // they were.
    }
}

} // namespace arap
