/*
 * Builds the editor window for one print style and runs its load and its save. The first show
 * fills in what is already known, then a worker reads the row and the kind's highest number, and
 * FillEditorFields puts them into the controls. BitBtn2Click does the early checks and
 * CheckAndStartSave hands a copy of the input to a second worker. FDM_Edit1 links the two runs:
 * the load fills it, the save works on a copy, and it is replaced only when the save has gone
 * through. The opener's list is reached by pointer, so it must outlive the window.
 */
#include "printing/PR_PrintCfgEdit1.h"

#include "app/ui/BehindWaitBox.h"
#include "app/ui/DialogSetup.h"
#include "app/ui/EnterKeyChain.h"
#include "app/ui/MessageBoxes.h"
#include "app/ui/StoredRight.h"
#include "app/ui/WidgetNames.h"
#include "data/Globals.h"
#include "data/Rights.h"
#include "masterdata/MasterRecordModel.h"
#include "printing/PR_PrintCfgEdit1Model.h"
#include "printing/PR_PrintCfgListModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace arap {

namespace {

/// Catch site of a save whose worker failed.
const QString SaveFailureCode = QStringLiteral("PR_PrintCfgEdit1_10002");

// QLineEdit applies the limit of 50 characters to setText as well as to typing, so a name proposed
// from a long file name is cut to fit.
QLineEdit* textEdit(QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setMaxLength(50);
    return edit;
}

// Grey marks the two rows the operator cannot change here, the kind and the file name.
QLabel* greyLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color: grey;"));
    return label;
}

} // namespace

