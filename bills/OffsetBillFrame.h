#pragma once
#include "bills/BillFrame.h"
#include "bills/OffsetBillModel.h"

namespace arap {

/// What an offset-bill kind sets in the frame besides its profile.
struct OffsetFrameSettings {
    /// The line column holding the cited bill's open amount, the bound of a line.
    QString boundColumn = QStringLiteral("by_j_w_amt");
    /// The kind of the open-bill picker: 0 receipt, 1 payment, 2 invoice issued, 3 received.
    int pickKind = 0;
};

/// The bill frames whose lines set the bill against a partner's open bills (receipts,
/// payments, invoices): the rule every offset line obeys, the bill amount that follows the
/// lines, the automatic allocation, the lines added through the open-bill picker, the rebuild
/// of the lines when a partner is picked, and the guard of lines the automatic offset wrote.
/// The computations are those of OffsetBillModel; a kind adds its header and its save.
class OffsetBillFrame : public BillFrame, public OffsetLineTarget {
    Q_OBJECT
public:
    /// True while the automatic allocation runs: the bill amount does not follow the lines.
    bool Allocating = false;
    /// The partner whose open bills the picker lists: set by "添加(&A)" from the partner box and
    /// by a partner pick whose open bills are chosen by hand (0 when it has none).
    int PickedPartnerId = 0;

    /// "添加(&A)": posts an open line and picks open bills of the partner in the header.
    void SpBtAddClick() override;
    /// The open-bill picker for PickedPartnerId, modal; nothing without a partner.
    void PickOpenBills() override;
    /// "自动分配本次收款金额": spreads the bill amount over the lines in their order.
    void SpeedButton1Click();
    /// RecalcBillAmount: after a line was posted or deleted, the bill amount becomes the rounded
    /// total of the lines when that total changed, so a typed prepayment part survives an edit
    /// that leaves the total alone; nothing while Allocating.
    void SumLineAmounts() override;
    /// A partner was picked: the lines become the partner's open bills, or none when they are
    /// chosen by hand (handselbill), in which case the picker opens when the partner has any.
    void RebuildLinesOfPartner(int partnerId);

    bool hasLineFor(qint64 saleid) override;

protected:
    OffsetBillFrame(const BillKindProfile& profile, const OffsetFrameSettings& settings,
                    int editMode, QWidget* parent);

    /// The amount typed in the header.
    virtual double headerAmount() const = 0;
    /// The partner key of the header (0 when none is picked).
    virtual int partnerKey() const = 0;

    void lineRule(int row) override;
    void linesReplaced() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    OffsetLineSettings lineSettings() const;

private:
    void openPicker();
    /// Whether the current line was written by the automatic offset and so may not be edited.
    bool currentLineGuarded() const;

    OffsetFrameSettings settings_;
    /// The lines' total after the last recalculation, to tell whether a change moved it.
    double linesTotal_ = 0;
};

} // namespace arap
