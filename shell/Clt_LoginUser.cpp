/*
 * Builds the login dialog and runs it in the mode that LoginMode holds when the window is first
 * shown. That first show leads to FormShow, which in modes 1 and 2 starts a chain of worker jobs,
 * each begun in the finish handler of the one before, and otherwise fixes the operator's name and
 * waits for the password. The login command copies the boxes into a request, runs RunLogin on a
 * worker and applies the resulting profile in the finish handler. Login and exit both end in
 * done(), which clears the session flag that the constructor reads to choose the window's parent.
 */
#include "shell/Clt_LoginUser.h"

#include "app/VersionLine.h"
#include "app/ui/BehindWaitBox.h"
#include "app/ui/DialogSetup.h"
#include "app/ui/EnterKeyChain.h"
#include "app/ui/LinkLabel.h"
#include "app/ui/MessageBoxes.h"
#include "app/ui/PasswordEdit.h"
#include "app/ui/WidgetNames.h"
#include "data/FactoryFolder.h"
#include "data/Globals.h"
#include "data/LoginCheck.h"
#include "data/SessionState.h"
#include "data/UpgradeScripts.h"
#include "masterdata/AA_TwoQuery.h"
#include "platform/grid/DataGrid.h"
#include "shell/DesktopShortcut.h"
#include "shell/Main.h"
#include "shell/UserManual.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTableView>
#include <QWindow>

namespace arap {

namespace {

const QString kLoginWaitText = QStringLiteral("正在登录系统，请稍候......");
const QColor kEdgeColour(138, 148, 160);
// Shared by the layout margins in buildLayout and the pen in paintEvent. The inset of 0.5 there is
// half of this width, so another width needs another inset.
constexpr int kEdgeWidth = 1;
const QString kUpgradeWaitText = QStringLiteral("正在升级数据，请稍候......");

/// What a login attempt hands back to the window.
struct LoginOutcome {
    // Empty means the login was accepted; any other text is shown to the user, and the profile is
    // then left unapplied.
    QString message;
    // RunLogin takes both tables as output arguments; the window's finish handler reads only the
    // message and the profile.
    MemTable login, rightDetail;
    OperatorProfile profile;
};

/// The picture on the left: a calm light gradient with the product's name, light where the
/// black version line stands over it.
class LoginPicture : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, width(), height());
        g.setColorAt(0, QColor(240, 246, 255));
        g.setColorAt(1, QColor(176, 208, 250));
        p.fillRect(rect(), g);
        // An alpha of 50 out of 255 lets the gradient show through the circles.
        p.setPen(QColor(22, 119, 255, 50));
        p.setBrush(Qt::NoBrush);
        // Gives eight circles with radii 80, 150 and so on up to 570. Their centre is the bottom
        // right corner, so just the upper left quarter of each falls inside the picture.
        for (int r = 80; r < 600; r += 70)
            p.drawEllipse(QPoint(width(), height()), r, r);
        p.setPen(QColor(9, 61, 146));
        QFont title = font();
        title.setPixelSize(26);
        title.setBold(true);
        p.setFont(title);
        // Taking 40 pixels off the bottom lifts the centred title by 20; the subtitle's rectangle
        // starts 80 lower, which drops its centre by 40. The two texts therefore stay 60 pixels
        // apart at any height.
        p.drawText(rect().adjusted(24, 0, -24, -40), Qt::AlignCenter | Qt::TextWordWrap,
                   ProgramTitle);
        QFont sub = font();
        sub.setPixelSize(14);
        p.setFont(sub);
        p.drawText(rect().adjusted(24, 80, -24, 0), Qt::AlignCenter,
                   QStringLiteral("应收 · 应付 · 收付款 · 发票"));
    }
};

// The label is created without a parent, so the caller must put it into a layout, which gives it
// an owner.
QLabel* linkLabel(const QString& text, const QString& hint, const QString& color,
                  std::function<void()> click) {
    auto* label = new QLabel(text);
    label->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(color));
    OnLabelClick(label, hint, std::move(click));
    return label;
}

} // namespace

