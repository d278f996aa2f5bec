/*
 * Asks for a print style, a file type and a folder, and keeps the answer in `choice_` for whoever
 * opened the dialog. The constructor only builds and wires the widgets; the first show starts the
 * style read, whose result fills the style box and then proposes a folder. Confirming copies the
 * three boxes into `choice_` and closes, while leaving by the exit button writes nothing there. An
 * empty folder box blocks confirming, both while the styles are being read and afterwards.
 */
#include "printing/Clt_FrxExport1.h"
#include "app/ui/BehindWaitBox.h"
#include "app/ui/DialogSetup.h"
#include "app/ui/DropDownRows.h"
#include "app/ui/EnterKeyChain.h"
#include "app/ui/FolderChooser.h"
#include "app/ui/KeyboardFocus.h"
#include "app/ui/WidgetNames.h"
#include "bills/BillFrameModel.h"
#include "data/Globals.h"
#include "printing/ReportOutput.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <utility>

namespace arap {

namespace {

const QString EmptyFolderText = QStringLiteral("导出路径不能为空，请重新选择！");
/// Longest folder path the dialog takes.
constexpr int MaxFolderLength = 500;

} // namespace

// `styleKind` is only stored here; it is used when the first show reads the styles.
TFrm_Clt_FrxExport1::TFrm_Clt_FrxExport1(QWidget* owner, int styleKind)
    : WorkerDialog(owner), StyleKind(styleKind) {
    auto* panel = new QFrame;
    panel->setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(panel);
    grid->setColumnStretch(1, 1);
    styleBox = new QComboBox;
    typeBox = new QComboBox;
    for (QComboBox* box : {styleBox, typeBox}) {
        box->setEditable(false);
        DropDownRows(*box, 50);
    }
    // Items go in by ascending type number, so the row chosen is itself the type index that
    // BitBtn2Click stores. Sorting or filtering this list would break that.
    for (int i = 0; i < ReportFileTypeCount; ++i)
        typeBox->addItem(ReportFileTypeName(i));
    folderEdit = new QLineEdit;
    // Read-only, so the text changes only through ProposeDefaultFolder and the folder button,
    // which both end it with a slash.
    folderEdit->setReadOnly(true);
    folderEdit->setPlaceholderText(QStringLiteral("*导出存放打印图片的路径"));
    folderEdit->setToolTip(folderEdit->placeholderText());
    QAction* pick = folderEdit->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon),
                                          QLineEdit::TrailingPosition);
    pick->setObjectName(QStringLiteral("Edit_OldPathButton"));
    connect(pick, &QAction::triggered, this, &TFrm_Clt_FrxExport1::Edit_OldPathRightButtonClick);
    const std::pair<const char*, QString> labels[] = {{"Label4", QStringLiteral("打印样式：")},
                                                      {"Label1", QStringLiteral("导出类型：")},
                                                      {"Label2", QStringLiteral("导出路径：")}};
    // Paired with `labels` by position: row 0 is the style, row 1 the type, row 2 the folder.
    // Reorder both together.
    QWidget* const fields[] = {styleBox, typeBox, folderEdit};
    for (int row = 0; row < 3; ++row) {
        auto* label = new QLabel(labels[row].second);
        label->setObjectName(QLatin1String(labels[row].first));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        fields[row]->setMinimumHeight(28);
        grid->addWidget(label, row, 0);
        grid->addWidget(fields[row], row, 1);
    }

    confirmButton = new QPushButton(QStringLiteral("确定(&O)"));
    exitButton = new QPushButton(QStringLiteral("退出(&C)"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {confirmButton, exitButton}) {
        // QDialog would otherwise let Enter in a field click an auto-default button; here Enter is
        // left to the chain set up below.
        button->setAutoDefault(false);
        button->setFixedSize(90, 32);
        buttons->addWidget(button);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel, 1);
    layout->addLayout(buttons);
    NameParts({{styleBox, "BoxPrintStyle"},
               {typeBox, "BoxExportStyle"},
               {folderEdit, "Edit_OldPath"},
               {panel, "Panel1"},
               {confirmButton, "BitBtn2"},
               {exitButton, "BitBtn3"}});
    setTabOrder(styleBox, typeBox);
    setTabOrder(typeBox, folderEdit);
    setTabOrder(folderEdit, confirmButton);
    setTabOrder(confirmButton, exitButton);
    ChainEnterKey({styleBox, typeBox, folderEdit, confirmButton});
    connect(confirmButton, &QPushButton::clicked, this, &TFrm_Clt_FrxExport1::BitBtn2Click);
    connect(exitButton, &QPushButton::clicked, this, &QDialog::reject);
    SetUpDialog(*this, {.caption = QStringLiteral("导出打印图片"),
                        .border = DialogBorder::Fixed,
                        .fixedSize = QSize(420, 190)});
}

