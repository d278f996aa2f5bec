#pragma once
#include "app/ui/WorkerDialog.h"
#include "printing/PrintPictures.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace arap {

struct PrintStyleItem;

/// "导出打印图片": the modal dialog in which the operator picks the print style, the file type and
/// the folder of a print-image export. It writes no file and makes no folder; the opener reads
/// `choice()` after the modal run and exports only when it is confirmed.
class TFrm_Clt_FrxExport1 : public WorkerDialog {
    Q_OBJECT
public:
    /// `styleKind` is the `pr_printcfg.flag` of the styles listed: 0 应收单, 1 应付单, 2 收款单,
    /// 3 付款单.
    TFrm_Clt_FrxExport1(QWidget* owner, int styleKind);

    /// The choice; `confirmed` only after a successful 确定.
    const PictureExportChoice& choice() const { return choice_; }

    /// 确定(&O): refuses an empty folder, takes the choice when both lists hold items, closes.
    void BitBtn2Click();
    /// The folder button: picks the export folder.
    void Edit_OldPathRightButtonClick();

Q_SIGNALS:
    /// The style list has been read (or failed to read) and the default folder proposed.
    void stylesLoaded();

protected:
    void showEvent(QShowEvent* event) override;
    void holdBehindWaitBox(bool on) override;

private:
    /// The first show has filled the window: a later one (restored from the task bar) keeps
    /// what it holds.
    bool shown_ = false;
    /// Reads the kind's styles on a worker behind the dialog's wait box.
    void LoadExportStyles();
    /// Lists the styles, default first, and selects the first.
    void FillStyleBox(const QVector<PrintStyleItem>& styles);
    /// Proposes "<program folder>/导出打印图片/" with the caret at its end.
    void ProposeDefaultFolder();

    const int StyleKind;
    PictureExportChoice choice_;
    /// The kind's styles, each carrying its `printcfgid`; objectName "BoxPrintStyle"
    QComboBox* styleBox = nullptr;
    /// The eight file types; objectName "BoxExportStyle"
    QComboBox* typeBox = nullptr;
    /// The export folder, read only; objectName "Edit_OldPath"
    QLineEdit* folderEdit = nullptr;
    /// "确定(&O)"; objectName "BitBtn2"
    QPushButton* confirmButton = nullptr;
    /// "退出(&C)"; objectName "BitBtn3"
    QPushButton* exitButton = nullptr;
};

} // namespace arap