// Only builds and wires the controls. Nothing is read from the database until showEvent, because
// the wait box needs a visible window behind it.
TFrm_PR_PrintCfgEdit1::TFrm_PR_PrintCfgEdit1(const PrintStyleEditRequest& request, QWidget* owner)
    : WorkerDialog(owner), request_(request), ImportFile(request.ImportFile),
      EditFlag(request.EditFlag), StyleKind(request.StyleKind) {
    SetUpDialog(*this, {.caption = QStringLiteral("打印资料"),
                        .border = DialogBorder::Fixed,
                        .fixedSize = QSize(420, 250)});
    auto* outer = new QVBoxLayout(this);
    auto* panel = new QFrame(this);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* grid = new QGridLayout(panel);
    auto* kindLabel = greyLabel(QStringLiteral("样式类型："), panel);
    auto* nameLabel = new QLabel(QStringLiteral("样式名称："), panel);
    auto* headerLabel = new QLabel(QStringLiteral("自定义抬头："), panel);
    auto* remarkLabel = new QLabel(QStringLiteral("说明："), panel);
    auto* fileLabel = greyLabel(QStringLiteral("打印文件名称："), panel);
    styleKindBox = new QComboBox(panel);
    styleName = textEdit(panel);
    customHeader = textEdit(panel);
    description = textEdit(panel);
    printFile = textEdit(panel);
    printFile->setReadOnly(true);
    printFile->setStyleSheet(QStringLiteral("color: grey;"));
    defaultStyle = new QCheckBox(QStringLiteral("默认样式"), panel);
    // The place in this list is the grid row: the kind lands in row 0 and the file name in row 4,
    // so the tick box added after the loop takes row 5.
    const QList<std::pair<QLabel*, QWidget*>> rows = {{kindLabel, styleKindBox},
                                                      {nameLabel, styleName},
                                                      {headerLabel, customHeader},
                                                      {remarkLabel, description},
                                                      {fileLabel, printFile}};
    for (int r = 0; r < rows.size(); ++r) {
        grid->addWidget(rows[r].first, r, 0, Qt::AlignRight);
        grid->addWidget(rows[r].second, r, 1);
    }
    grid->addWidget(defaultStyle, int(rows.size()), 1);
    outer->addWidget(panel, 1);

    auto* buttons = new QHBoxLayout;
    saveButton = new QPushButton(QStringLiteral("保存(&S)"), this);
    closeButton = new QPushButton(QStringLiteral("退出(&C)"), this);
    buttons->addStretch(1);
    for (QPushButton* b : {saveButton, closeButton}) {
        // In a QDialog, Enter presses an auto-default button. Turning that off leaves the key to
        // the chain set up below.
        b->setAutoDefault(false);
        b->setFixedSize(90, 30);
        buttons->addWidget(b);
    }
    outer->addLayout(buttons);
    NameParts({{panel, "Panel1"},
               {kindLabel, "Label4"},
               {nameLabel, "Label3"},
               {headerLabel, "Label5"},
               {remarkLabel, "Label2"},
               {fileLabel, "Label1"},
               {styleKindBox, "ComboBox1"},
               {styleName, "Edit1"},
               {customHeader, "Edit2"},
               {description, "Edit4"},
               {printFile, "Edit3"},
               {defaultStyle, "CheckBox1"},
               {saveButton, "BitBtn2"},
               {closeButton, "BitBtn3"}});
    ChainEnterKey({styleKindBox, styleName, customHeader, description, printFile, saveButton});
    connect(saveButton, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(closeButton, &QPushButton::clicked, this, [this] { reject(); });
    // Five rows of boxes and the tick need a little more than the designed height.
    GrowToLayout(*this);
}

// Qt sends a show event again when a minimised window is restored, so started_ lets only the first
// one fill the controls. Without it a restore would add the kinds twice and overwrite what was
// typed.
void TFrm_PR_PrintCfgEdit1::showEvent(QShowEvent* event) {
    WorkerDialog::showEvent(event);
    if (started_)
        return;
    started_ = true;
    for (int kind = 0; kind < StyleKindCount; ++kind)
        styleKindBox->addItem(StyleKindName(kind), kind);
    // An edit takes its key from the opener's list. Without a list, or with a row outside it, the
    // key stays 0, as it does for a new style.
    const MemTable* list = request_.listRows;
    if (EditFlag != 0 && list && request_.listRow >= 0 && request_.listRow < list->rowCount())
        PrintCfgId = list->integer(request_.listRow, QStringLiteral("printcfgid"));
    // A new style's header starts as the name of its bill kind.
    customHeader->setText(StyleKindName(StyleKind));
    if (!ImportFile.isEmpty())
        styleName->setText(ImportedStyleName(ImportFile));
    // The kinds were added in number order, so kind 2 is also index 2. A kind out of range gives
    // -1, which leaves the box without a selection.
    styleKindBox->setCurrentIndex(StyleKind >= 0 && StyleKind < StyleKindCount ? StyleKind : -1);
    styleKindBox->setEnabled(false);

    // The number is read when the editor opens and taken by the insert later, as stored.
    RunBehindWaitBox(
        this, WaitLoadText, WorkerFailureCode,
        [key = PrintCfgId, kind = StyleKind] {
            // Both reads run in either mode: an edit ignores the number, and a new style ignores
            // the row found for key 0. Key and kind are captured by value, so the worker touches
            // no member of the window.
            return std::make_pair(LoadPrintStyleRow(key), HighestCurNo(kind));
        },
        [this](const std::pair<MemTable, int>& loaded) {
            // The row must be in place first, since FillEditorFields reads it from the member.
            FDM_Edit1 = loaded.first;
            FillEditorFields(EditFlag, loaded.second);
            FocusStyleName();
        });
}

// Blocks saving only while a worker runs; the exit button is not touched here.
void TFrm_PR_PrintCfgEdit1::holdBehindWaitBox(bool on) {
    saveButton->setEnabled(!on);
}

// An edit whose row came back empty leaves the controls as showEvent set them.
void TFrm_PR_PrintCfgEdit1::FillEditorFields(int mode, int highestCurNo) {
    if (mode != 0) {
        if (FDM_Edit1.rowCount() == 0)
            return;
        const auto text = [this](const char* field) {
            return FDM_Edit1.text(0, QLatin1String(field));
        };
        // The box shows the kind name stored in the row; findText gives -1 for a name that is not
        // listed, which clears the selection. The save still goes by StyleKind, not by this box.
        styleKindBox->setCurrentIndex(styleKindBox->findText(text("DefaultName")));
        styleName->setText(text("stylename"));
        customHeader->setText(text("MydefineName"));
        printFile->setText(text("PrintFile"));
        description->setText(text("remark"));
        // A yes is stored as -1, so the test is for any value other than zero, and null counts as
        // no.
        const QVariant flag = FDM_Edit1.value(0, QStringLiteral("defaultstyle"));
        defaultStyle->setChecked(!flag.isNull() && flag.toLongLong() != 0);
        return;
    }
    // With 7 as the highest number the new style gets 8; a kind without styles reports 0 and
    // starts at 1. The number goes into the template's file name as well as into the row.
    CurNo = highestCurNo + 1;
    const QString name = NewPrintFileName(StyleKind, CurNo);
    if (!name.isEmpty())
        NewPrintFile = name;
    printFile->setText(NewPrintFile);
}

void TFrm_PR_PrintCfgEdit1::FocusStyleName() {
    styleName->setFocus();
    styleName->setCursorPosition(int(styleName->text().size()));
}

void TFrm_PR_PrintCfgEdit1::BitBtn2Click() {
    // The button is disabled during a run, but this method is public, so a direct call must not
    // start a second save either.
    if (busy())
        return;
    // The right as stored now, not as it was when the editor opened: an administrator may have
    // taken it away meanwhile, in this program or another.
    const bool adding = EditFlag == 0;
    if (!HasStoredRight(this, adding ? PrintStyleAddRight : PrintStyleEditRight,
                        RightRefusalText(PrintStyleModule,
                                         adding ? RightOperation::Add : RightOperation::Edit)))
        return;
    if (EditFlag == 0) {
        // An edit skips this block and leaves TemplateFile empty, as updateStyle never uses it.
        TemplateFile = NewStyleTemplate(ProgramFolder, StyleKind, ImportFile);
        const QString refusal = CheckStyleTemplate(TemplateFile);
        if (!refusal.isEmpty()) {
            ShowMessage(this, refusal);
            return;
        }
    }
    CheckAndStartSave();
}

void TFrm_PR_PrintCfgEdit1::CheckAndStartSave() {
    if (styleName->text().isEmpty()) {
        ShowMessage(this, QStringLiteral("样式名称不能为空，请重新输入！"));
        styleName->setFocus();
        return;
    }
    // Widgets may be read only on the GUI thread, so the input is copied out before the worker
    // starts.
    PrintStyleSave save;
    save.EditFlag = EditFlag;
    save.PrintCfgId = PrintCfgId;
    save.StyleKind = StyleKind;
    save.CurNo = CurNo;
    save.PrintFile = printFile->text();
    save.TemplateFile = TemplateFile;
    save.programFolder = ProgramFolder;
    save.values = {styleName->text(), customHeader->text(), description->text(),
                   defaultStyle->isChecked()};
    RunBehindWaitBox(
        this, WaitSaveText, SaveFailureCode,
        [save, row = FDM_Edit1]() mutable {
            // The save may rewrite the row, so it gets the lambda's own copy, which is why the
            // lambda is mutable. After a refusal FDM_Edit1 is still the row as first read, and the
            // next try is compared with that same version.
            const QString result = SavePrintStyleRow(save, row);
            return std::make_pair(result, row);
        },
        [this](const std::pair<QString, MemTable>& outcome) {
            // "no" means that nothing had changed; it closes the window like a success. Other
            // non-empty results are shown as the message, with the caret back in the name.
            if (!outcome.first.isEmpty() && outcome.first != QLatin1String("no")) {
                ShowMessage(this, outcome.first);
                FocusStyleName();
                return;
            }
            FDM_Edit1 = outcome.second;
            PutRowIntoList();
            accept();
        });
}

// Row -1 makes WriteBack append the row of a new style; an edit passes the row it was opened for.
// An opener that gave no list gets nothing written.
void TFrm_PR_PrintCfgEdit1::PutRowIntoList() {
    if (request_.listRows)
        MasterRecordModel::WriteBack(FDM_Edit1, *request_.listRows,
                                     EditFlag != 0 ? request_.listRow : -1);
}

} // namespace arap
