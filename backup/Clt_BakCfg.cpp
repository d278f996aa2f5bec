/*
 * Builds the settings form in code and moves its values between the widgets and a BakCfgValues.
 * The first show loads config.ini into the widgets; a save or a verification reads them with
 * shownValues, corrects and checks that copy, shows it again and then hands copies to a worker.
 * boxes_ and edits_ find the widgets by objectName, so these names tie the layout, the value
 * mapping and the refusals together. While verifying_ is set a close is put off: the verification
 * is cancelled, and its completion closes the window.
 */
#include "backup/Clt_BakCfg.h"

#include "app/ui/BehindWaitBox.h"
#include "app/ui/DesktopHandOff.h"
#include "app/ui/DialogSetup.h"
#include "app/ui/EnterKeyChain.h"
#include "app/ui/FolderChooser.h"
#include "app/ui/KeepPlaced.h"
#include "app/ui/KeyboardFocus.h"
#include "app/ui/LinkLabel.h"
#include "app/ui/MessageBoxes.h"
#include "app/ui/PasswordEdit.h"
#include "app/ui/StoredRight.h"
#include "app/ui/WaitBox.h"
#include "backup/NetdiskToken.h"
#include "backup/TransferCancel.h"
#include "data/Clt_DM2.h"
#include "data/Globals.h"
#include "data/Rights.h"
#include "data/SessionState.h"
#include "platform/sys/Clock.h"
#include "platform/ribbon/ImageLists.h"

#include <QAction>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QUrl>

#include <functional>
#include <memory>
#include <utility>

namespace arap {

namespace {

const QString kVerifyText = QStringLiteral("正在验证，请稍候......");

QLabel* rightLabel(const QString& text) {
    auto* label = new QLabel(text);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QLabel* boldLabel(const QString& text) {
    auto* label = new QLabel(text);
    label->setStyleSheet(QStringLiteral("font-weight: bold;"));
    return label;
}

// The label serves as a small link: `click` is moved into the handler that OnLabelClick sets up,
// so whatever it captures must live as long as the label. The callers capture the dialog, which
// owns the label once it is in the grid.
QLabel* helpLabel(const char* name, const QString& hint, std::function<void()> click) {
    auto* label = new QLabel(QStringLiteral("？"));
    label->setObjectName(QString::fromLatin1(name));
    label->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));
    OnLabelClick(label, hint, std::move(click));
    return label;
}

} // namespace

