/*
 * Lets the operator pick one of the bank accounts held in a trading partner's row. The first show
 * reads the row for PartnerId, which must therefore be set before then, and FillAccountList turns
 * its column pairs into table rows. From there on the table's cells are the working data: a header
 * click reorders their texts, and a double-click copies the selected row into ChosenBankName and
 * ChosenBankNo, sets Confirmed and accepts. Closing the dialog with the close button leaves those
 * three untouched.
 */
#include "masterdata/AA_CompanySel1.h"

#include "app/ui/DialogSetup.h"
#include "app/ui/PartsLetGo.h"
#include "app/ui/WidgetNames.h"
#include "data/SelectBuilder.h"
#include "masterdata/ChooserLoad.h"
#include "platform/ribbon/ImageLists.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>

namespace arap {

namespace {

// Column pairs of one aa_company row, bank name first and account number second. Their order here
// is the order of the list before any sorting, and their number limits a partner to five accounts.
const char* const kPairs[][2] = {{"bank_name", "bank_no"},
                                 {"bank_name_d1", "bank_no_d1"},
                                 {"bank_name_d2", "bank_no_d2"},
                                 {"bank_name_d3", "bank_no_d3"},
                                 {"bank_name_d4", "bank_no_d4"}};

// Folds only A to Z: 'B' (66) becomes 66 + 32 = 98, 'b'. Other characters, Chinese ones included,
// pass unchanged, so the result does not depend on the locale.
QChar FoldLatin(QChar c) {
    return (c >= 'A' && c <= 'Z') ? QChar(c.unicode() + ('a' - 'A')) : c;
}

// Odd rows (second, fourth … from the top) in the tooltip colour, the selected row aqua.
class AccountRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem o(option);
        QColor back;
        // Tested before the odd rows, so that a selected odd row turns aqua too.
        if (o.state & QStyle::State_Selected) {
            back = QColor(0, 255, 255);
            // With the flag left on, the base class would paint the style's own highlight over the
            // aqua.
            o.state &= ~QStyle::State_Selected;
        } else if (index.row() % 2 == 1) {
            back = o.palette.color(QPalette::ToolTipBase);
        }
        // A default-built QColor is invalid, which here means an even, unselected row: it keeps
        // the table's background.
        if (back.isValid())
            painter->fillRect(o.rect, back);
        QStyledItemDelegate::paint(painter, o, index);
    }
};

} // namespace

QVector<BankAccount> PartnerBankAccounts(const MemTable& partner) {
    QVector<BankAccount> accounts;
    // Row 0 is read below, so a partner that was not found has to end here with an empty list.
    if (partner.rowCount() == 0)
        return accounts;
    for (const auto& pair : kPairs) {
        const BankAccount a{partner.text(0, pair[0]), partner.text(0, pair[1])};
        // One filled half is enough to keep a pair; only a wholly empty one is dropped. Gaps close
        // up: with the first and third pairs filled, the result has two accounts, at 0 and 1.
        if (!a.bankName.isEmpty() || !a.bankNo.isEmpty())
            accounts.push_back(a);
    }
    return accounts;
}

// Compares code unit by code unit with Latin case folded, and lets the shorter text come first
// when one begins the other: "abc" and "ABD" differ at c < d and give -1, as do "ab" and "abc".
// Account numbers are compared as text as well, so "10" comes before "9".
int CompareAccountTexts(const QString& a, const QString& b) {
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const ushort x = FoldLatin(a.at(i)).unicode();
        const ushort y = FoldLatin(b.at(i)).unicode();
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

TFrm_AA_CompanySel1::TFrm_AA_CompanySel1(QWidget* owner) : QDialog(owner) {
    SetUpDialog(*this, {.caption = QStringLiteral("选择账户"),
                        .border = DialogBorder::Fixed,
                        .fixedSize = {738, 462},
                        .fontPixels = 0});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* panel3 = new QWidget(this);
    panel3->setFixedHeight(60);
    auto* top = new QHBoxLayout(panel3);
    top->setContentsMargins(0, 12, 12, 12);
    top->addStretch();
    closeButton = new QToolButton(panel3);
    closeButton->setText(QStringLiteral("退出"));
    ShowListImage(*closeButton, ImageList::SpeedButtons, 4);
    closeButton->setAutoRaise(true);
    closeButton->setFixedSize(90, 36);
    top->addWidget(closeButton);
    layout->addWidget(panel3);

    accountList = new QTableWidget(0, 2, this);
    NameParts({{accountList, "ListView1"}, {closeButton, "SpBtClose"}});
    accountList->setHorizontalHeaderLabels(
        {QStringLiteral("开户银行"), QStringLiteral("开户账号")});
    accountList->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    accountList->setColumnWidth(0, 400);
    accountList->setColumnWidth(1, 300);
    accountList->verticalHeader()->hide();
    accountList->verticalHeader()->setDefaultSectionSize(32);
    accountList->setShowGrid(true);
    accountList->setSelectionBehavior(QAbstractItemView::SelectRows);
    accountList->setSelectionMode(QAbstractItemView::SingleSelection);
    accountList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    accountList->setToolTip(QStringLiteral("双击选择账户"));
    // setItemDelegate does not take ownership; the table as parent is what deletes the delegate.
    accountList->setItemDelegate(new AccountRowDelegate(accountList));
    // The header emits sectionClicked, which drives the sorting, only while its sections are
    // clickable.
    accountList->horizontalHeader()->setSectionsClickable(true);
    layout->addWidget(accountList);
    // The keys start in the accounts, whose rows the arrows walk; 退出 above them is reached by
    // Tab.
    accountList->setFocus();

    connect(closeButton, &QToolButton::clicked, this, &QDialog::reject);
    connect(accountList->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TFrm_AA_CompanySel1::ListView1ColumnClick);
    connect(accountList, &QTableWidget::cellDoubleClicked, this,
            &TFrm_AA_CompanySel1::ListView1DblClick);
}

void TFrm_AA_CompanySel1::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // One load per dialog object: a PartnerId changed after the first show is not looked at.
    if (loaded_)
        return;
    loaded_ = true;
    // A condition that holds for every row, so that LoadAccounts can append its " and …" parts
    // without checking for an empty filter.
    AccountFilter = QStringLiteral("1=1");
    LoadAccounts();
}