TFrm_Clt_LoginUser::TFrm_Clt_LoginUser(QWidget* owner)
    : WorkerDialog(Session().LoginWindowFirstShow ? nullptr : owner,
                   Qt::Dialog | Qt::FramelessWindowHint) {
    // Cleared before the window can be shown: after an exit without a login the opener then reads
    // false, even if an earlier login had left it true.
    EditSession().LoginOk = false;
    SetUpDialog(*this, {.caption = QStringLiteral("系统登录"),
                        .border = DialogBorder::Frameless,
                        .fixedSize = {680, 518},
                        .whiteBackground = true});
    buildLayout();

    // Needs buildLayout to have run, since manualLink is null until then.
    manualLink->setVisible(UserManualPresent());
}

TFrm_Clt_LoginUser::~TFrm_Clt_LoginUser() = default;

void TFrm_Clt_LoginUser::buildLayout() {
    auto* outer = new QHBoxLayout(this);
    // Room for the edge that paintEvent draws.
    outer->setContentsMargins(kEdgeWidth, kEdgeWidth, kEdgeWidth, kEdgeWidth);
    outer->setSpacing(0);

    auto* Image1 = new LoginPicture;
    // Of the 680 pixels of window width the two edges take 2 and the picture 388, which leaves 290
    // for the input side.
    Image1->setFixedWidth(388);
    // A child of the picture outside any layout: it is placed by move(), and adjustSize() must
    // follow each change of its text or the new text may be cut off.
    versionLine = new QLabel(Image1);
    QFont verFont(QStringLiteral("华文新魏"));
    verFont.setPixelSize(12);
    versionLine->setFont(verFont);
    versionLine->setStyleSheet(QStringLiteral("color: black;"));
    OnLabelClick(versionLine, QString(), [this] { ShowMessage(this, versionLine->text()); });
    versionLine->setText(VersionLine());
    versionLine->move(6, 6);
    versionLine->adjustSize();
    outer->addWidget(Image1);

    auto* GridPanel1 = new QWidget;
    auto* grid = new QGridLayout(GridPanel1);
    grid->setContentsMargins(0, 4, 0, 4);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(0);
    // The shares add up to 100, so each reads as a percentage of the width; a widget's minimum
    // size can still widen its column.
    const int columnShares[] = {5, 18, 18, 18, 18, 18, 5};
    for (int c = 0; c < 7; ++c)
        grid->setColumnStretch(c, columnShares[c]);
    // The minimum heights add up to 510 pixels: thirteen rows of 30, plus 18, 36, 36, 20 and 10.
    // The window's height is fixed, so a taller row has to be paid for by another.
    for (int r = 0; r < 18; ++r) {
        int h = 30;
        if (r == 6)
            h = 18;
        else if (r == 7 || r == 9)
            h = 36;
        else if (r == 12)
            h = 20;
        else if (r == 17)
            h = 10;
        grid->setRowMinimumHeight(r, h);
    }
    outer->addWidget(GridPanel1, 1);

    manualLink = linkLabel(QStringLiteral("使用说明"), QStringLiteral("点击查看软件使用说明"),
                           QStringLiteral("green"), [this] { LB_UseDocClick(); });
    manualLink->setVisible(false);
    grid->addWidget(manualLink, 0, 4, 1, 2, Qt::AlignRight);

    auto* Image2 = new QLabel;
    Image2->setFixedSize(32, 32);
    Image2->setPixmap(ProgramMark().pixmap(32, 32));
    grid->addWidget(Image2, 2, 3, 2, 1, Qt::AlignCenter);

    QFont bold = font();
    bold.setBold(true);
    QFont editFont = bold;
    editFont.setPixelSize(15);

    auto* Label1 = new QLabel(QStringLiteral("操作员："));
    Label1->setFont(bold);
    grid->addWidget(Label1, 7, 0, 1, 2, Qt::AlignRight | Qt::AlignVCenter);
    operatorBox = new PopupEdit;
    operatorBox->setPlaceholderText(QStringLiteral("请选择操作员"));
    operatorBox->setToolTip(QStringLiteral("请选择操作员"));
    operatorBox->setFont(editFont);
    grid->addWidget(operatorBox, 7, 2, 1, 4);

    auto* Label2 = new QLabel(QStringLiteral("密   码："));
    Label2->setFont(bold);
    grid->addWidget(Label2, 9, 0, 1, 2, Qt::AlignRight | Qt::AlignVCenter);
    password = new QLineEdit;
    MakePasswordEdit(password, LoginPasswordLength);
    password->setToolTip(QStringLiteral("请输入密码"));
    password->setFont(editFont);
    grid->addWidget(password, 9, 2, 1, 4);

    loginButton = new QPushButton(QStringLiteral("登录(&O)"));
    exitButton = new QPushButton(QStringLiteral("退出(&C)"));
    for (QPushButton* b : {loginButton, exitButton})
        b->setMinimumHeight(44);
    // Rows 11 and 12 together give 30 + 20 = 50 pixels, room for the buttons' minimum height of
    // 44.
    grid->addWidget(loginButton, 11, 1, 2, 2);
    grid->addWidget(exitButton, 11, 4, 2, 2);

    rememberPassword = new QCheckBox(QStringLiteral("记住密码"));
    rememberPassword->setStyleSheet(QStringLiteral("color: grey;"));
    grid->addWidget(rememberPassword, 14, 0, 1, 3, Qt::AlignRight | Qt::AlignVCenter);
    shortcutLink = linkLabel(QStringLiteral("创建快捷方式"), QStringLiteral("创建桌面快捷方式"),
                             QStringLiteral("blue"), [this] { LB_CreateShortCutClick(); });
    shortcutLink->setWordWrap(true);
    // Stays hidden until FormShow, because the opener sets LoginMode only after the constructor
    // has returned.
    shortcutLink->setVisible(false);
    grid->addWidget(shortcutLink, 14, 4, 1, 2, Qt::AlignRight | Qt::AlignVCenter);

    copyrightLink = CopyrightLink(this);
    grid->addWidget(copyrightLink, 16, 0, 1, 3, Qt::AlignRight | Qt::AlignVCenter);
    webSiteLink = OfficialSiteLink(this);
    grid->addWidget(webSiteLink, 16, 3, 1, 3, Qt::AlignLeft | Qt::AlignVCenter);

    // Each call places its second widget right after its first, so the pairs must stay in chain
    // order.
    setTabOrder(operatorBox, password);
    setTabOrder(password, loginButton);
    setTabOrder(loginButton, exitButton);
    setTabOrder(exitButton, rememberPassword);

    // A child of the dialog but in none of its layouts, hence the explicit size; operatorBox uses
    // it as its drop-down.
    operatorListPanel = new QWidget(this);
    operatorListPanel->resize(300, 260);
    operatorList = new TFrm_AA_TwoQuery;
    operatorList->PlaceOnPanel(operatorListPanel);
    // Unlike the other pick lists, the operator list numbers its rows under a header row: "序号"
    // over the numbers and the columns' captions.
    operatorList->grid()->setIndicatorVisible(true);
    operatorList->grid()->setIndicatorWidth(25);
    operatorList->grid()->view()->horizontalHeader()->show();
    operatorBox->setPopupControl(operatorListPanel);
    connect(operatorBox, &PopupEdit::initPopup, this,
            &TFrm_Clt_LoginUser::Box_LoginUserPropertiesInitPopup);
    connect(loginButton, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    NameParts({{versionLine, "LB_Ver"},
               {manualLink, "LB_UseDoc"},
               {operatorBox, "Box_LoginUser"},
               {password, "MaskEdit1"},
               {loginButton, "BitBtn1"},
               {exitButton, "BitBtn2"},
               {rememberPassword, "CheckBox1"},
               {shortcutLink, "LB_CreateShortCut"},
               {copyrightLink, "LB_CopyRight_S"},
               {webSiteLink, "LB_OfficialURL"},
               {operatorListPanel, "PL_TwoQuery"},
               {operatorList, "Frm_AA_TwoQuery1"},
               {Image2, "Image2"}});
    connect(exitButton, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    // The window has no title bar: a press on its background, a picture or a caption moves it.
    dragHandles_ = {Image1, GridPanel1, Image2, Label1, Label2};
    for (QWidget* w : dragHandles_)
        w->installEventFilter(this);
    // Lets eventFilter see keys before these boxes handle them: Down opens the operator list,
    // Enter in the password box logs in.
    for (QWidget* w : {static_cast<QWidget*>(operatorBox), static_cast<QWidget*>(password)})
        w->installEventFilter(this);
    ChainEnterKey({operatorBox, password});
}

// A window that is hidden and shown again gets another show event. The flag keeps FormShow to the
// first one, so the workers don't start again and typed text isn't overwritten.
void TFrm_Clt_LoginUser::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TFrm_Clt_LoginUser::FormShow() {
    if (LoginMode == 1)
        shortcutLink->setVisible(true);
    versionLine->setText(VersionLine());
    versionLine->adjustSize();
    if (LoginMode == 1 || LoginMode == 2) {
        PrepareLoginWorker();
        return;
    }
    // Reached in leave-lock mode. No remembered login is loaded here, so the name comes from the
    // session, and disabling the box keeps the user from changing it.
    setWindowTitle(QStringLiteral("离开锁定"));
    operatorBox->setText(Session().OperatorName);
    operatorBox->setEnabled(false);
    rememberPassword->setEnabled(false);
    rememberPassword->setVisible(false);
    password->setFocus();
}

void TFrm_Clt_LoginUser::PrepareLoginWorker() {
    if (LoginMode != 1) {
        StartRememberedLoginLoad();
        return;
    }
    // The remembered login is loaded from the finish handler rather than after this call, so that
    // the read starts only once the upgrade work is over.
    RunBehindWaitBox(
        this, kUpgradeWaitText, WorkerFailureCode,
        [] {
            ApplyUpgradeScripts();
            RefreshFactoryLayouts();
            // Carries no information; the finish handler ignores it.
            return true;
        },
        [this](bool) { StartRememberedLoginLoad(); });
}

void TFrm_Clt_LoginUser::StartRememberedLoginLoad() {
    RunBehindWaitBox(
        this, WaitLoadText, WorkerFailureCode,
        [] {
            // The worker fills a table of its own and returns it, so the widgets are touched only
            // in the finish handler.
            MemTable remembered;
            LoadRememberedLogins(remembered);
            return remembered;
        },
        [this](const MemTable& remembered) {
            // A read that failed has its line from the select builder; the window then goes on
            // as without a remembered login.
            if (remembered.isActive())
                FillRememberedLogin(remembered);
            FocusAfterLoad();
        });
}

void TFrm_Clt_LoginUser::FillRememberedLogin(const MemTable& table) {
    const RememberedLogin remembered = FirstRememberedLogin(table);
    RememberedName = remembered.name;
    RememberedPassword = remembered.password;
    // An empty name stands for no remembered login: the boxes stay as they are, and
    // FocusAfterLoad, which tests the same member, goes to the operator box.
    if (!RememberedName.isEmpty()) {
        operatorBox->setText(RememberedName);
        password->setText(RememberedPassword);
        // The login request carries the state of this box, so ticking it makes the next login ask
        // for remembering again.
        rememberPassword->setChecked(true);
    }
}

void TFrm_Clt_LoginUser::FocusAfterLoad() {
    if (!RememberedName.isEmpty())
        loginButton->setFocus();
    else
        operatorBox->setFocus();
}

// Reached from the button and from Enter in the password box, so the busy test has to stand here.
// An empty password is not refused at this point; it goes to RunLogin as typed.
void TFrm_Clt_LoginUser::BitBtn1Click() {
    if (busy())
        return;
    if (operatorBox->text().isEmpty()) {
        ShowMessage(this, QStringLiteral("操作员不能为空，请重新选择！"));
        operatorBox->setFocus();
        return;
    }
    // The leave-lock belongs to the operator who locked, not to the name in the box.
    const LoginRequest request{operatorBox->text(), password->text(), rememberPassword->isChecked(),
                               LoginMode, LoginMode == 3 ? Session().OperatorId : 0};
    // The worker gets a copy of the request and reads no widget, so later changes in the boxes
    // can't reach a running attempt.
    RunBehindWaitBox(
        this, kLoginWaitText, WorkerFailureCode,
        [request] {
            LoginOutcome outcome;
            outcome.message =
                RunLogin(request, outcome.login, outcome.rightDetail, outcome.profile);
            return outcome;
        },
        [this](const LoginOutcome& outcome) {
            if (!outcome.message.isEmpty()) {
                ShowMessage(this, outcome.message);
                return;
            }
            // The windows read the operator on the GUI thread: it changes here only.
            ApplyOperator(outcome.profile);
            // Set after the operator is applied and before done(), so that both are in place when
            // exec() returns to the opener.
            EditSession().LoginOk = true;
            done(QDialog::Accepted);
        });
}

void TFrm_Clt_LoginUser::BitBtn2Click() {
    if (busy())
        return;
    const QString question = LoginMode == 2 ? QStringLiteral("是否确定退出更换操作员？")
                                            : QStringLiteral("是否确定退出系统？");
    if (!AskQuestion(this, question))
        return;
    // Set before done(), as the opener reads it once exec() returns. A No above leaves it
    // unchanged.
    ExitChosen = LoginMode == 3;
    // Calls done() directly: reject() is overridden to come back to this method, so calling it
    // here would ask the question again without end.
    done(QDialog::Rejected);
}

// While a worker runs, or when the answer is No, QDialog's own reject is not reached and the
// window stays open.
void TFrm_Clt_LoginUser::reject() {
    // Esc and the window manager's close both ask first: leaving here ends the program.
    BitBtn2Click();
}

// Runs for both results, so the next login window gets its owner as parent even if this one was
// left without a login.
void TFrm_Clt_LoginUser::done(int result) {
    EditSession().LoginWindowFirstShow = false;
    QDialog::done(result);
}

void TFrm_Clt_LoginUser::paintEvent(QPaintEvent* event) {
    WorkerDialog::paintEvent(event);
    // Without a border the white half would run into a light page behind the window.
    QPainter painter(this);
    painter.setPen(QPen(kEdgeColour, kEdgeWidth));
    painter.setBrush(Qt::NoBrush);
    // A line one pixel wide is centred on its path. At a width of 680 the inset puts the sides at
    // 0.5 and 679.5, which fills pixel columns 0 and 679 exactly; without it the line would
    // straddle the window's border.
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

void TFrm_Clt_LoginUser::mousePressEvent(QMouseEvent* event) {
    // The handle is null until the native window exists.
    if (QWindow* handle = windowHandle())
        handle->startSystemMove();
    QDialog::mousePressEvent(event);
}

// The list includes staffid, but BitBtn1Click sends only the box's text, with 0 as the operator
// key in modes 1 and 2.
void TFrm_Clt_LoginUser::Box_LoginUserPropertiesInitPopup() {
    PickSetup setup;
    setup.popupPanel = operatorListPanel;
    setup.targetEdit = operatorBox;
    setup.tableName = QStringLiteral("aa_staff");
    setup.keyFieldName = QStringLiteral("staffid");
    setup.fieldList = QStringLiteral("staffid,tablecode,name,namecode,department_name,gly_flag");
    setup.baseFilter = OperatorListFilter;
    operatorList->SetupTwoPickList(setup);
}

void TFrm_Clt_LoginUser::LB_UseDocClick() {
    OpenUserManual(this);
}

void TFrm_Clt_LoginUser::LB_CreateShortCutClick() {
    if (!AskQuestion(this, QStringLiteral("是否确定创建桌面快捷方式？")))
        return;
    // The shortcut is made first, while the argument is evaluated, and its result picks the text.
    // It points to the executable that is running.
    ShowMessage(this, CreateDesktopShortcut(QCoreApplication::applicationFilePath())
                          ? QStringLiteral("创建快捷方式成功！")
                          : QStringLiteral("创建快捷方式失败！"));
}

// Returning true consumes an event, false passes it on to the watched widget.
bool TFrm_Clt_LoginUser::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Key_Return is the main key, Key_Enter the one on the number pad.
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (watched == operatorBox && key == Qt::Key_Down) {
            operatorBox->showPopup();
            return true;
        }
        if (watched == password && enter) {
            BitBtn1Click();
            // Consumed so that the same key press doesn't also reach QDialog, which answers Enter
            // by pressing its default button.
            return true;
        }
        return false;
    }
    // The cast gives null for an object that is no widget; the list holds no null, so such an
    // object falls through to the base class.
    if (event->type() == QEvent::MouseButtonPress &&
        dragHandles_.contains(qobject_cast<QWidget*>(watched))) {
        if (QWindow* handle = windowHandle())
            handle->startSystemMove();
        return false;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace arap