// Lays the form out in one grid of 7 columns: the outer two are narrow margins and the inner five
// carry captions, fields and buttons. Widgets are made without a parent and pass to the dialog as
// they enter the layout. No setting is read here; the values come with the first show.
TFrm_Clt_BakCfg::TFrm_Clt_BakCfg(QWidget* owner)
    : WorkerDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    SetUpDialog(*this, {.caption = QStringLiteral("备份配置"),
                        .border = DialogBorder::Fixed,
                        .fixedSize = {494, 641},
                        .whiteBackground = true});
    // The rule lies over the grid's top margin, outside the layout: the grid stays the dialog's
    // own layout, whose rows a small screen's scrolling part takes over above the commands.
    KeepPlaced(*SunkenRule(this), *this, [](const QWidget& window) {
        return QRect(0, 0, window.width(), 2);
    });
    auto* grid = new QGridLayout(this);
    for (int c = 0; c < 7; ++c)
        grid->setColumnStretch(c, c == 0 || c == 6 ? 5 : 18);
    for (int r = 0; r < 18; ++r)
        grid->setRowMinimumHeight(r, 30);

    // Every check box of the form is made here, so that it is in boxes_ under its objectName.
    // FormShow and shownValues look it up by that same text.
    const auto box = [this](const char* name, const QString& text) {
        auto* b = new QCheckBox(text);
        b->setObjectName(QString::fromLatin1(name));
        boxes_.insert(QString::fromLatin1(name), b);
        return b;
    };
    // The counterpart for text fields. A name given here must match the ones in shownValues,
    // showValues, the Enter chain and the refusals of the model, which name the field to go to.
    const auto edit = [this](const char* name) {
        auto* e = new QLineEdit;
        e->setObjectName(QString::fromLatin1(name));
        edits_.insert(QString::fromLatin1(name), e);
        return e;
    };
    // The caption takes columns 0 and 1 and the field starts at column 2. The usual span of 4
    // fills columns 2 to 5; a span of 2 leaves columns 4 and 5 free for a port or a unit text.
    const auto row = [&](int r, const QString& caption, QLineEdit* e, int span = 4) {
        grid->addWidget(rightLabel(caption), r, 0, 1, 2);
        grid->addWidget(e, r, 2, 1, span);
    };

    grid->addWidget(boldLabel(QStringLiteral("备份方式：")), 0, 1, 1, 5);
    auto* flags = new QHBoxLayout;
    flags->addWidget(box("CheckBox0", QStringLiteral("退出备份")));
    flags->addWidget(box("CheckBox1", QStringLiteral("软件定时备份")));
    flags->addWidget(box("CheckBox2", QStringLiteral("数据库定时备份")));
    flags->addWidget(box("CheckBox5", QStringLiteral("含打印样式")));
    flags->addStretch(1);
    // The two hidden boxes still take part in loading and saving, so flags set in config.ini
    // survive a save from this window. They also still count in CheckBakCfg, where either one
    // makes the backup path required.
    boxes_["CheckBox1"]->hide();
    boxes_["CheckBox1"]->setEnabled(false);
    boxes_["CheckBox2"]->hide();
    grid->addLayout(flags, 1, 1, 1, 5);

    // Disabled, so the user cannot type here, but the text is still loaded, read and corrected on
    // a save, where it gives the interval for the next backup date.
    QLineEdit* interval = edit("Edit12");
    interval->setEnabled(false);
    QLabel* every = rightLabel(QStringLiteral("备份时间：每"));
    grid->addWidget(every, 2, 0, 1, 2);
    grid->addWidget(interval, 2, 2);
    auto* timeRow = new QHBoxLayout;
    auto* days = new QLabel(QStringLiteral("天的"));
    cfgTime = new QDateTimeEdit;
    cfgTime->setObjectName(QStringLiteral("DateTimePicker1"));
    // Only the time is displayed, yet the widget holds a whole date and time: FormShow sets both
    // and shownValues returns both, so the stored date part is kept when the settings are written.
    cfgTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    cfgTime->setToolTip(QStringLiteral("*每天什么时间数据自动备份到服务器电脑上"));
    auto* after = new QLabel(QStringLiteral("进行备份"));
    for (QWidget* w : std::initializer_list<QWidget*>{every, days, cfgTime, after})
        w->setEnabled(false);
    timeRow->addWidget(days);
    timeRow->addWidget(cfgTime, 1);
    grid->addLayout(timeRow, 2, 3, 1, 2);
    grid->addWidget(after, 2, 5);

    QLineEdit* localPath = edit("Edit_OldPath");
    localPath->setReadOnly(true);
    localPath->setToolTip(QStringLiteral("*本机电脑路径"));
    localPath->setPlaceholderText(QStringLiteral("*本机电脑路径"));
    QAction* browse = localPath->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon),
                                           QLineEdit::TrailingPosition);
    browse->setObjectName(QStringLiteral("Edit_OldPathButton"));
    connect(browse, &QAction::triggered, this, [this] { Edit_OldPathPropertiesButtonClick(); });
    row(3, QStringLiteral("本地备份路径："), localPath);
    row(4, QStringLiteral("保留最近："), edit("Edit6"), 2);
    grid->addWidget(new QLabel(QStringLiteral("天备份数据")), 4, 4);

    // Builds the heading row of one channel: its check box over columns 1 to 3 and its
    // verification button over columns 4 and 5. The channel is captured by value because the
    // parameter is gone by the time the button is clicked.
    const auto channelRow = [&](int r, const char* boxName, const QString& text,
                                const char* buttonName, const QString& buttonText,
                                BakCfgChannel channel) {
        QCheckBox* b = box(boxName, text);
        b->setStyleSheet(QStringLiteral("font-weight: bold;"));
        grid->addWidget(b, r, 1, 1, 3);
        auto* verify = new QPushButton(buttonText);
        verify->setObjectName(QString::fromLatin1(buttonName));
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a text
        // field could then start a verification.
        verify->setAutoDefault(false);
        grid->addWidget(verify, r, 4, 1, 2);
        connect(verify, &QPushButton::clicked, this, [this, channel] { VerifyClick(channel); });
    };
    const auto portRow = [&](int r, const QString& caption, const char* host, const char* port) {
        row(r, caption, edit(host), 2);
        grid->addWidget(rightLabel(QStringLiteral("端口号：")), r, 4);
        grid->addWidget(edit(port), r, 5);
    };
    channelRow(5, "CheckBox3", QStringLiteral("备份后发到邮箱"), "BitBtn3",
               QStringLiteral("验证发件邮箱"), BakCfgChannel::Mail);
    portRow(6, QStringLiteral("邮件服务器："), "Edit1", "Edit7");
    row(7, QStringLiteral("发件邮箱："), edit("Edit2"));
    row(8, QStringLiteral("授权码/密码："), edit("Edit3"));
    grid->addWidget(helpLabel("Label19", QStringLiteral("点击查看如何获取QQ邮箱SMTP授权码"),
                              [this] { openHelpPage(QStringLiteral("/unews/uqa/118.html")); }),
                    8, 6);
    row(9, QStringLiteral("收件邮箱："), edit("Edit4"));
    channelRow(10, "CheckBox4", QStringLiteral("备份后发到ftp服务器"), "BitBtn4",
               QStringLiteral("验证ftp服务器"), BakCfgChannel::Ftp);
    portRow(11, QStringLiteral("ftp服务器："), "Edit5", "Edit8");
    row(12, QStringLiteral("用户名："), edit("Edit9"));
    row(13, QStringLiteral("密码："), edit("Edit10"));
    row(14, QStringLiteral("ftp存放目录："), edit("Edit11"));
    edits_["Edit11"]->setPlaceholderText(QStringLiteral("完整的ftp目录"));
    channelRow(15, "CheckBox6", QStringLiteral("备份后发到百度网盘"), "BitBtn5",
               QStringLiteral("验证百度网盘"), BakCfgChannel::Netdisk);
    auto* getCode = new QLabel(QStringLiteral("获取授权码："));
    getCode->setObjectName(QStringLiteral("Label20"));
    getCode->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    getCode->setStyleSheet(
        QStringLiteral("color: blue; font-weight: bold; text-decoration: underline;"));
    OnLabelClick(getCode, QStringLiteral("点击获取授权码"), [this] { Label20Click(); });
    grid->addWidget(getCode, 16, 0, 1, 2);
    grid->addWidget(edit("Edit13"), 16, 2, 1, 4);
    edits_["Edit13"]->setPlaceholderText(QStringLiteral("请先获取授权码"));
    grid->addWidget(helpLabel("Label21", QStringLiteral("点击获取授权码"), [this] { Label20Click(); }),
                    16, 6);
    row(17, QStringLiteral("网盘存放目录："), edit("Edit14"));
    edits_["Edit14"]->setPlaceholderText(QStringLiteral("网盘目录"));
    grid->addWidget(helpLabel("Label23", QStringLiteral("点击查看如何设置网盘存放目录"),
                              [this] { openHelpPage(QStringLiteral("/unews/uqa/199.html")); }),
                    17, 6);
    // These are the same three fields that the model encrypts on writing and decrypts on loading.
    for (const char* secret : {"Edit3", "Edit10", "Edit13"})
        MakePasswordEdit(edits_[secret]);

    // Row 18 stays empty as a gap between the fields and the commands.
    grid->setRowMinimumHeight(18, 10);
    saveButton = new QPushButton(QStringLiteral("保存(&S)"));
    ShowListImage(*saveButton, ImageList::SpeedButtons, 9);
    saveButton->setObjectName(QStringLiteral("BitBtn1"));
    auto* exitButton = new QPushButton(QStringLiteral("退出(&C)"));
    ShowListImage(*exitButton, ImageList::SpeedButtons, 4);
    exitButton->setObjectName(QStringLiteral("BitBtn2"));
    // No button is the dialog's default: Enter presses only the button that has the keys.
    for (QPushButton* b : {saveButton, exitButton}) {
        b->setMinimumHeight(40);
        b->setAutoDefault(false);
    }
    grid->addWidget(saveButton, 19, 1, 1, 2);
    grid->addWidget(exitButton, 19, 4, 1, 2);
    grid->addWidget(CopyrightLink(this), 21, 1, 1, 2);
    QLabel* siteLink = OfficialSiteLink(this);
    siteLink->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(siteLink, 21, 4, 1, 2);
    // Row 22 holds nothing and takes the spare height, so the rows above are not pulled apart when
    // the window is taller than they need.
    grid->setRowStretch(22, 1);
    connect(saveButton, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(exitButton, &QPushButton::clicked, this, [this] { ExitClick(); });

    correctOnExit(edits_["Edit6"], BakCfgNumberField::Edit6);
    correctOnExit(edits_["Edit7"], BakCfgNumberField::Edit7);
    correctOnExit(edits_["Edit8"], BakCfgNumberField::Edit8);
    correctOnExit(interval, BakCfgNumberField::Edit12);
    // The chain follows the rows from top to bottom and ends at the save button. The names must be
    // ones already made by `edit`: operator[] on the map would quietly insert a null pointer for
    // an unknown name.
    QList<QWidget*> chain{interval, cfgTime};
    for (const char* name : {"Edit_OldPath", "Edit6", "Edit1", "Edit7", "Edit2", "Edit3", "Edit4",
                             "Edit5", "Edit8", "Edit9", "Edit10", "Edit11", "Edit13", "Edit14"})
        chain << edits_[name];
    chain << saveButton;
    ChainEnterKey(chain);
    // Runs last, when all rows are in the layout and their sizes count.
    GrowToLayout(*this);
}

