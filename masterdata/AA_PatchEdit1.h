#pragma once
#include "platform/memtable/MemTable.h"

#include <QDialog>
#include <QString>
#include <QVector>

class QComboBox;
class QLabel;
class QPushButton;

namespace arap {

/// One value on offer in the batch-update chooser.
struct PatchChoice {
    QString text;
    int value = 0;
    bool operator==(const PatchChoice&) const = default;
};

/// What the chooser offers in a mode: the prompt, the entries, the entry selected at start, and
/// for a dictionary mode the table, key column and the column of the opener's table that takes
/// the chosen text. Flag modes: -13 supplier flag, -12 customer flag, -11 partner disuse, -10
/// product disuse; mode 2 the product unit (entries loaded from `aa_unit`).
struct PatchMode {
    QString label;
    QVector<PatchChoice> choices; ///< the fixed entries of a flag mode
    int selected = -1;
    QString choiceTable;
    QString choiceKeyColumn;
    QString targetNameColumn;
};
PatchMode PatchModeOf(int mode);

/// The entries of a loaded list: an empty entry (value 0), then one per row ("name", key).
QVector<PatchChoice> PatchChoicesFrom(const MemTable& rows, const QString& keyColumn);

/// "批量更新": the modal chooser of the one value a batch update of the partner or product list
/// writes. The opener sets ChooserMode, shows it modally and, when Confirmed is 1, reads
/// ChosenValue, TargetNameColumn and ChosenText. It writes no stored data.
class TFrm_AA_PatchEdit1 : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_AA_PatchEdit1(QWidget* owner = nullptr);
    ~TFrm_AA_PatchEdit1() override;

    int Confirmed = 0;
    int ChooserMode = 0;
    int ChosenValue = 0;
    QString ChoiceTable;
    QString ChoiceKeyColumn;
    QString ChoiceFilter;
    QString TargetNameColumn;
    QString ChosenText;

    /// Reads the enabled entries of ChoiceTable on a worker, behind the wait box, and hands them
    /// to FillChoices. GUI thread; returns at once.
    void LoadChoices();
    /// Puts the entries read into the box, the empty entry first and selected.
    void FillChoices();
    /// Records the selected entry and closes; with nothing selected the window stays open.
    void BitBtn2Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    /// The caption of the value chosen; objectName "Label4"
    QLabel* choiceCaption = nullptr;
    /// The values to choose from; objectName "BoxGoodsFlag"
    QComboBox* choiceBox = nullptr;
    /// "确定(&O)"; objectName "BitBtn2"
    QPushButton* confirmButton = nullptr;
    /// "退出(&C)"; objectName "BitBtn3"
    QPushButton* exitButton = nullptr;

    void fill(const QVector<PatchChoice>& choices, int selected);

    MemTable FDM_Master1;
    bool prepared_ = false;
};

} // namespace arap
