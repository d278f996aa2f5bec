#include "shell/Clt_UserChangePWD.h"

#include "app/Globals.h"
#include "app/SessionState.h"
#include "app/Worker.h"
#include "app/ui/EnterKeyChain.h"
#include "app/ui/PasswordEdit.h"
#include "app/ui/WaitBox.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace arap {

namespace {
constexpr int kMaxPasswordLength = 50;
}

TFrm_Clt_UserChangePWD::TFrm_Clt_UserChangePWD(QWidget* owner)
    : WorkerDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setWindowTitle(QStringLiteral("更改登录密码"));
    setFixedSize(352, 301);
    QFont f = font();
    f.setPixelSize(12);
    setFont(f);

    auto* outer = new QHBoxLayout(this);
    auto* Panel1 = new QFrame;
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);
    auto* grid = new QGridLayout(Panel1);
    grid->setVerticalSpacing(6);
    const auto addRow = [grid](int row, const QString& caption, QLineEdit*& edit) {
        auto* label = new QLabel(caption);
        edit = new QLineEdit;
        edit->setMaxLength(kMaxPasswordLength);
        grid->addWidget(label, row * 2, 0);
        grid->addWidget(edit, row * 2 + 1, 0);
        return label;
    };
    addRow(0, QStringLiteral("操作员："), ComboBox1)->setStyleSheet(QStringLiteral("color: grey;"));
    ComboBox1->setReadOnly(true);
    addRow(1, QStringLiteral("旧密码："), MaskEdit1);
    addRow(2, QStringLiteral("新密码："), MaskEdit2);
    addRow(3, QStringLiteral("重复新密码："), MaskEdit3);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(12);
    for (QLineEdit* e : {MaskEdit1, MaskEdit2, MaskEdit3}) {
        MakePasswordEdit(e);
        e->setFont(tahoma);
    }
    grid->setRowStretch(8, 1);
    outer->addWidget(Panel1, 1);

    auto* buttons = new QVBoxLayout;
    SpeedButton1 = new QToolButton;
    SpeedButton1->setText(QStringLiteral("重置密码为空"));
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    SpeedButton1->setStyleSheet(QStringLiteral("color: blue;"));
    BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogSaveButton),
                              QStringLiteral("保存(&S)"));
    BitBtn2 = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton),
                              QStringLiteral("退出(&C)"));
    for (QPushButton* b : {BitBtn1, BitBtn2})
        b->setMinimumSize(90, 36);
    buttons->addWidget(SpeedButton1);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    outer->addLayout(buttons);

    setTabOrder(ComboBox1, MaskEdit1);
    setTabOrder(MaskEdit1, MaskEdit2);
    setTabOrder(MaskEdit2, MaskEdit3);
    setTabOrder(MaskEdit3, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
    // Enter walks through the boxes; only a second Enter on the focused button saves.
    ChainEnterKey({ComboBox1, MaskEdit1, MaskEdit2, MaskEdit3, BitBtn1});
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { close(); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
}

void TFrm_Clt_UserChangePWD::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    ComboBox1->setText(Session().OperatorName);
    MaskEdit1->setFocus();
}

void TFrm_Clt_UserChangePWD::BitBtn1Click() {
    if (busy())
        return;
    const auto refuse = [this](const QString& text) {
        QMessageBox::information(this, QStringLiteral("提示"), text);
        MaskEdit2->setFocus();
    };
    if (MaskEdit2->text() != MaskEdit3->text())
        return refuse(QStringLiteral("两次新密码不一致，请重新输入！"));
    if (MaskEdit2->text().size() > kMaxPasswordLength)
        return refuse(QStringLiteral("新密码内容太长，请重新输入！"));
    SaveMode = PasswordSaveMode::Change;
    StartSaveWorker();
}

void TFrm_Clt_UserChangePWD::SpeedButton1Click() {
    if (busy())
        return;
    if (QMessageBox::question(this, QStringLiteral("询问"),
                              QStringLiteral("是否确定重置登录密码为空？"),
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    SaveMode = PasswordSaveMode::Reset;
    StartSaveWorker();
}

void TFrm_Clt_UserChangePWD::StartSaveWorker() {
    beginWork();
    StartWorker([self = QPointer<TFrm_Clt_UserChangePWD>(this)] {
        PasswordSaveMode mode = PasswordSaveMode::Change;
        QString oldPassword, newPassword;
        int operatorId = 0;
        if (!RunOnMainThread(self, [&] {
                ShowWaitOverlay(self, true, WaitSaveText);
                mode = self->SaveMode;
                oldPassword = self->MaskEdit1->text();
                newPassword = self->MaskEdit2->text();
                operatorId = Session().OperatorId;
            }))
            return;
        const QString result = SavePassword(mode, oldPassword, newPassword, operatorId);
        RunOnMainThread(self, [&] {
            ShowWaitOverlay(self, false, QString());
            self->endWork();
            if (!result.isEmpty())
                QMessageBox::information(self, QStringLiteral("提示"), result);
            else
                self->accept();
        });
    });
}

} // namespace arap