void TFrm_Clt_BakCfg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!std::exchange(shown_, true))
        FormShow();
}

// Fills every widget from config.ini. showEvent calls it once per window, since a second call
// would overwrite what the user has typed.
void TFrm_Clt_BakCfg::FormShow() {
    // The same moment goes to LoadBakCfg, which uses it as the backup time when none is stored.
    shownAt_ = Clock::now();
    const BakCfgForm form = LoadBakCfg(ProgramFolder + QStringLiteral("/config.ini"),
                                       {.programFolder = ProgramFolder,
                                        .companyName = Session().CompanyName,
                                        .versionText = VersionText(),
                                        .shownAt = shownAt_});
    // Kept as the raw text and not shown. The save needs it to decide whether the planned backup
    // has already come due.
    StoredNextDate = form.StoredNextDate;
    const BakCfgValues& v = form.values;
    boxes_["CheckBox0"]->setChecked(v.B_flag0);
    boxes_["CheckBox1"]->setChecked(v.B_flag1);
    boxes_["CheckBox2"]->setChecked(v.B_flag2);
    boxes_["CheckBox5"]->setChecked(v.B_print0);
    boxes_["CheckBox3"]->setChecked(v.E_flag);
    boxes_["CheckBox4"]->setChecked(v.F_flag);
    boxes_["CheckBox6"]->setChecked(v.B_N_flag);
    cfgTime->setDateTime(v.B_cfgdate);
    // showValues covers just the text fields, which is why the boxes and the time are set one by
    // one above.
    showValues(v);
    FocusForTyping(edits_["Edit_OldPath"]);
}

