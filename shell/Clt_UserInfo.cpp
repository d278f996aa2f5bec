#include "shell/Clt_UserInfo.h"

#include "app/ui/BehindWaitBox.h"
#include "app/ui/DialogSetup.h"
#include "app/ui/EnterKeyChain.h"
#include "app/ui/MessageBoxes.h"
#include "app/ui/StoredRight.h"
#include "app/ui/WidgetNames.h"
#include "data/CompanyInfo.h"
#include "data/Globals.h"
#include "data/Rights.h"
#include "data/SessionState.h"
#include "shell/WebAddressText.h"
#include "platform/ribbon/ImageLists.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace arap {

TFrm_Clt_UserInfo::TFrm_Clt_UserInfo(QWidget* owner)
    : WorkerDialog(Session().CompanyWindowFirstShow ? nullptr : owner,
                   Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                       Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    SetUpDialog(*this, {.caption = QStringLiteral("公司信息"),
                        .border = DialogBorder::Fixed,
                        .fixedSize = {654, 421}});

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
    companyName = name;
    const QString red = QStringLiteral("color: red; font-weight: bold;");
    nameLabel->setStyleSheet(red);
    companyName->setStyleSheet(red);
    contactPerson = addField(QStringLiteral("联系人："), 1, 0, 1, 50).second;
    phone = addField(QStringLiteral("联系电话："), 1, 2, 1, 100).second;
    fax = addField(QStringLiteral("传真："), 2, 0, 1, 50).second;
    postcode = addField(QStringLiteral("邮编："), 2, 2, 1, 10).second;
    address = addField(QStringLiteral("地址："), 3, 0, 3, 100).second;
    auto* profileLabel = new QLabel(QStringLiteral("公司简介："));
    profileLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    profile = new QPlainTextEdit;
    profile->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MarkWebAddresses(profile);
    grid->addWidget(profileLabel, 4, 0);
    grid->addWidget(profile, 4, 1, 1, 3);
    grid->setRowStretch(4, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    saveButton = new QPushButton(QStringLiteral("保存(&S)"));
    ShowListImage(*saveButton, ImageList::SpeedButtons, 9);
    exitButton = new QPushButton(QStringLiteral("退出(&C)"));
    ShowListImage(*exitButton, ImageList::SpeedButtons, 4);
    auto* Panel1 = new QHBoxLayout;
    Panel1->addStretch(1);
    for (QPushButton* b : {saveButton, exitButton}) {
        b->setFixedSize(140, 40);
        b->setAutoDefault(false);
        Panel1->addWidget(b);
    }
    grid->addLayout(Panel1, 5, 0, 1, 4);

    setTabOrder(companyName, contactPerson);
    setTabOrder(contactPerson, phone);
    setTabOrder(phone, fax);
    setTabOrder(fax, postcode);
    setTabOrder(postcode, address);
    setTabOrder(address, profile);
    setTabOrder(profile, saveButton);
    setTabOrder(saveButton, exitButton);
    ChainEnterKey({companyName, contactPerson, phone, fax, postcode, address, profile});
    connect(saveButton, &QPushButton::clicked, this, [this] { CheckAndSave(); });
    connect(exitButton, &QPushButton::clicked, this, [this] { reject(); });
    NameParts({{companyName, "Edit3"},
               {contactPerson, "Edit1"},
               {phone, "Edit2"},
               {fax, "Edit4"},
               {postcode, "Edit5"},
               {address, "Edit6"},
               {profile, "Memo1"},
               {saveButton, "BitBtn2"},
               {exitButton, "BitBtn1"}});

    if (!parentWidget()) {
        if (QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }
}

void TFrm_Clt_UserInfo::MakeStartupPrompt() {
    setWindowTitle(QStringLiteral("请填写您的公司或个人信息"));
    exitButton->setText(QStringLiteral("下次再说(&C)"));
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

void TFrm_Clt_UserInfo::FocusCompanyName() {
    companyName->setFocus();
    companyName->end(false);
}

void TFrm_Clt_UserInfo::StartLoad() {
    RunBehindWaitBox(
        this, WaitLoadText, WorkerFailureCode,
        [] {
            MemTable records;
            LoadCompanyRecords(records);
            return records;
        },
        [this](const MemTable& records) {
            if (records.isActive()) {
                if (records.rowCount() > 0)
                    loadedKey_ = int(records.integer(0, QStringLiteral("userinfoid")));
                ShowCompanyRecord(FirstCompanyRecord(records));
            }
            FocusCompanyName();
        });
}

void TFrm_Clt_UserInfo::ShowCompanyRecord(const CompanyRecord& record) {
    companyName->setText(record.username);
    contactPerson->setText(record.linkman);
    phone->setText(record.phone);
    fax->setText(record.fax);
    postcode->setText(record.zip);
    address->setText(record.adr);
    profile->setPlainText(record.remark);
}

CompanyRecord TFrm_Clt_UserInfo::enteredRecord() const {
    return {companyName->text(), contactPerson->text(), phone->text(),         fax->text(),
            postcode->text(),    address->text(),       profile->toPlainText()};
}

void TFrm_Clt_UserInfo::CheckAndSave() {
    if (busy())
        return;
    const QString refusal = CheckCompanyName(companyName->text());
    if (!refusal.isEmpty()) {
        ShowMessage(this, refusal);
        FocusCompanyName();
        return;
    }
    // Opened from the main window the company record is the administrators'; the start-up
    // prompt comes before anyone has logged in.
    if (UserInfoMode == 1 && !HasStoredRight(this, QString(), AdminOnlyRefusalText()))
        return;
    RunBehindWaitBox(
        this, WaitSaveText, WorkerFailureCode,
        [record = enteredRecord(), key = loadedKey_] { return SaveCompanyInfo(record, key); },
        [this, mode = UserInfoMode](const QString& result) {
            if (!result.isEmpty()) {
                FocusCompanyName();
                ShowMessage(this, result);
                return;
            }
            if (mode != 0)
                ShowMessage(this, QStringLiteral("保存成功！"));
            IsSaved = 1;
            done(QDialog::Accepted);
        });
}

void TFrm_Clt_UserInfo::done(int result) {
    EditSession().CompanyWindowFirstShow = false;
    QDialog::done(result);
}

} // namespace arap
