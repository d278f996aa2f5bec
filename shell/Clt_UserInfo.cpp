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

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <algorithm>
#include <numeric>

namespace arap {

namespace {
/// The window's designed client size, which its grid's cells fill.
constexpr QSize DesignedSize{654, 421};
} // namespace

TFrm_Clt_UserInfo::TFrm_Clt_UserInfo(QWidget* owner)
    : WorkerDialog(Session().CompanyWindowFirstShow ? nullptr : owner,
                   Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                       Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    SetUpDialog(*this, {.caption = QStringLiteral("公司信息"),
                        .border = DialogBorder::Fixed,
                        .fixedSize = DesignedSize});

    const auto addLabel = [this](const QString& caption, int row, int rowSpan, int column) {
        auto* label = new QLabel(caption, this);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        gridParts_.push_back({label, row, rowSpan, column, 2, 0});
        return label;
    };
    const auto addField = [&](const QString& caption, int row, int column, int columnSpan,
                              int maxLength) {
        QLabel* label = addLabel(caption, row, 1, column);
        auto* edit = new QLineEdit(this);
        edit->setMaxLength(maxLength);
        gridParts_.push_back({edit, row, 1, column + 2, columnSpan, 3});
        return std::pair{label, edit};
    };
    auto [nameLabel, name] = addField(QStringLiteral("公司名称："), 1, 0, 6, 200);
    companyName = name;
    const QString red = QStringLiteral("color: red; font-weight: bold;");
    nameLabel->setStyleSheet(red);
    companyName->setStyleSheet(red);
    contactPerson = addField(QStringLiteral("联系人："), 3, 0, 2, 50).second;
    phone = addField(QStringLiteral("联系电话："), 3, 4, 2, 100).second;
    fax = addField(QStringLiteral("传真："), 5, 0, 2, 50).second;
    postcode = addField(QStringLiteral("邮编："), 5, 4, 2, 10).second;
    address = addField(QStringLiteral("地址："), 7, 0, 6, 100).second;
    addLabel(QStringLiteral("公司简介："), 9, 6, 0);
    profile = new QPlainTextEdit(this);
    profile->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    gridParts_.push_back({profile, 9, 6, 2, 6, 3});
    MarkWebAddresses(profile);

    auto* buttonPanel = new QWidget(this);
    gridParts_.push_back({buttonPanel, 17, 1, 5, 3, 0});
    saveButton = new QPushButton(QStringLiteral("保存(&S)"));
    ShowListImage(*saveButton, ImageList::SpeedButtons, 9);
    exitButton = new QPushButton(QStringLiteral("退出(&C)"));
    ShowListImage(*exitButton, ImageList::SpeedButtons, 4);
    auto* buttons = new QHBoxLayout(buttonPanel);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch(1);
    for (QPushButton* b : {saveButton, exitButton}) {
        b->setFixedSize(140, 40);
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }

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
               {exitButton, "BitBtn1"},
               {buttonPanel, "Panel1"}});
    placeGridParts();

    if (!parentWidget()) {
        if (QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }
}

void TFrm_Clt_UserInfo::placeGridParts() {
    // Each part stands in its cells of a grid of fixed widths and heights, a box 3 pixels inside
    // them. On a screen too small for the window the profile's rows and the boxes' columns give
    // up what is missing, so that the buttons stay whole.
    int columns[] = {0, 90, 110, 110, 10, 100, 110, 110, 10};
    int rows[] = {10, 30, 10, 30, 10, 30, 10, 30, 10, 30, 30, 30, 30, 30, 30, 5, 5, 40, 10};
    const auto giveUp = [](int* sizes, std::initializer_list<int> elastic, int missing) {
        for (int i : elastic) {
            const int share = std::min(sizes[i], missing / int(elastic.size()) + 1);
            sizes[i] -= std::min(share, missing);
            missing -= std::min(share, missing);
        }
    };
    giveUp(columns, {2, 3, 6, 7}, std::max(0, DesignedSize.width() - width()));
    giveUp(rows, {9, 10, 11, 12, 13, 14}, std::max(0, DesignedSize.height() - height()));
    const auto sum = [](const int* sizes, int from, int count) {
        return std::accumulate(sizes + from, sizes + from + count, 0);
    };
    for (const GridPart& p : gridParts_)
        p.part->setGeometry(QRect(sum(columns, 0, p.column), sum(rows, 0, p.row),
                                  sum(columns, p.column, p.columnSpan),
                                  sum(rows, p.row, p.rowSpan)) -
                            QMargins(p.margin, p.margin, p.margin, p.margin));
}

void TFrm_Clt_UserInfo::resizeEvent(QResizeEvent* event) {
    WorkerDialog::resizeEvent(event);
    placeGridParts();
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
