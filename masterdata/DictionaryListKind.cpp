/*
 * Keeps the table of system dictionaries and turns one of its rows into a list description.
 * DictionaryKinds builds the rows once, DictionaryKindNamed looks one up by its caption, and
 * DictionaryListKind copies the row's table, key and filter into a ListKind. The typeflag of a row
 * decides whether it owns its table or shares aa_remark with other lists.
 */
#include "masterdata/DictionaryListKind.h"

namespace arap {

// The number is bound, not written into the text: list 3 gives "typeflag=?" with 3. Zero is a real
// list, so only negative numbers mean no condition.
SqlCondition DictionaryKindRow::KindFilter() const {
    if (typeflag < 0)
        return {};
    return {QStringLiteral("typeflag=?"), {typeflag}};
}

// The vector never changes after it is built, so the row pointers from DictionaryKindNamed stay
// valid.
const QVector<DictionaryKindRow>& DictionaryKinds() {
    static const QVector<DictionaryKindRow> kinds = [] {
        QVector<DictionaryKindRow> k;
        const auto own = [&k](const char* caption, const char* table, const char* key,
                              const char* label) {
            k.push_back({QString::fromUtf8(caption), QString::fromUtf8(table),
                         QString::fromUtf8(key), QString::fromUtf8(label), -1});
        };
        own("计量单位", "aa_unit", "unitid", "单位");
        own("业务项目", "aa_chargeitem", "chargeitemid", "项目");
        own("结算方式", "aa_chargetype", "chargetypeid", "方式");
        own("结算账户", "aa_chargeaccount", "chargeaccountid", "账户");
        own("发票类别", "aa_invoicetype", "invoicetypeid", "类别");
        // The twelve remark lists alternate: a list's remarks, then its descriptions.
        const char* bills[] = {"应收", "收款", "开票", "应付", "付款", "收票"};
        // The numbers follow the loop order: 应收备注 is 0, 应收说明 1, 收款备注 2, up to 收票说明 at 11. Stored
        // rows carry these numbers, so reordering the bills or words would show entries under
        // another caption.
        int typeflag = 0;
        for (const char* bill : bills)
            for (const char* word : {"备注", "说明"})
                k.push_back({QString::fromUtf8(bill) + QString::fromUtf8(word),
                             QStringLiteral("aa_remark"), QStringLiteral("remarkid"),
                             QString::fromUtf8(word), typeflag++});
        own("销账原因", "aa_badcause", "badcauseid", "原因");
        return k;
    }();
    return kinds;
}

// The caption has to match exactly; the caller must be ready for null.
const DictionaryKindRow* DictionaryKindNamed(const QString& caption) {
    for (const DictionaryKindRow& k : DictionaryKinds())
        if (k.KindCaption == caption)
            return &k;
    return nullptr;
}

ListKind DictionaryListKind(const DictionaryKindRow& kind) {
    ListKind k;
    k.caption = QStringLiteral("系统字典");
    k.modal = true;
    k.source = kind.KindTable + QStringLiteral(" a");
    k.table = kind.KindTable;
    k.key = kind.KindKeyField;
    k.filter = kind.KindFilter();
    // The key ends the order, so rows with equal flags still have a fixed sequence.
    k.order = QStringLiteral("defaultflag asc,useflag desc,") + kind.KindKeyField +
              QStringLiteral(" desc");
    k.paged = false;
    k.columnsFitWidth = true;
    k.footer = false;
    const auto column = [](const char* field, const char* caption, int width, bool flag) {
        GridColumnSpec c{.field = QString::fromLatin1(field),
                         .caption = QString::fromUtf8(caption),
                         .width = width,
                         .readOnly = true};
        if (flag) {
            c.editor = GridEditorKind::CheckBox;
            c.checkedValue = 1;
            c.uncheckedValue = 0;
        }
        return c;
    };
    k.fixedColumns = {column("name", "名称", 168, false), column("namecode", "助记码", 120, false),
                      column("defaultflag", "默认标志", 90, true),
                      column("useflag", "停用标志", 90, true)};
    k.rights = {QStringLiteral("系统字典"),
                RightsMenuPath::MasterData,
                QStringLiteral("0100103"),
                QStringLiteral("0100104"),
                QStringLiteral("0100105"),
                QStringLiteral("0100106"),
                QString()};
    k.recordKind = kind.KindCaption;
    return k;
}

} // namespace arap