// Loads the styles on the first show only, so hiding and showing the dialog again keeps what was
// chosen.
void TFrm_Clt_FrxExport1::showEvent(QShowEvent* event) {
    WorkerDialog::showEvent(event);
    if (std::exchange(shown_, true))
        return;
    typeBox->setCurrentIndex(0);
    LoadExportStyles();
}

// Only the confirm button is held; the exit button stays usable during the wait.
void TFrm_Clt_FrxExport1::holdBehindWaitBox(bool on) {
    confirmButton->setEnabled(!on);
}

// Empties both boxes before the read, so no earlier style or folder can be confirmed meanwhile.
// The style kind is copied into the reading closure, which therefore touches no member of the
// dialog.
void TFrm_Clt_FrxExport1::LoadExportStyles() {
    styleBox->clear();
    folderEdit->clear();
    // The styles are read without raising (a failed read is logged and lists none), so the
    // folder is proposed whatever the read found.
    RunBehindWaitBox(
        this, WaitLoadText, WorkerFailureCode, [kind = StyleKind] { return ReadPrintStyles(kind); },
        [this](const QVector<PrintStyleItem>& styles) {
            FillStyleBox(styles);
            ProposeDefaultFolder();
            Q_EMIT stylesLoaded();
        });
}

void TFrm_Clt_FrxExport1::FillStyleBox(const QVector<PrintStyleItem>& styles) {
    styleBox->clear();
    // The style's id travels as item data, so two styles with the same name still give different
    // ids on confirming.
    for (const PrintStyleItem& style : styles)
        styleBox->addItem(style.stylename, style.printcfgid);
    if (styleBox->count() > 0)
        styleBox->setCurrentIndex(0);
}

// With a program folder of /opt/app the text becomes /opt/app/导出打印图片/. The folder is only named
// here, not created.
void TFrm_Clt_FrxExport1::ProposeDefaultFolder() {
    folderEdit->setText(QDir(ProgramFolder).filePath(QStringLiteral("导出打印图片")) +
                        QLatin1Char('/'));
    folderEdit->setFocus();
    // Moves the cursor to the end without selecting, so the last part of a long path is in view.
    folderEdit->end(false);
}

// A refused answer, empty or too long, returns before the text is set, so the folder shown earlier
// stays.
void TFrm_Clt_FrxExport1::Edit_OldPathRightButtonClick() {
    const QString folder =
        ChooseFolder(this, QStringLiteral("请选择导出路径："), folderEdit->text());
    // The keys go back to the box the refusal names, not wherever the dialog left them.
    if (folder.isEmpty())
        return ShowRefusalAt(this, EmptyFolderText, folderEdit);
    // Measured before the slash is added: 500 characters pass, 501 are refused.
    if (folder.size() > MaxFolderLength)
        return ShowRefusalAt(this, QStringLiteral("导出路径太长，请重新选择！"), folderEdit);
    folderEdit->setText(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
    folderEdit->setFocus();
    folderEdit->end(false);
}

void TFrm_Clt_FrxExport1::BitBtn2Click() {
    if (busy())
        return;
    if (folderEdit->text().isEmpty())
        return ShowRefusalAt(this, EmptyFolderText, folderEdit);
    // With no style listed `choice_` is left untouched and the dialog still closes, so `confirmed`
    // is what tells a real choice from none.
    if (styleBox->count() > 0 && typeBox->count() > 0) {
        choice_.printcfgid = styleBox->currentData().toInt();
        choice_.typeIndex = typeBox->currentIndex();
        choice_.folder = folderEdit->text();
        choice_.confirmed = true;
    }
    close();
}

} // namespace arap