void TFrm_AA_CompanySel1::LoadAccounts() {
    // Becomes "1=1 and useflag=0 and companyid=?"; the partner's key is bound to the placeholder
    // and never put into the text. A partner whose useflag is not 0 gives an empty list.
    const QString condition = AccountFilter + QStringLiteral(" and useflag=0 and companyid=?");
    const int partner = PartnerId;
    // The query lambda works on copies of the condition and the key and uses no member of the
    // dialog.
    LoadChooserRows(
        this,
        [condition, partner](MemTable& rows) {
            SelectIntoMemTable(QStringLiteral("aa_company"), rows, condition,
                               QStringLiteral("companyid asc"), QStringLiteral("*"), {partner});
        },
        [this](MemTable& rows) {
            // FillAccountList reads FDM_Master1, so the rows have to be moved there first.
            FDM_Master1.takeFrom(std::move(rows));
            FillAccountList();
        },
        // The list repaints once, when the rows are in.
        [this](bool busy) { accountList->setUpdatesEnabled(!busy); });
}

void TFrm_AA_CompanySel1::FillAccountList() {
    // Dropping to 0 rows deletes the old items before new ones are made.
    accountList->setRowCount(0);
    const QVector<BankAccount> accounts = PartnerBankAccounts(FDM_Master1);
    accountList->setRowCount(int(accounts.size()));
    for (int i = 0; i < accounts.size(); ++i) {
        accountList->setItem(i, 0, new QTableWidgetItem(accounts[i].bankName));
        accountList->setItem(i, 1, new QTableWidgetItem(accounts[i].bankNo));
    }
    if (!accounts.isEmpty())
        accountList->selectRow(0);
}

void TFrm_AA_CompanySel1::ListView1ColumnClick(int column) {
    SortColumn = column;
    // The direction flips at every header click, whichever column it falls on: 1 sorts ascending,
    // 0 descending.
    SortDirection = SortDirection == 1 ? 0 : 1;
    QVector<BankAccount> rows;
    // The selected row's old index; -1 matches no entry of `order`, so without a selection none is
    // made afterwards.
    int selected = -1;
    for (int i = 0; i < accountList->rowCount(); ++i) {
        rows.push_back({accountList->item(i, 0)->text(), accountList->item(i, 1)->text()});
        if (accountList->item(i, 0)->isSelected())
            selected = i;
    }
    // order[i] is the old index of the row that is to stand at i. Numbers "9", "10", "2" sorted
    // ascending give {1, 2, 0}; if "9" was selected at row 0, row 2 is selected afterwards.
    QVector<int> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
        const auto key = [&](int r) { return SortColumn == 0 ? rows[r].bankName : rows[r].bankNo; };
        const int r = CompareAccountTexts(key(x), key(y));
        // Both comparisons are strict, as std::stable_sort requires; equal texts therefore keep
        // their present order in either direction.
        return SortDirection == 1 ? r < 0 : r > 0;
    });
    // The items stay in place and only their texts move, so the selection has to be dropped and
    // set again where its account ends up. Overwriting cells is possible because `rows` holds
    // copies of the texts.
    accountList->clearSelection();
    for (int i = 0; i < order.size(); ++i) {
        accountList->item(i, 0)->setText(rows[order[i]].bankName);
        accountList->item(i, 1)->setText(rows[order[i]].bankNo);
        if (order[i] == selected)
            accountList->selectRow(i);
    }
}

void TFrm_AA_CompanySel1::ListView1DblClick() {
    const QList<QTableWidgetItem*> items = accountList->selectedItems();
    if (items.isEmpty())
        return;
    // Whole rows are selected, one at a time, so the first selected item already tells the row.
    const int row = items.front()->row();
    ChosenBankName = accountList->item(row, 0)->text();
    ChosenBankNo = accountList->item(row, 1)->text();
    // Set together with the texts before accept(), so that all three are in place when the modal
    // run returns.
    Confirmed = 1;
    accept();
}

TFrm_AA_CompanySel1::~TFrm_AA_CompanySel1() {
    LetGoOfParts(*this);
}

} // namespace arap