// Takes a snapshot of the whole form, hidden and disabled widgets included. It changes no widget,
// so callers can correct and check the copy before anything is shown or saved. The lookup in a
// const map gives a null pointer for an unknown name, so each name must exist in the maps.
BakCfgValues TFrm_Clt_BakCfg::shownValues() const {
    BakCfgValues v;
    v.B_flag0 = boxes_["CheckBox0"]->isChecked();
    v.B_flag1 = boxes_["CheckBox1"]->isChecked();
    v.B_flag2 = boxes_["CheckBox2"]->isChecked();
    v.B_print0 = boxes_["CheckBox5"]->isChecked();
    v.E_flag = boxes_["CheckBox3"]->isChecked();
    v.F_flag = boxes_["CheckBox4"]->isChecked();
    v.B_N_flag = boxes_["CheckBox6"]->isChecked();
    v.B_cfgdate = cfgTime->dateTime();
    // Each pair ties a member to the field that shows it. showValues holds the same pairs in the
    // other direction: a new text setting belongs in both, and in LoadBakCfg and keysOf as well.
    for (auto [member, name] :
         std::initializer_list<std::pair<QString BakCfgValues::*, const char*>>{
             {&BakCfgValues::B_intervaldays, "Edit12"},
             {&BakCfgValues::B_path, "Edit_OldPath"},
             {&BakCfgValues::B_retentiondays, "Edit6"},
             {&BakCfgValues::E_host, "Edit1"},
             {&BakCfgValues::E_port, "Edit7"},
             {&BakCfgValues::E_username, "Edit2"},
             {&BakCfgValues::E_password, "Edit3"},
             {&BakCfgValues::E_rcvname, "Edit4"},
             {&BakCfgValues::F_host, "Edit5"},
             {&BakCfgValues::F_port, "Edit8"},
             {&BakCfgValues::F_username, "Edit9"},
             {&BakCfgValues::F_password, "Edit10"},
             {&BakCfgValues::F_folder, "Edit11"},
             {&BakCfgValues::B_N_code, "Edit13"},
             {&BakCfgValues::B_N_folder, "Edit14"}})
        v.*member = edits_[name]->text();
    return v;
}

