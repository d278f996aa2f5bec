#pragma once
#include "data/SaveRequest.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace arap {

class MemTable;

/// What one kind of bill sets in the bill frame: its tables and keys, how it is numbered,
/// printed and captioned, its remark lists and its rights. The frame and its model read
/// everything that differs between the kinds from here; a kind that needs more than data adds
/// a hook in its own window.
struct BillKindProfile {
    /// The program-wide bill kind: 0 应收单, 1 应付单, 2 收款单, 3 付款单, 4 开票单, 5 收票单.
    int billKind = 0;
    /// `billtype` of the master table: 0 the receivable side, 1 the payable side.
    int billType = 0;
    /// The frame's title ("应收单").
    QString title;

    QString masterTable;
    QString masterKey;
    QString detailTable;
    QString detailKey;
    /// The save engine's kind of record (`billflag`).
    SaveBillKind billflag = SaveBillKind::Sale;
    /// The numbering rule (`billconfigid` of `xt_billconfig`).
    int numberingRule = 0;
    /// The attachment kind of the bill's `aa_picfile` rows (`referbilltype`).
    int referBillType = 0;
    /// `flag` of the bill's print styles in `pr_printcfg`.
    int printStyleFlag = 0;

    /// Grid layout whose captions rename the header labels.
    QString masterGridName;
    /// Grid layout of the detail lines.
    QString detailGridName;
    /// `typeflag` of the `aa_remark` rows of the header remark box and of a line remark column.
    int headerRemarkType = 0;
    int lineRemarkType = 0;

    /// Rights: save a new bill, save an edited bill, print (empty: the kind prints nothing).
    QString rightNew;
    QString rightEdit;
    QString rightPrint;
    /// The module the rights' refusal texts name ("应收开单").
    QString rightModule;

    /// Texts that differ by kind.
    QString amountCaption;    ///< "应收金额："
    QString dueDateCaption;   ///< "收款期限："
    QString clipboardCommand; ///< "导出应收单信息到粘贴板"
    /// Pick-list condition of the partner box ("khflag=1": customers).
    QString partnerFilter;
    /// Offers of the save: open prepaid receipts (payments) and invoices issued (received) in
    /// advance; the open sum and "？" plus two line breaks follow each.
    QString prepaymentOffer;
    QString invoiceOffer;

    /// The caption above the lines ("以下为产品明细（非必选）↓").
    QString linesCaption;
    /// Whether the lines' bar offers 表格列配置: the hint "提示：表格中的产品字段可以自定义配置"
    /// shows, and a click on it or on the caption opens the configuration. A receipt's lines are
    /// the partner's open bills, with no product field to configure: its bar shows no hint and
    /// its caption is a caption alone (表格列配置 stays in the lines' menu).
    bool linesConfiguredFromBar = true;
    /// The line fields the operator types figures into, which a long code before them must
    /// leave in sight (DataGrid::setTypedColumns).
    QStringList typedLineFields;
    /// The line code columns kept whole on one line, the view scrolling across rather than
    /// wrapping them (DataGrid::setWholeCodeColumns): the numbers of the bills offset lines cite.
    QStringList wholeLineCodeFields;
    /// Captions of the settlement method and account boxes and of the allocation button (kinds
    /// with offset lines).
    QString methodCaption;
    QString accountCaption;
    QString allocateCaption;
    /// The label of the amount left over in the save question ("预收金额：").
    QString remainderCaption;
    /// Whether a new bill may start as a copy of a stored one ("复制单据" of the query).
    bool copiesBills = false;
    /// Whether the proposed name of a lines export begins with the host's caption ("应收开单_");
    /// without it the name is the time stamp after "_".
    bool linesExportNamedAfterHost = true;

    /// The reads of the kind, safe on any thread: the stored bill's row with its partner's
    /// current name (no row when it is gone or the read failed), its lines in key order (the
    /// column set alone for 0), and whether a stored bill is locked (`viewOnly` non-zero, gone,
    /// or in a state that may not change).
    MemTable (*readStoredBill)(int billId) = nullptr;
    MemTable (*readBillLines)(int billId) = nullptr;
    bool (*storedBillLocked)(const MemTable& stored, int viewOnly) = nullptr;
    /// The codes the lines' code columns may receive, by field (DataGrid::setCodesToReceive),
    /// for side `billType`, with the numbering's `twoYear` setting and the operator's department
    /// `operatorDept`; safe on any thread. Empty where none can be read (logged).
    QHash<QString, QStringList> (*readLineCodes)(int billType, bool twoYear,
                                                 const QString& operatorDept) = nullptr;
};

/// The profile of bill kind `billKind` (0 to 5). Throws std::out_of_range for any other.
const BillKindProfile& BillKindProfileOf(int billKind);

} // namespace arap
