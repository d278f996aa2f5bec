#pragma once
#include <QString>
#include <QVector>

#include <functional>

class QWidget;

// The windows that the bill queries hand a bill to (attachments, operation log, write-off and
// quantity adjustments, bill printing) live in areas that the bills area does not open directly.
// Each fills its entry here once, from its area's registration; a query shows the command of an
// entry only while the entry is filled. Every entry runs on the GUI thread and gets the query
// window as the owner of what it shows.
namespace arap {

/// The bill a query command acts on.
struct BillCommandTarget {
    /// The kind the receiving window files the bill under: the attachment kind (`billtype` + 2)
    /// for the gallery, the log flag (0 for receivable and payable bills) for the operation log,
    /// the bill's `billtype` for the other windows.
    int referBillType = 0;
    qint64 billId = 0; ///< `saleid`
    QString billCode;
    int side = 0; ///< 0 receivable, 1 payable
};

/// Opens a window about one bill modally; nothing is read back.
using BillWindowOpener = std::function<void(QWidget* owner, const BillCommandTarget& bill)>;

/// A write-off of the open amount of one bill.
struct WriteOffRequest {
    BillCommandTarget bill;
    double openAmount = 0; ///< `j_w_amt` as just read: offered, and the largest allowed
};
/// Opens the write-off window modally; returns non-zero when a write-off was saved.
using WriteOffOpener = std::function<int(QWidget* owner, const WriteOffRequest& request)>;

/// An adjustment of one product line of a bill.
struct LineAdjustRequest {
    BillCommandTarget bill;
    qint64 detailId = 0; ///< `saledetailid`
};
/// Opens an adjustment dialog of one line modally; returns non-zero when it saved.
using LineAdjustOpener = std::function<int(QWidget* owner, const LineAdjustRequest& request)>;

/// What the query asks of the report engine: print the bills with a style, or export their
/// print images (the engine then asks the style, the file type and the folder itself).
struct BillPrintRequest {
    /// 0 print (preview first when the operator's setting says so), 1 images (one request holds
    /// the whole selection: the engine asks for the style, type and folder once)
    int mode = 0;
    int printStyleId = 0;  ///< `pr_printcfg.printcfgid` of the style picked (mode 0)
    int styleFlag = 0;     ///< `pr_printcfg.flag` of the styles the bills print with: the side
    bool combined = false; ///< one report holding every bill instead of one report per bill
    int pageNo = 1;        ///< the list's page, in front of the names of exported files
    QVector<BillCommandTarget> bills; ///< in print order; never empty
    /// Each bill's row on the list's page (1 for the first), beside `bills`: the sequence
    /// numbers of exported files.
    QVector<int> rowNos;
};

/// What one print request did.
struct BillPrintResult {
    /// The bills whose print was committed (their `printqty` raised and their log rows written).
    QVector<qint64> printed;
    /// The bills left out, gone since the list was read: nothing of them was output or stored.
    QVector<qint64> skipped;
    /// Empty, or why the request failed; a failed request outputs nothing, and a combined one
    /// commits nothing.
    QString failure;
};
/// Prints or exports the bills of a request (cancelling the engine's dialog prints nothing and
/// is no failure); may throw.
using BillPrintSeam = std::function<BillPrintResult(QWidget* owner, const BillPrintRequest&)>;

namespace detail {
/// One entry's storage, one per (type, number); inline, so every area that fills or reads an
/// entry shares it without linking the bills area.
template <class Hook, int Which = 0> Hook& billQueryHookSlot() {
    static Hook hook;
    return hook;
}
} // namespace detail

/// "图文管理": the attachment gallery of a bill.
inline void SetPictureGalleryHook(BillWindowOpener hook) {
    detail::billQueryHookSlot<BillWindowOpener, 0>() = std::move(hook);
}
inline const BillWindowOpener& PictureGalleryHook() {
    return detail::billQueryHookSlot<BillWindowOpener, 0>();
}
/// "操作日志": the operation log of a bill.
inline void SetOperationLogHook(BillWindowOpener hook) {
    detail::billQueryHookSlot<BillWindowOpener, 1>() = std::move(hook);
}
inline const BillWindowOpener& OperationLogHook() {
    return detail::billQueryHookSlot<BillWindowOpener, 1>();
}
/// "销账": the write-off window of a bill.
inline void SetWriteOffHook(WriteOffOpener hook) {
    detail::billQueryHookSlot<WriteOffOpener>() = std::move(hook);
}
inline const WriteOffOpener& WriteOffHook() {
    return detail::billQueryHookSlot<WriteOffOpener>();
}
/// "核销异常数量": the abnormal-quantity write-off of a product line.
inline void SetAbnormalQtyHook(LineAdjustOpener hook) {
    detail::billQueryHookSlot<LineAdjustOpener, 0>() = std::move(hook);
}
inline const LineAdjustOpener& AbnormalQtyHook() {
    return detail::billQueryHookSlot<LineAdjustOpener, 0>();
}
/// "调整损耗数量": the loss-quantity adjustment of a product line.
inline void SetLossQtyHook(LineAdjustOpener hook) {
    detail::billQueryHookSlot<LineAdjustOpener, 1>() = std::move(hook);
}
inline const LineAdjustOpener& LossQtyHook() {
    return detail::billQueryHookSlot<LineAdjustOpener, 1>();
}
/// "打印", "导出打印图片": the report engine's bill printing.
inline void SetBillPrintHook(BillPrintSeam hook) {
    detail::billQueryHookSlot<BillPrintSeam>() = std::move(hook);
}
inline const BillPrintSeam& BillPrintHook() {
    return detail::billQueryHookSlot<BillPrintSeam>();
}

} // namespace arap
