/*
 * Shows a tree of dictionary captions beside a single directory window that is reused for each
 * dictionary. A click in the tree looks up the caption, moves kind_ and hands the directory a new
 * list kind; the balance command is visible only while the settlement accounts are chosen. That
 * command runs the balance dialog on the directory's own row table, so the dialog's result is
 * already there when the grid row is refreshed.
 */
#include "masterdata/AA_BaseList.h"

#include "app/ui/DialogSetup.h"
#include "app/ui/ItemChoice.h"
#include "app/ui/MessageBoxes.h"
#include "app/ui/ModalRun.h"
#include "app/ui/PartsLetGo.h"
#include "app/ui/StoredRight.h"
#include "data/Rights.h"
#include "data/SessionState.h"
#include "masterdata/AA_ChargeaccountEdit1.h"
#include "masterdata/MasterListWindow.h"
#include "platform/grid/DataGrid.h"
#include "platform/ribbon/ImageLists.h"

#include <QAction>
#include <QMenu>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace arap {

namespace {
// Compared with KindCaption as text, so it must equal that dictionary's caption exactly, or the
// balance command never appears.
const QString AccountKind = QStringLiteral("结算账户");
} // namespace

// kind_ points into the table that DictionaryKinds() hands out and is not owned; it is set first
// because the directory is built from it.
TFrm_AA_BaseList::TFrm_AA_BaseList(QWidget* owner)
    : QDialog(owner), kind_(&DictionaryKinds().front()) {
    SetUpDialog(*this, {.caption = QStringLiteral("系统字典"), .size = QSize(664, 687)});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* splitter = new QSplitter(this);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    kindTree = new QTreeWidget(splitter);
    kindTree->setObjectName(QStringLiteral("TreeView1"));
    ShowTreeNodePictures(*kindTree);
    kindTree->setHeaderHidden(true);
    kindTree->setRootIsDecorated(false);
    kindTree->setIndentation(19);
    for (const DictionaryKindRow& k : DictionaryKinds())
        kindTree->addTopLevelItem(new QTreeWidgetItem({k.KindCaption}));
    entryList = new MasterListWindow(DictionaryListKind(*kind_), splitter);
    // The directory is a part of this dialog and entryList is used until the dialog ends, so
    // closing it must not delete it.
    entryList->setAttribute(Qt::WA_DeleteOnClose, false);
    splitter->addWidget(kindTree);
    splitter->addWidget(entryList);
    splitter->setStretchFactor(1, 1);
    // 145 + 519 makes up the dialog's 664 pixels; the stretch factor gives extra width to the
    // entries.
    splitter->setSizes({145, 519});
    // The commands stand over the kinds and the entries alike.
    layout->addWidget(entryList->takeCommandBar());
    layout->addWidget(splitter, 1);

    QMenu* menu = entryList->rowMenu();
    QAction* exportRows = menu->findChild<QAction*>(QStringLiteral("N8"));
    balanceCommand = new QAction(QStringLiteral("修改账户初始余额"), menu);
    balanceCommand->setObjectName(QStringLiteral("N2"));
    balanceSeparator = new QAction(menu);
    balanceSeparator->setSeparator(true);
    balanceSeparator->setObjectName(QStringLiteral("N1"));
    // Both go in front of "N8", the command first; were "N8" not found, Qt would append them at
    // the end of the menu.
    menu->insertActions(exportRows, {balanceCommand, balanceSeparator});
    balanceCommand->setVisible(false);
    balanceSeparator->setVisible(false);
    connect(balanceCommand, &QAction::triggered, this, &TFrm_AA_BaseList::N2Click);
    // The dictionary listed changes only by a click: the keys move the tree's mark and load
    // nothing, and 刷新, 新增 and 修改 keep to the dictionary clicked last.
    OnItemChosen(
        *kindTree, [this](const QModelIndex&) { TreeView1Click(); }, ChosenBy::MouseAnywhere);
}

void TFrm_AA_BaseList::showEvent(QShowEvent* event) {
    // The directory loads the first dictionary when it shows (before this window's own show
    // event), so the first node is only marked here.
    if (!started_) {
        // Later shows skip this, so the mark stays on the dictionary the operator chose.
        started_ = true;
        kindTree->setCurrentItem(kindTree->topLevelItem(0));
    }
    QDialog::showEvent(event);
}

void TFrm_AA_BaseList::TreeView1Click() {
    const QTreeWidgetItem* node = kindTree->currentItem();
    if (!node)
        return;
    const DictionaryKindRow* chosen = DictionaryKindNamed(node->text(0));
    if (!chosen)
        return;
    // Set before the rest: the visibility test, the new list kind and a later N2Click all read
    // kind_.
    kind_ = chosen;
    const bool account = kind_->KindCaption == AccountKind;
    balanceCommand->setVisible(account);
    balanceSeparator->setVisible(account);
    entryList->setKind(DictionaryListKind(*kind_));
}

void TFrm_AA_BaseList::N2Click() {
    if (kind_->KindCaption != AccountKind)
        return;
    if (!HasStoredRight(this, QString(), AdminOnlyRefusalText()))
        return;
    MemTable& rows = entryList->rows();
    const int row = entryList->grid()->currentRow();
    // The grid may have no current row (-1), and an empty table has no key to read.
    if (rows.rowCount() == 0 || row < 0)
        return;
    TFrm_AA_ChargeaccountEdit1 window(rows.integer(row, kind_->KindKeyField), &rows, row, this);
    RunModal(window);
    // Needed after the dialog because it writes into `rows` directly; after a cancel the row is
    // simply shown again unchanged.
    entryList->grid()->refreshRow(row);
}

int RunDictionaryWindow(QWidget* owner) {
    TFrm_AA_BaseList window(owner);
    RunModal(window);
    return 0;
}

TFrm_AA_BaseList::~TFrm_AA_BaseList() {
    LetGoOfParts(*this);
}

} // namespace arap
