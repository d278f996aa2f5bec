#include "shell/Clt_UserChangePWD.h"

#include "app/ui/BehindWaitBox.h"
#include "app/ui/DialogSetup.h"
#include "app/ui/EnterKeyChain.h"
#include "app/ui/LinkLabel.h"
#include "app/ui/MessageBoxes.h"
#include "app/ui/PasswordEdit.h"
#include "app/ui/WaitBox.h"
#include "app/ui/WidgetNames.h"
#include "data/Globals.h"
#include "data/SessionState.h"
#include "platform/ribbon/ImageLists.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

namespace arap {

TFrm_Clt_UserChangePWD::TFrm_Clt_UserChangePWD(QWidget* owner)
    : WorkerDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    SetUpDialog(*this, {.caption = QStringLiteral("更改登录密码"),
                        .border = DialogBorder::Fixed,
                        .fixedSize = {352, 301}});

    auto* outer = new QHBoxLayout(this);
    auto* Panel1 = new QFrame;
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);
    auto* grid = new QGridLayout(Panel1);
    grid->setVerticalSpacing(6);
    const auto addRow = [grid](int row, const QString& caption, QLineEdit*& edit) {
        auto* label = new QLabel(caption);
        edit = new QLineEdit;
        grid->addWidget(label, row * 2, 0);
        grid->addWidget(edit, row * 2 + 1, 0);
        return label;
    };
    addRow(0, QStringLiteral("操作员："), operatorBox)
        ->setStyleSheet(QStringLiteral("color: grey;"));
    operatorBox->setReadOnly(true);
    operatorBox->setMaxLength(50);
    addRow(1, QStringLiteral("旧密码："), oldPassword);
    addRow(2, QStringLiteral("新密码："), newPassword);
    addRow(3, QStringLiteral("重复新密码："), repeatedPassword);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(12);
    for (QLineEdit* e : {oldPassword, newPassword, repeatedPassword}) {
        MakePasswordEdit(e, LoginPasswordLength);
        e->setFont(tahoma);
    }
    grid->setRowStretch(8, 1);
    outer->addWidget(Panel1, 1);

    auto* buttons = new QVBoxLayout;
    resetButton = new QToolButton;
    resetButton->setText(QStringLiteral("重置密码为空"));
    resetButton->setAutoRaise(true);
    // A flat command beside the boxes: the keys stay where the operator typed.
    resetButton->setFocusPolicy(Qt::NoFocus);
    resetButton->setStyleSheet(LinkCommandStyle());
    saveButton = new QPushButton(QStringLiteral("保存(&S)"));
    ShowListImage(*saveButton, ImageList::SpeedButtons, 9);
    exitButton = new QPushButton(QStringLiteral("退出(&C)"));
    ShowListImage(*exitButton, ImageList::SpeedButtons, 4);
    for (QPushButton* b : {saveButton, exitButton})
        b->setMinimumSize(90, 36);
    buttons->addWidget(resetButton);
    buttons->addStretch(1);
    buttons->addWidget(saveButton);
    buttons->addWidget(exitButton);
    outer->addLayout(buttons);

    setTabOrder(operatorBox, oldPassword);
    setTabOrder(oldPassword, newPassword);
    setTabOrder(newPassword, repeatedPassword);
    setTabOrder(repeatedPassword, saveButton);
    setTabOrder(saveButton, exitButton);
    // Enter walks through the boxes; only a second Enter on the focused button saves.
    ChainEnterKey({operatorBox, oldPassword, newPassword, repeatedPassword, saveButton});
    connect(saveButton, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(exitButton, &QPushButton::clicked, this, [this] { close(); });
    connect(resetButton, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    NameParts({{operatorBox, "ComboBox1"},
               {oldPassword, "MaskEdit1"},
               {newPassword, "MaskEdit2"},
               {repeatedPassword, "MaskEdit3"},
               {resetButton, "SpeedButton1"},
               {saveButton, "BitBtn1"},
               {exitButton, "BitBtn2"}});
}

void TFrm_Clt_UserChangePWD::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (std::exchange(shown_, true))
        return;
    operatorBox->setText(Session().OperatorName);
    oldPassword->setFocus();
}

void TFrm_Clt_UserChangePWD::BitBtn1Click() {
    if (busy())
        return;
    const auto refuse = [this](const QString& text) {
        ShowMessage(this, text);
        newPassword->setFocus();
    };
    if (newPassword->text() != repeatedPassword->text())
        return refuse(QStringLiteral("两次新密码不一致，请重新输入！"));
    if (newPassword->text().size() > LoginPasswordLength)
        return refuse(QStringLiteral("新密码内容太长，请重新输入！"));
    SaveMode = PasswordSaveMode::Change;
    StartSaveWorker();
}

void TFrm_Clt_UserChangePWD::SpeedButton1Click() {
    if (busy())
        return;
    if (!AskQuestion(this, QStringLiteral("是否确定重置登录密码为空？")))
        return;
    SaveMode = PasswordSaveMode::Reset;
    StartSaveWorker();
}

void TFrm_Clt_UserChangePWD::StartSaveWorker() {
    RunBehindWaitBox(
        this, WaitSaveText, WorkerFailureCode,
        [mode = SaveMode, typedOld = oldPassword->text(), typedNew = newPassword->text(),
         operatorId = Session().OperatorId] {
            return SavePassword(mode, typedOld, typedNew, operatorId);
        },
        [this](const QString& result) {
            if (!result.isEmpty())
                ShowMessage(this, result);
            else
                accept();
        });
}

} // namespace arap