// Rewrites all text fields, not only a corrected one. setText does not emit editingFinished, so
// the handlers of correctOnExit are not called again from here.
void TFrm_Clt_BakCfg::showValues(const BakCfgValues& v) {
    edits_["Edit12"]->setText(v.B_intervaldays);
    edits_["Edit_OldPath"]->setText(v.B_path);
    edits_["Edit6"]->setText(v.B_retentiondays);
    edits_["Edit1"]->setText(v.E_host);
    edits_["Edit7"]->setText(v.E_port);
    edits_["Edit2"]->setText(v.E_username);
    edits_["Edit3"]->setText(v.E_password);
    edits_["Edit4"]->setText(v.E_rcvname);
    edits_["Edit5"]->setText(v.F_host);
    edits_["Edit8"]->setText(v.F_port);
    edits_["Edit9"]->setText(v.F_username);
    edits_["Edit10"]->setText(v.F_password);
    edits_["Edit11"]->setText(v.F_folder);
    edits_["Edit13"]->setText(v.B_N_code);
    edits_["Edit14"]->setText(v.B_N_folder);
}

// Hooks the correction to editingFinished, which Qt sends on Enter as well as on loss of focus.
// With the mail port, a typed 1 or a text that is no number turns into 25, while 465 stays.
void TFrm_Clt_BakCfg::correctOnExit(QLineEdit* edit, BakCfgNumberField field) {
    connect(edit, &QLineEdit::editingFinished, this, [this, edit, field] {
        if (!edit->isEnabled())
            return;
        // The rule works on a BakCfgValues, so the whole form is read, one member corrected and
        // the form shown again. The other texts come back as they were.
        BakCfgValues v = shownValues();
        CorrectNumberField(v, field);
        showValues(v);
    });
}

// The refusal carries an objectName and value() turns it into the widget. An unknown name gives a
// null pointer and, unlike operator[], adds nothing to the map.
void TFrm_Clt_BakCfg::refuse(const BakCfgRefusal& refusal) {
    ShowRefusalAt(this, refusal.message, edits_.value(refusal.field));
}

// Runs in a fixed order: values read, numbers corrected, required fields checked, user right
// asked, then the write on a worker. Each step ends the command when it fails, so config.ini is
// touched only after all of them have passed.
void TFrm_Clt_BakCfg::BitBtn1Click() {
    if (busy())
        return;
    BakCfgValues v = shownValues();
    const auto refusal = CheckBakCfg(v);
    // Shown before the refusal is looked at, because CheckBakCfg has changed numbers in `v` even
    // when it refuses. Otherwise the form would differ from what was checked.
    showValues(v);
    if (refusal)
        return refuse(*refusal);
    if (!HasStoredRight(this, QString(), AdminOnlyRefusalText()))
        return;
    RunBehindWaitBox(
        this, WaitSaveText, WorkerFailureCode,
        [path = ProgramFolder + QStringLiteral("/config.ini"), v, stored = StoredNextDate] {
            // The worker has its own copies of the path, the values and the stored date, so it
            // touches no widget. The time is taken when the write runs, not when the button was
            // pressed.
            return WriteBakCfg(path, v, stored, Clock::now());
        },
        [this](const QString& failure) {
            // An empty text is success. After a failure the window stays open with its values, so
            // the user can correct them and save again.
            if (!failure.isEmpty())
                return ShowMessage(this, failure);
            ShowMessage(this, QStringLiteral("设置成功！"));
            // Set before the close, since the command that opened the window returns this value as
            // soon as the modal run ends.
            SettingsSaved = 1;
            close();
        });
}

