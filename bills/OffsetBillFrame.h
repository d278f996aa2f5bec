#pragma once
#include "bills/BillFrame.h"
#include "bills/OffsetBillModel.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace arap {

/// What an offset-bill kind sets in the frame besides its profile.
struct OffsetFrameSettings {
    /// The line column holding the cited bill's open amount, the bound of a line.
    QString boundColumn = QStringLiteral("by_j_w_amt");
    /// The kind of the open-bill picker: 0 receipt, 1 payment, 2 invoice issued, 3 received.
    int pickKind = 0;
    /// The partner list's caller mode: 1 receipts and payments, 2 invoices.
    int partnerCallerMode = 1;
};

/// The bill frames whose lines set the bill against a partner's open bills (receipts,
/// payments, invoices): the rule every offset line obeys, the bill amount that follows the
/// lines, the automatic allocation, the lines added through the open-bill picker, the rebuild
/// of the lines when a partner is picked, and the guard of lines the automatic offset wrote.
/// The computations are those of OffsetBillModel. The header boxes every offset kind has (dates,
/// number, partner, amount, business item, staff, department, remark) live here with their
/// defaults, stored values and save road; a kind adds its own boxes, places the header and
/// names its save columns.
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
    /// Then the amount box takes the focus with the caret after its last character.
    void RebuildLinesOfPartner(int partnerId);

    bool hasLineFor(qint64 saleid) override;
    /// Sizes the code columns for the bill numbers of the lines, the picked ones among them, as
    /// for the lines a partner pick loads.
    void pickedLinesTaken() override;

    /// The lines go to the worker of large tables, where they serve its next table (takeLines);
    /// from the last such frame open they go with every array the worker kept.
    ~OffsetBillFrame() override;

protected:
    OffsetBillFrame(const BillKindProfile& profile, const OffsetFrameSettings& settings,
                    int editMode, QWidget* parent);

    void setHeaderAmount(double amount) override;
    /// The amount typed in the header.
    double headerAmount() const;
    /// The partner key of the header (0 when none is picked).
    int partnerKey() const;

    void lineRule(int row) override;
    void linesReplaced() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    /// The kind's captions and the numbering settings at the start of every bill.
    void prepareHeader() override;
    /// The shared defaults of a new bill; a kind adds its own boxes' defaults.
    void fillNewHeader(const QString& number) override;
    /// The shared header of a stored bill; a kind adds its own boxes.
    void fillStoredHeader(const MemTable& row, bool copied) override;
    /// The save check, the confirmation and the save of the header headerSnapshot gives.
    std::optional<SaveWork> prepareSave(SaveRecordOptions options) override;

    /// The header as the save reads it: the shared boxes (sharedHeader) and the kind's own.
    virtual ChargeHeader headerSnapshot() const = 0;
    ChargeHeader sharedHeader() const;
    /// Sets each text box (line edit or pop-up edit) from its column of stored row `row`.
    static void fillTexts(const MemTable& row,
                          std::initializer_list<std::pair<QWidget*, const char*>> texts);
    /// The staff, business-item and department lists, and the partner list whose pick fills
    /// the salesman, department and, when given, the partner's bank boxes, then rebuilds the
    /// lines.
    void wireSharedPickers(QLineEdit* bankName, QLineEdit* bankNo);

    /// A header widget of type T carrying its established name.
    template <class T> static T* named(const char* name) {
        auto* w = new T;
        w->setObjectName(QLatin1String(name));
        return w;
    }

    /// Where a kind puts the remark box: row, column pair and how many pairs it spans.
    struct RemarkPlace {
        int row;
        int pair;
        int span;
    };
    /// Places the shared boxes in the header at the places every offset kind gives them, the
    /// remark at `remark`; the kind then places its own pairs in the free places.
    void placeSharedHeader(RemarkPlace remark);
    /// The amount with its caption and the allocation button under it in the columns of the
    /// header's first pair, the title beside them.
    void placeAmountBesideTitle();
    /// Keeps the amount's caption and box over the header's first caption and box.
    void alignAmountWithHeader();
    void applyCaptions(const MemTable& layoutRows) override;
    /// After the kind placed its header pairs: the Enter keys that lead into the kind's chain (business item and amount to the partner or
    /// the second date, the remark to save or exit), and the header's tab order.
    void finishHeader();
    /// Tab and Shift+Tab go through the header's boxes and buttons in reading order.
    void orderHeaderTabs();

    QLabel* label(const char* labelName) const;
    /// The caption of a header label without its closing colon.
    QString captionOf(const char* labelName) const;

    OffsetLineSettings lineSettings() const;

    /// objectName "DateTimePicker1"
    QDateEdit* billDate = nullptr;
    /// objectName "Edit1"
    QLineEdit* billCode = nullptr;
    /// objectName "EditOP"
    QLineEdit* issuer = nullptr;
    /// objectName "Box_Company"
    PopupEdit* partner = nullptr;
    /// objectName "Edit4"
    NumberEdit* amount = nullptr;
    /// The allocation button; objectName "SpeedButton1"
    QPushButton* allocateButton = nullptr;
    /// The amount's caption, box and allocation button; objectName "GridPanel3"
    QWidget* amountPanel = nullptr;
    /// objectName "Box_YWXM"
    PopupEdit* businessItem = nullptr;
    /// The receipt's charge date, the invoice's invoice date (`actdate`); objectName
    /// "DateTimePicker2"
    QDateEdit* actDate = nullptr;
    /// objectName "Box_ZG"
    PopupEdit* supervisor = nullptr;
    /// objectName "Box_KJ"
    PopupEdit* accountant = nullptr;
    /// objectName "Box_JBR"
    PopupEdit* handler = nullptr;
    /// objectName "Box_YWY"
    PopupEdit* salesman = nullptr;
    /// objectName "Box_Department"
    PopupEdit* department = nullptr;
    /// objectName "Edit2"
    QComboBox* remark = nullptr;

private:
    void buildSharedBoxes();
    void openPicker();
    /// Whether the current line was written by the automatic offset and so may not be edited.
    bool currentLineGuarded() const;

    OffsetFrameSettings settings_;
    /// The lines' total after the last recalculation, to tell whether a change moved it.
    double linesTotal_ = 0;
    /// The lines of partner `partnerId` built on a worker behind the wait box.
    void rebuildLines(int partnerId);
    /// Puts `lines`, made on a worker, in place of the frame's lines; `lines` is left empty.
    void takeLines(MemTable& lines);
    /// The next bill's lines after a save of tens of thousands: those go as takeLines lets go.
    void takeLoadedLines(MemTable& lines) override { takeLines(lines); }
    /// Hands lines the frame lets go of to the worker of large tables (SpareRows::keep there).
    static void keepForNextLines(MemTable&& lines);
    /// Counts the runs that replace the lines from a worker (allocation, a partner's lines): a
    /// run's result stands only while no later run started and the bill was not begun anew.
    int linesRun_ = 0;
    bool isLatestLinesRun(int run, int generation) const {
        return run == linesRun_ && generation == generation_;
    }
};

} // namespace arap
