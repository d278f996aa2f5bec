/*
 * Builds the six fixed profiles that set up the bill query windows: receivable and payable bills,
 * receipts and payments, and invoices issued and received. Each public function picks one of two
 * profiles by side, both built on its first call and constant from then on. makeSaleProfile fills
 * the first pair directly, while makeOffsetProfile fills the other four from a row of
 * OffsetQueryKind; both start from baseProfile and take their rights from setRights. The search
 * lists and cell rules come from the query model as function pointers, and the model's loading
 * functions read tables, keys, views and order from the profile.
 */
#include "bills/BillQueryProfile.h"

#include "bills/BillOperation.h"
#include "bills/BillQueryModel.h"
#include "data/Globals.h"

namespace arap {

namespace {

/// The rights of one window share a module ("01" + three digits): the codes add the
/// operation's two digits.
void setRights(BillQueryProfile& p, const QString& module) {
    // The module is the full five-digit code, so "01013" gives "0101302" for opening and "0101308"
    // for voiding. The endings are the same in all windows; only the module differs.
    p.openRight = module + QStringLiteral("02");
    p.deleteRight = module + QStringLiteral("05");
    p.exportRight = module + QStringLiteral("06");
    p.printRight = module + QStringLiteral("07");
    p.voidRight = module + QStringLiteral("08");
    p.unvoidRight = module + QStringLiteral("09");
}

/// What every query of one side has alike: captions and layouts named after the caption,
/// the date tree's first columns and the list's grid objects.
BillQueryProfile baseProfile(int side, const QString& caption, const QString& ribbonButton) {
    BillQueryProfile p;
    p.side = side;
    p.caption = caption;
    p.ribbonButton = ribbonButton;
    // The grid names are derived from the caption, for example "应收查询主项". Changing a caption
    // therefore also changes the names its grid layouts go by.
    p.masterGridName = caption + QStringLiteral("主项");
    p.detailGridName = caption + QStringLiteral("明细1");
    return p;
}

/// Receivable (013) and payable (019) bills.
BillQueryProfile makeSaleProfile(int side) {
    // Any side other than 0 counts as payable and is stored as 1, so the kinds computed from the
    // side below stay within their pair.
    const bool payable = side != 0;
    BillQueryProfile p = baseProfile(
        payable ? 1 : 0, payable ? QStringLiteral("应付查询") : QStringLiteral("应收查询"),
        payable ? QStringLiteral("B_Y_YFCX") : QStringLiteral("B_Y_YSCX"));
    p.catchSite = QStringLiteral("ss_salequery1");
    p.masterTable = QStringLiteral("ss_sale");
    p.masterKey = QStringLiteral("saleid");
    p.detailTable = QStringLiteral("ss_saledetail");
    p.detailKey = QStringLiteral("saledetailid");
    p.masterView = &SaleView;
    // Descending key order puts the bills with the highest keys on page 1, while the lines of a
    // bill run in ascending key order.
    p.masterOrder = QStringLiteral("saleid desc");
    p.detailOrder = QStringLiteral("saledetailid asc");
    p.linesCaption = QStringLiteral("产品明细");
    // A button's position is the index QueryDateColumn takes: 0 billdate, 1 actdate, 2 limitdate.
    // The captions must keep that order.
    p.dateButtons = {QStringLiteral("开单"), QStringLiteral("记账"), QStringLiteral("期限")};
    // The function is stored rather than its result, so the search list is built only when it is
    // first asked for.
    p.searchModes = &QuerySearchModes;
    p.masterCellRule = &DrawQueryBillCell;
    p.hiddenColumns = {QStringLiteral("j_w_amt"), QStringLiteral("p_w_amt")};
    setRights(p, payable ? QStringLiteral("01019") : QStringLiteral("01013"));
    p.billKind = BillKind::Sale;
    p.hostKindBase = 0;
    // Attachment kinds are 2 and 3 here; makeOffsetProfile goes on with 4 and 5 for receipts and
    // payments and 6 and 7 for invoices, so no two queries share one.
    p.attachmentKind = p.side + 2;
    p.logFlag = BillKind::Sale;
    p.printFlag = p.side;
    p.printing = true;
    // ReadFreshBill goes by this flag when it selects the settled and open amounts, so it may be
    // set only for a table that has those columns.
    p.saleCommands = true;
    p.lineCheckBoxes = true;
    p.galleryItemName = QStringLiteral("N17");
    p.exportItemName = QStringLiteral("N18");
    p.exportRows = TickedRowsExport::TickedOnly;
    // CheckWriteOff returns this text when nothing is settled, and the next one when nothing is
    // left open.
    p.unpaidWriteOffText = payable
                               ? QStringLiteral("该应付单尚未进行付款无需销账，可直接删除或作废！")
                               : QStringLiteral("该应收单尚未进行收款无需销账，可直接删除或作废！");
    p.settledWriteOffText = payable ? QStringLiteral("该应付单已完成付款无需销账！")
                                    : QStringLiteral("该应收单已完成收款无需销账！");
    return p;
}

/// What tells the receipt and payment query from the invoice query; a row per kind, side 0
/// first where a pair differs by side.
struct OffsetQueryKind {
    // The rows below are filled by position, so a new or moved member has to be matched in both of
    // them. In each pair, index 0 is side 0 and index 1 the other side.
    const char* captions[2];
    const char* buttons[2];
    const char* modules[2];
    const char* secondDate;
    const char* catchSite;
    const char* table;
    const char* key;
    const char* detailTable;
    const char* detailKey;
    const QueryView* masterView;
    const QueryView* detailView;
    const QVector<QuerySearchMode>& (*searchModes)();
    int billKind;
    // Each kind takes two numbers from its base: 2 and 3 for receipts and payments, 4 and 5 for
    // invoices. The sale profiles hold 0 and 1, so a further kind would have to start at 6.
    int firstKindOfSide0; ///< host, attachment and print-style kinds count from here
    bool printing;
    const char* galleryItem;
    const char* exportItem;
};

/// Receipts (015) and payments (021); invoices issued (017) and received (023), which are
/// never printed from the query.
const OffsetQueryKind ChargeKind{{"收款查询", "付款查询"},
                                 {"B_Y_SKCX", "B_Y_FKCX"},
                                 {"01015", "01021"},
                                 "结算",
                                 "ss_salequery2",
                                 "ss_charge",
                                 "chargeid",
                                 "ss_chargedetail",
                                 "chargedetailid",
                                 &ChargeView,
                                 &ChargeDetailView,
                                 &ChargeSearchModes,
                                 BillKind::Charge,
                                 2,
                                 true,
                                 "N6",
                                 "N7"};
const OffsetQueryKind InvoiceKind{{"开票查询", "收票查询"},
                                  {"B_Y_KPCX", "B_Y_SPCX"},
                                  {"01017", "01023"},
                                  "发票",
                                  "ss_salequery3",
                                  "ss_invoice",
                                  "invoiceid",
                                  "ss_invoicedetail",
                                  "invoicedetailid",
                                  &InvoiceView,
                                  &InvoiceDetailView,
                                  &InvoiceSearchModes,
                                  BillKind::Invoice,
                                  4,
                                  false,
                                  "N4",
                                  "N6"};

/// A query of bills with offset lines over the views of its kind, the void state kept visible
/// to the cell rule, two date columns.
BillQueryProfile makeOffsetProfile(const OffsetQueryKind& k, int side) {
    // The side is reduced to 0 or 1 first because it indexes the two-element arrays, where any
    // other number would read past the end.
    const int s = side != 0 ? 1 : 0;
    BillQueryProfile p =
        baseProfile(s, QString::fromUtf8(k.captions[s]), QString::fromLatin1(k.buttons[s]));
    p.catchSite = QString::fromLatin1(k.catchSite);
    p.masterTable = QString::fromLatin1(k.table);
    p.masterKey = QString::fromLatin1(k.key);
    p.detailTable = QString::fromLatin1(k.detailTable);
    p.detailKey = QString::fromLatin1(k.detailKey);
    p.masterView = k.masterView;
    p.masterOrder = p.masterKey + QStringLiteral(" desc");
    // With a line view set, LoadDetailLines reads from it instead of the plain line table.
    p.detailView = k.detailView;
    p.detailOrder = p.detailKey + QStringLiteral(" asc");
    p.linesCaption = QStringLiteral("冲抵明细");
    // With two buttons, only indexes 0 and 1 can be chosen, billdate and actdate; the second
    // caption names what actdate means for this kind.
    p.dateButtons = {QStringLiteral("开单"), QString::fromUtf8(k.secondDate)};
    p.dateTreeFramed = false;
    p.dateSideWidth = 160;
    p.searchFontPixels = 15;
    p.searchModeItemHeight = 24;
    p.commandButtonSize = QSize(90, 36);
    p.searchModes = k.searchModes;
    p.masterCellRule = &DrawOffsetQueryCell;
    // The state has to remain among the list's columns even though it is hidden:
    // DrawOffsetQueryCell strikes out void bills only when a column is bound to it.
    p.hiddenColumns = {QStringLiteral("billstate")};
    setRights(p, QString::fromLatin1(k.modules[s]));
    p.billKind = k.billKind;
    // The host base is the same for both sides, whereas the attachment and print kinds below
    // already include the side.
    p.hostKindBase = k.firstKindOfSide0;
    p.attachmentKind = s + k.firstKindOfSide0 + 2;
    p.logFlag = k.billKind;
    p.printFlag = s + k.firstKindOfSide0;
    p.printing = k.printing;
    p.galleryItemName = QString::fromLatin1(k.galleryItem);
    p.exportItemName = QString::fromLatin1(k.exportItem);
    return p;
}

} // namespace

// Both profiles are built on the first call, whichever side is asked for, and are never changed or
// freed, so the reference can be kept and read from worker threads. Any side other than 0 gives
// the second profile.
const BillQueryProfile& BillQueryProfileOf(int side) {
    static const BillQueryProfile receivable = makeSaleProfile(0);
    static const BillQueryProfile payable = makeSaleProfile(1);
    return side == 0 ? receivable : payable;
}

const BillQueryProfile& ChargeQueryProfileOf(int side) {
    static const BillQueryProfile receipts = makeOffsetProfile(ChargeKind, 0);
    static const BillQueryProfile payments = makeOffsetProfile(ChargeKind, 1);
    return side == 0 ? receipts : payments;
}

const BillQueryProfile& InvoiceQueryProfileOf(int side) {
    static const BillQueryProfile issued = makeOffsetProfile(InvoiceKind, 0);
    static const BillQueryProfile received = makeOffsetProfile(InvoiceKind, 1);
    return side == 0 ? issued : received;
}

} // namespace arap