// Tests one channel with the values on screen, whether or not its box is ticked, and writes
// nothing to config.ini. Only that channel's port is corrected first; the cloud disk has no number
// field.
void TFrm_Clt_BakCfg::VerifyClick(BakCfgChannel channel) {
    if (busy())
        return;
    BakCfgValues v = shownValues();
    if (channel == BakCfgChannel::Mail)
        CorrectNumberField(v, BakCfgNumberField::Edit7);
    if (channel == BakCfgChannel::Ftp)
        CorrectNumberField(v, BakCfgNumberField::Edit8);
    showValues(v);
    if (const auto refusal = CheckChannelFields(v, channel))
        return refuse(*refusal);
    if (!AskQuestion(this, VerifyQuestion(channel)))
        return;
    // The values shown go to the channel as arguments: the data module changes only on a save.
    TransferSettings shown =
        ShownTransferSettings(TransferSettings::FromDataModule(*Clt_DM1, Session().CompanyName), v);
    // Shared by the settings handed to the worker, by verifying_ and by the wait box's cancel
    // handler. Each holds a reference, so the object lives until the last of them is done, even
    // after verifying_ is reset.
    const auto cancel = std::make_shared<TransferCancel>();
    shown.cancel = cancel;
    // Set before the worker starts, so that from then on closing the window takes the cancelling
    // path.
    verifying_ = cancel;
    RunBehindWaitBox(
        this, kVerifyText, WorkerFailureCode,
        [channel, shown] { return VerifyChannel(channel, shown); },
        [this](const QString& result) {
            // Must come before close(): with verifying_ still set, closeEvent would ignore the
            // close and ask for another cancel, and the window would stay open.
            verifying_.reset();
            // When the user has asked to leave, the result is dropped without a message. The
            // exchange also clears the wish, so it cannot act on a later verification.
            if (std::exchange(closeAfterVerification_, false))
                return void(close());
            ShowMessage(this, result);
        });
    // A server that never answers would hold the window for the reply time-out (5 minutes).
    OfferWaitBoxCancel(this, [cancel] { cancel->cancel(); });
}

// During a verification this only notes the wish and cancels; the completion in VerifyClick does
// the closing. Pressing it again before the end merely repeats the cancel.
void TFrm_Clt_BakCfg::ExitClick() {
    if (verifying_) {
        closeAfterVerification_ = true;
        verifying_->cancel();
        return;
    }
    close();
}

void TFrm_Clt_BakCfg::closeEvent(QCloseEvent* event) {
    if (verifying_) {
        // The window has to outlive the verification, as the completion handler uses it through
        // `this`.
        event->ignore();
        ExitClick();
        return;
    }
    WorkerDialog::closeEvent(event);
}

// QDialog answers Esc by calling reject directly, without a close event, so the test in closeEvent
// alone would let Esc hide the window in mid-verification.
void TFrm_Clt_BakCfg::reject() {
    // The window's close box while a verification runs ends it as 退出 does, and so does Esc
    // once the wait box is gone (on the box, Esc is the box's close button).
    if (verifying_) {
        ExitClick();
        return;
    }
    WorkerDialog::reject();
}

// Takes the settings from the data module and not from the form, so unsaved edits do not affect
// the page that opens.
void TFrm_Clt_BakCfg::Label20Click() {
    // The configured OAuth host serves the page; the ids are those of the data module.
    const TransferSettings settings =
        TransferSettings::FromDataModule(*Clt_DM1, Session().CompanyName);
    // FullyEncoded keeps special characters percent-encoded in the text, so the query reaches the
    // browser as it was built.
    OpenWithDesktop(this, NetdiskAuthorizePage(settings.netdisk).toString(QUrl::FullyEncoded),
                    QStringLiteral("网页"));
}

// The two texts are joined with nothing between them, so `page` starts with a slash, as in
// /unews/uqa/118.html.
void TFrm_Clt_BakCfg::openHelpPage(const QString& page) {
    OpenWithDesktop(this, OfficialSiteAddress + page, QStringLiteral("网页"));
}

// Starts the chooser from the path now shown. An empty or overlong result is refused and leaves
// the field as it was.
void TFrm_Clt_BakCfg::Edit_OldPathPropertiesButtonClick() {
    QLineEdit* path = edits_["Edit_OldPath"];
    const QString folder = ChooseFolder(this, QStringLiteral("请选择本地备份路径："), path->text());
    // The keys go back to the box the refusal names, not wherever the dialog left them.
    if (folder.isEmpty())
        return ShowRefusalAt(this, QStringLiteral("本地备份路径不能为空，请重新选择！"), path);
    if (folder.size() >= 501)
        return ShowRefusalAt(this, QStringLiteral("本地备份路径太长，请重新选择！"), path);
    // The stored path ends in one slash: D:/bak becomes D:/bak/, while a drive root such as D:/
    // already has it and is left alone.
    path->setText(folder.endsWith('/') ? folder : folder + '/');
    path->setFocus();
    // Puts the cursor behind the last character without selecting, so the next key typed does not
    // replace the whole path.
    path->end(false);
}

} // namespace arap
