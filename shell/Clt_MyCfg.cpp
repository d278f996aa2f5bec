/*
 * Shows the operator's settings and saves them on a worker. The first show fills the boxes from
 * the session state and config.ini; the event filter corrects the minutes when the focus moves to
 * another control. StartSave copies the boxes into one set of values that both the worker and the
 * finish handler hold, so the session later receives exactly what was sent to the save. The
 * session changes only after a save that returned an empty message, so leaving by the exit button
 * has nothing to undo.
 */
#include "shell/Clt_MyCfg.h"

#include "app/ui/BehindWaitBox.h"
#include "app/ui/DialogSetup.h"
#include "app/ui/KeyboardFocus.h"
#include "app/ui/MessageBoxes.h"
#include "app/ui/WidgetNames.h"
#include "data/Globals.h"
#include "data/SessionState.h"
#include "shell/Clt_MyCfgModel.h"
#include "shell/OtherSettings.h"
#include "platform/ribbon/ImageLists.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <optional>
#include <utility>

namespace arap {

TFrm_Clt_MyCfg::TFrm_Clt_MyCfg(QWidget* owner)
    : WorkerDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    SetUpDialog(*this, {.caption = QStringLiteral("我的设置"),
                        .border = DialogBorder::Fixed,
                        .fixedSize = {352, 243}});
    auto* outer = new QHBoxLayout(this);
    auto* panel = new QFrame;
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    panel->setFixedWidth(234);
    auto* column = new QVBoxLayout(panel);
    auto* caption = new QLabel(QStringLiteral("离开锁定时间："));
    idleMinutes = new QLineEdit;
    idleMinutes->setFixedWidth(210);
    // Without the filter the minutes would not be corrected when the focus leaves the box.
    idleMinutes->installEventFilter(this);
    printPreview = new QCheckBox(QStringLiteral("打印单据前先预览"));
    printAfterSave = new QCheckBox(QStringLiteral("保存单据后直接打印预览"));
    rightMenu = new QCheckBox(QStringLiteral("将软件加入右键菜单"));
    column->addWidget(caption);
    column->addWidget(idleMinutes);
    column->addSpacing(8);
    column->addWidget(printPreview);
    column->addWidget(printAfterSave);
    column->addWidget(rightMenu);
    column->addStretch(1);
    outer->addWidget(panel);

    auto* buttons = new QVBoxLayout;
    saveButton = new QPushButton(QStringLiteral("保存(&S)"));
    ShowListImage(*saveButton, ImageList::SpeedButtons, 9);
    exitButton = new QPushButton(QStringLiteral("退出(&C)"));
    ShowListImage(*exitButton, ImageList::SpeedButtons, 4);
    for (QPushButton* b : {saveButton, exitButton}) {
        b->setFixedSize(90, 36);
        // Buttons in a QDialog are auto-default unless told otherwise, and Enter in the minutes
        // box would then press one of them besides emitting returnPressed.
        b->setAutoDefault(false);
    }
    buttons->addStretch(1);
    buttons->addWidget(saveButton);
    buttons->addWidget(exitButton);
    outer->addLayout(buttons);

    setTabOrder(idleMinutes, printPreview);
    setTabOrder(printPreview, printAfterSave);
    setTabOrder(printAfterSave, rightMenu);
    setTabOrder(rightMenu, saveButton);
    setTabOrder(saveButton, exitButton);
    connect(idleMinutes, &QLineEdit::returnPressed, this, [this] { StartSave(); });
    connect(saveButton, &QPushButton::clicked, this, [this] { StartSave(); });
    connect(exitButton, &QPushButton::clicked, this, [this] { close(); });
    NameParts({{caption, "Label4"},
               {idleMinutes, "Edit1"},
               {printPreview, "CheckBox1"},
               {printAfterSave, "CheckBox2"},
               {rightMenu, "CB_RightMemu"},
               {saveButton, "BitBtn1"},
               {exitButton, "BitBtn2"},
               {panel, "Panel1"}});
}

void TFrm_Clt_MyCfg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // exchange returns the old value: false on the first show, true on later ones.
    if (!std::exchange(shown_, true))
        FormShow();
}

bool TFrm_Clt_MyCfg::eventFilter(QObject* watched, QEvent* event) {
    // Only a move to another control of the window leaves the box: another window coming to
    // the front (a message, another program) or a menu leaves the text as typed.
    if (watched == idleMinutes && LeavesForAnotherControl(*event))
        Edit1Exit();
    // The event still goes on after a correction, so the box handles its loss of focus as usual.
    return QDialog::eventFilter(watched, event);
}

void TFrm_Clt_MyCfg::FormShow() {
    const SessionState& s = Session();
    idleMinutes->setText(QString::number(s.IdleMinutes));
    printPreview->setChecked(s.PrintPreview);
    printAfterSave->setChecked(s.PrintAfterSave);
    // Unlike the three values above, this one is not kept in the session, so it is read from the
    // file.
    rightMenu->setChecked(
        ReadOtherSwitch(ProgramFolder + QStringLiteral("/config.ini"), RightMenuKey));
    FocusMinutes();
}

void TFrm_Clt_MyCfg::Edit1Exit() {
    const QString corrected = CorrectIdleMinutesText(idleMinutes->text());
    // Writes only a real change, since setText moves the caret and clears the undo history. "15"
    // is left alone; "abc" and "-5" become "0".
    if (corrected != idleMinutes->text())
        idleMinutes->setText(corrected);
}

void TFrm_Clt_MyCfg::FocusMinutes() {
    FocusForTyping(idleMinutes);
}

void TFrm_Clt_MyCfg::StartSave() {
    // Enter and the save button both lead here, so a second press during a save is dropped.
    if (busy())
        return;
    // Enter saves from inside the box, before leaving it corrects the minutes: a text that is no
    // whole number then saves nothing and says nothing, and a number below 0 is stored as typed.
    bool minutesRead = false;
    MyCfgValues values;
    // toInt gives 0 for unreadable text as well; minutesRead tells that apart from a typed "0".
    values.idleMinutes = idleMinutes->text().toInt(&minutesRead);
    values.printPreview = printPreview->isChecked();
    values.printAfterSave = printAfterSave->isChecked();
    values.rightMenu = rightMenu->isChecked();
    // The operator key and both paths are read while the lambda is built, on the GUI thread; the
    // worker uses its copies.
    RunBehindWaitBox(
        this, WaitSaveText, WorkerFailureCode,
        [values, minutesRead, operatorId = Session().OperatorId,
         config = ProgramFolder + QStringLiteral("/config.ini"),
         executable = QCoreApplication::applicationFilePath()]() -> std::optional<QString> {
            // Three answers are possible: no value means nothing was saved, an empty text means
            // success, and any other text is a message to show.
            if (!minutesRead)
                return std::nullopt;
            return SaveMyCfg(operatorId, values, config, executable);
        },
        [this, values](const std::optional<QString>& result) {
            FocusMinutes();
            if (!result)
                return;
            if (!result->isEmpty()) {
                ShowMessage(this, *result);
                // The message box took the focus, so it is set again after the box closes.
                FocusMinutes();
                return;
            }
            // rightMenu is left out because the session holds no copy of it.
            SessionState& s = EditSession();
            s.IdleMinutes = values.idleMinutes;
            s.PrintPreview = values.printPreview;
            s.PrintAfterSave = values.printAfterSave;
            accept();
        });
}

} // namespace arap
