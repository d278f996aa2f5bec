#include "shell/Clt_UserInfo.h"

#include "app/Globals.h"
#include "app/SessionState.h"
#include "app/Worker.h"
#include "app/ui/EnterKeyChain.h"
#include "app/ui/WaitBox.h"
#include "data/CompanyInfo.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace arap {

TFrm_Clt_UserInfo::TFrm_Clt_UserInfo(QWidget* owner)
    : WorkerDialog(Session().CompanyWindowFirstShow ? nullptr : owner,
                   Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                       Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setWindowTitle(QStringLiteral("公司信息"));
    setFixedSize(654, 421);
    QFont f = font();
    f.setPixelSize(12);
    setFont(f);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(10);
    const auto addField = [grid](const QString& caption, int row, int column, int span,
                                 int maxLength) {
        auto* label = new QLabel(caption);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setMinimumWidth(80);
        auto* edit = new QLineEdit;
        edit->setMaxLength(maxLength);
        grid->addWidget(label, row, column);
        grid->addWidget(edit, row, column + 1, 1, span);
        return std::pair{label, edit};
    };
    auto [nameLabel, name] = addField(QStringLiteral("公司名称："), 0, 0, 3, 200);
    Edit3 = name;
    const QString red = QStringLiteral("color: red; font-weight: bold;");
    nameLabel->setStyleSheet(red);
    Edit3->setStyleSheet(red);
    Edit1 = addField(QStringLiteral("联系人："), 1, 0, 1, 50).second;
    Edit2 = addField(QStringLiteral("联系电话："), 1, 2, 1, 100).second;
    Edit4 = addField(QStringLiteral("传真："), 2, 0, 1, 50).second;
    Edit5 = addField(QStringLiteral("邮编："), 2, 2, 1, 10).second;
    Edit6 = addField(QStringLiteral("地址："), 3, 0, 3, 100).second;
    auto* profileLabel = new QLabel(QStringLiteral("公司简介："));
    profileLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
    Memo1 = new QPlainTextEdit;
    grid->addWidget(profileLabel, 4, 0);
    grid->addWidget(Memo1, 4, 1, 1, 3);
    grid->setRowStretch(4, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    BitBtn2 = new QPushButton(style()->standardIcon(QStyle::SP_DialogSaveButton),
                              QStringLiteral("保存(&S)"));
    BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton),
                              QStringLiteral("退出(&C)"));
    auto* Panel1 = new QHBoxLayout;
    Panel1->addStretch(1);
    for (QPushButton* b : {BitBtn2, BitBtn1}) {
        b->setFixedSize(140, 40);
        b->setAutoDefault(false);
        Panel1->addWidget(b);
    }
    grid->addLayout(Panel1, 5, 0, 1, 4);

    setTabOrder(Edit3, Edit1);
    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, Edit4);
    setTabOrder(Edit4, Edit5);
    setTabOrder(Edit5, Edit6);
    setTabOrder(Edit6, Memo1);
    setTabOrder(Memo1, BitBtn2);
    setTabOrder(BitBtn2, BitBtn1);
    ChainEnterKey({Edit3, Edit1, Edit2, Edit4, Edit5, Edit6, Memo1});
    connect(BitBtn2, &QPushButton::clicked, this, [this] { CheckAndSave(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { reject(); });

    if (!parentWidget()) {
        if (QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }
}

void TFrm_Clt_UserInfo::MakeStartupPrompt() {
    setWindowTitle(QStringLiteral("请填写您的公司或个人信息"));
    BitBtn1->setText(QStringLiteral("下次再说(&C)"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint);
}

void TFrm_Clt_UserInfo::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!shown_) {
        shown_ = true;
        StartLoad();
    }
}

void TFrm_Clt_UserInfo::ShowWaitBox(bool show, const QString& text, int focus) {
    ShowWaitOverlay(this, show, text);
    if (!show && focus == 1) {
        Edit3->setFocus();
        Edit3->end(false);
    }
}

void TFrm_Clt_UserInfo::StartLoad() {
    beginWork();
    StartWorker([self = QPointer<TFrm_Clt_UserInfo>(this)] {
        if (!RunOnMainThread(self, [&] { self->ShowWaitBox(true, WaitLoadText, 0); }))
            return;
        MemTable records;
        LoadCompanyRecords(records);
        RunOnMainThread(self, [&] {
            if (records.isActive()) {
                if (records.rowCount() > 0)
                    self->loadedKey_ = int(records.integer(0, QStringLiteral("userinfoid")));
                self->ShowCompanyRecord(FirstCompanyRecord(records));
            }
            self->ShowWaitBox(false, QString(), 1);
            self->endWork();
        });
    });
}

void TFrm_Clt_UserInfo::ShowCompanyRecord(const CompanyRecord& record) {
    Edit3->setText(record.username);
    Edit1->setText(record.linkman);
    Edit2->setText(record.phone);
    Edit4->setText(record.fax);
    Edit5->setText(record.zip);
    Edit6->setText(record.adr);
    Memo1->setPlainText(record.remark);
}

CompanyRecord TFrm_Clt_UserInfo::enteredRecord() const {
    return {Edit3->text(), Edit1->text(), Edit2->text(),       Edit4->text(),
            Edit5->text(), Edit6->text(), Memo1->toPlainText()};
}

void TFrm_Clt_UserInfo::CheckAndSave() {
    if (busy())
        return;
    const QString refusal = CheckCompanyName(Edit3->text());
    if (!refusal.isEmpty()) {
        QMessageBox::information(this, QStringLiteral("提示"), refusal);
        Edit3->setFocus();
        return;
    }
    beginWork();
    StartWorker([self = QPointer<TFrm_Clt_UserInfo>(this)] {
        CompanyRecord record;
        std::optional<int> key;
        int mode = 0;
        if (!RunOnMainThread(self, [&] {
                self->ShowWaitBox(true, WaitSaveText, 0);
                record = self->enteredRecord();
                key = self->loadedKey_;
                mode = self->UserInfoMode;
            }))
            return;
        const QString result = SaveCompanyInfo(record, key);
        RunOnMainThread(self, [&] {
            self->endWork();
            if (!result.isEmpty()) {
                self->ShowWaitBox(false, QString(), 1);
                QMessageBox::information(self, QStringLiteral("提示"), result);
                return;
            }
            self->ShowWaitBox(false, QString(), 0);
            if (mode != 0)
                QMessageBox::information(self, QStringLiteral("提示"),
                                         QStringLiteral("保存成功！"));
            self->IsSaved = 1;
            self->done(QDialog::Accepted);
        });
    });
}

void TFrm_Clt_UserInfo::done(int result) {
    EditSession().CompanyWindowFirstShow = false;
    QDialog::done(result);
}

} // namespace arap
