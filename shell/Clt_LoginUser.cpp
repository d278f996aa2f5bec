#include "shell/Clt_LoginUser.h"

#include "app/Globals.h"
#include "app/SessionState.h"
#include "app/VersionLine.h"
#include "app/Worker.h"
#include "app/ui/PasswordEdit.h"
#include "app/ui/WaitBox.h"
#include "data/LoginCheck.h"
#include "data/UpgradeScripts.h"
#include "masterdata/AA_TwoQuery.h"
#include "platform/grid/DataGrid.h"
#include "shell/DesktopShortcut.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QUrl>
#include <QWindow>

namespace arap {

namespace {

const QString kLoginWaitText = QStringLiteral("正在登录系统，请稍候......");
const QString kUpgradeWaitText = QStringLiteral("正在升级数据，请稍候......");

void showInfo(QWidget* parent, const QString& text) {
    QMessageBox::information(parent, QStringLiteral("提示"), text);
}

bool askYesNo(QWidget* parent, const QString& text) {
    return QMessageBox::question(parent, QStringLiteral("询问"), text,
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

/// The picture on the left: a calm gradient with the product's name.
class LoginPicture : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, width(), height());
        g.setColorAt(0, QColor(22, 119, 255));
        g.setColorAt(1, QColor(9, 61, 146));
        p.fillRect(rect(), g);
        p.setPen(QColor(255, 255, 255, 40));
        p.setBrush(Qt::NoBrush);
        for (int r = 80; r < 600; r += 70)
            p.drawEllipse(QPoint(width(), height()), r, r);
        p.setPen(Qt::white);
        QFont title = font();
        title.setPixelSize(26);
        title.setBold(true);
        p.setFont(title);
        p.drawText(rect().adjusted(24, 0, -24, -40), Qt::AlignCenter | Qt::TextWordWrap,
                   ProgramTitle);
        QFont sub = font();
        sub.setPixelSize(14);
        p.setFont(sub);
        p.drawText(rect().adjusted(24, 80, -24, 0), Qt::AlignCenter,
                   QStringLiteral("应收 · 应付 · 收付款 · 发票"));
    }
};

QLabel* linkLabel(const QString& text, const QString& hint, const QString& color, bool bold) {
    auto* label = new QLabel(text);
    label->setToolTip(hint);
    label->setCursor(Qt::PointingHandCursor);
    label->setStyleSheet(
        QStringLiteral("color: %1;%2").arg(color, bold ? " font-weight: bold;" : ""));
    return label;
}

} // namespace

TFrm_Clt_LoginUser::TFrm_Clt_LoginUser(QWidget* owner)
    : WorkerDialog(Session().LoginWindowFirstShow ? nullptr : owner,
                   Qt::Dialog | Qt::FramelessWindowHint) {
    EditSession().LoginOk = false;
    setWindowTitle(QStringLiteral("系统登录"));
    setFixedSize(680, 518);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    QFont f = font();
    f.setPixelSize(12);
    setFont(f);
    buildLayout();

    LB_CopyRight_S->setText(CopyrightLabel);
    LB_OfficialURL->setText(OfficialSiteAddress);
    LB_UseDoc->setVisible(QFileInfo::exists(ProgramFolder + QStringLiteral("/使用说明.CHM")) ||
                          QFileInfo::exists(ProgramFolder + QStringLiteral("/使用说明.doc")));

    if (!parentWidget()) {
        if (QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }
}

TFrm_Clt_LoginUser::~TFrm_Clt_LoginUser() = default;

void TFrm_Clt_LoginUser::buildLayout() {
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* Image1 = new LoginPicture;
    Image1->setFixedWidth(388);
    LB_Ver = new QLabel(Image1);
    QFont verFont(QStringLiteral("华文新魏"));
    verFont.setPixelSize(12);
    LB_Ver->setFont(verFont);
    // White rather than black: the picture behind the line is dark.
    LB_Ver->setStyleSheet(QStringLiteral("color: white;"));
    LB_Ver->setCursor(Qt::PointingHandCursor);
    LB_Ver->setText(VersionLine());
    LB_Ver->move(6, 6);
    LB_Ver->adjustSize();
    outer->addWidget(Image1);

    auto* GridPanel1 = new QWidget;
    auto* grid = new QGridLayout(GridPanel1);
    grid->setContentsMargins(0, 4, 0, 4);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(0);
    const int columnShares[] = {5, 18, 18, 18, 18, 18, 5};
    for (int c = 0; c < 7; ++c)
        grid->setColumnStretch(c, columnShares[c]);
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

    LB_UseDoc = linkLabel(QStringLiteral("使用说明"), QStringLiteral("点击查看软件使用说明"),
                          QStringLiteral("green"), true);
    LB_UseDoc->setVisible(false);
    grid->addWidget(LB_UseDoc, 0, 4, 1, 2, Qt::AlignRight);

    auto* Image2 = new QLabel;
    Image2->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32));
    grid->addWidget(Image2, 2, 3, 2, 1, Qt::AlignCenter);

    QFont bold = font();
    bold.setBold(true);
    QFont editFont = bold;
    editFont.setPixelSize(15);

    auto* Label1 = new QLabel(QStringLiteral("操作员："));
    Label1->setFont(bold);
    grid->addWidget(Label1, 7, 0, 1, 2, Qt::AlignRight | Qt::AlignVCenter);
    Box_LoginUser = new PopupEdit;
    Box_LoginUser->setPlaceholderText(QStringLiteral("请选择操作员"));
    Box_LoginUser->setToolTip(QStringLiteral("请选择操作员"));
    Box_LoginUser->setFont(editFont);
    grid->addWidget(Box_LoginUser, 7, 2, 1, 4);

    auto* Label2 = new QLabel(QStringLiteral("密   码："));
    Label2->setFont(bold);
    grid->addWidget(Label2, 9, 0, 1, 2, Qt::AlignRight | Qt::AlignVCenter);
    MaskEdit1 = new QLineEdit;
    MakePasswordEdit(MaskEdit1);
    MaskEdit1->setToolTip(QStringLiteral("请输入密码"));
    MaskEdit1->setFont(editFont);
    grid->addWidget(MaskEdit1, 9, 2, 1, 4);

    BitBtn1 = new QPushButton(QStringLiteral("登录(&O)"));
    BitBtn2 = new QPushButton(QStringLiteral("退出(&C)"));
    for (QPushButton* b : {BitBtn1, BitBtn2})
        b->setMinimumHeight(44);
    grid->addWidget(BitBtn1, 11, 1, 2, 2);
    grid->addWidget(BitBtn2, 11, 4, 2, 2);

    CheckBox1 = new QCheckBox(QStringLiteral("记住密码"));
    CheckBox1->setStyleSheet(QStringLiteral("color: grey;"));
    grid->addWidget(CheckBox1, 14, 0, 1, 3, Qt::AlignRight | Qt::AlignVCenter);
    LB_CreateShortCut = linkLabel(QStringLiteral("创建快捷方式"),
                                  QStringLiteral("创建桌面快捷方式"), QStringLiteral("blue"), true);
    LB_CreateShortCut->setWordWrap(true);
    LB_CreateShortCut->setVisible(false);
    grid->addWidget(LB_CreateShortCut, 14, 4, 1, 2, Qt::AlignRight | Qt::AlignVCenter);

    LB_CopyRight_S = linkLabel(QString(), QString(), QStringLiteral("grey"), false);
    grid->addWidget(LB_CopyRight_S, 16, 0, 1, 3, Qt::AlignRight | Qt::AlignVCenter);
    LB_OfficialURL =
        linkLabel(QString(), QStringLiteral("点击打开官方网站"), QStringLiteral("blue"), false);
    LB_OfficialURL->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
    grid->addWidget(LB_OfficialURL, 16, 3, 1, 3, Qt::AlignLeft | Qt::AlignVCenter);

    setTabOrder(Box_LoginUser, MaskEdit1);
    setTabOrder(MaskEdit1, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
    setTabOrder(BitBtn2, CheckBox1);

    PL_TwoQuery = new QWidget(this);
    PL_TwoQuery->resize(300, 260);
    Frm_AA_TwoQuery1 = new TFrm_AA_TwoQuery;
    Frm_AA_TwoQuery1->PlaceOnPanel(PL_TwoQuery);
    // Unlike the other pick lists, the operator list numbers its rows.
    Frm_AA_TwoQuery1->cxGrid1->setIndicatorVisible(true);
    Frm_AA_TwoQuery1->cxGrid1->setIndicatorWidth(25);
    Box_LoginUser->setPopupControl(PL_TwoQuery);
    connect(Box_LoginUser, &PopupEdit::initPopup, this,
            &TFrm_Clt_LoginUser::Box_LoginUserPropertiesInitPopup);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    // The window has no title bar: a press on its background, a picture or a caption moves it.
    dragHandles_ = {Image1, GridPanel1, Image2, Label1, Label2};
    for (QWidget* w : dragHandles_)
        w->installEventFilter(this);
    for (QWidget* w : {static_cast<QWidget*>(LB_Ver), static_cast<QWidget*>(LB_UseDoc),
                       static_cast<QWidget*>(LB_CreateShortCut),
                       static_cast<QWidget*>(LB_CopyRight_S), static_cast<QWidget*>(LB_OfficialURL),
                       static_cast<QWidget*>(Box_LoginUser), static_cast<QWidget*>(MaskEdit1)})
        w->installEventFilter(this);
}

void TFrm_Clt_LoginUser::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TFrm_Clt_LoginUser::FormShow() {
    if (LoginMode == 1)
        LB_CreateShortCut->setVisible(true);
    LB_Ver->setText(VersionLine());
    LB_Ver->adjustSize();
    if (LoginMode == 1 || LoginMode == 2) {
        PrepareLoginWorker();
        return;
    }
    setWindowTitle(QStringLiteral("离开锁定"));
    Box_LoginUser->setText(Session().OperatorName);
    Box_LoginUser->setEnabled(false);
    CheckBox1->setEnabled(false);
    CheckBox1->setVisible(false);
    MaskEdit1->setFocus();
}

void TFrm_Clt_LoginUser::PrepareLoginWorker() {
    beginWork();
    const int mode = LoginMode;
    StartWorker([self = QPointer<TFrm_Clt_LoginUser>(this), mode] {
        const auto wait = [&self](bool show, const QString& text, int focusCode) {
            return RunOnMainThread(self,
                                   [&] { self->ShowLoginWaitOverlay(show, text, focusCode); });
        };
        try {
            if (mode == 1) {
                if (!wait(true, kUpgradeWaitText, 0))
                    return;
                ApplyUpgradeScripts();
                if (!wait(false, QString(), 0))
                    return;
            }
            if (!wait(true, WaitLoadText, 0))
                return;
            MemTable remembered;
            LoadRememberedLogins(remembered);
            RunOnMainThread(self, [&] { self->FillRememberedLogin(remembered); });
        } catch (...) {
            // Nothing here may keep the window covered: the last step below always runs.
        }
        RunOnMainThread(self, [&] {
            self->ShowLoginWaitOverlay(false, QString(), 2);
            self->endWork();
        });
    });
}

void TFrm_Clt_LoginUser::FillRememberedLogin(const MemTable& table) {
    const RememberedLogin remembered = FirstRememberedLogin(table);
    RememberedName = remembered.name;
    RememberedPassword = remembered.password;
    if (!RememberedName.isEmpty()) {
        Box_LoginUser->setText(RememberedName);
        MaskEdit1->setText(RememberedPassword);
        CheckBox1->setChecked(true);
    }
}

void TFrm_Clt_LoginUser::ShowLoginWaitOverlay(bool show, const QString& text, int focusCode) {
    ShowWaitOverlay(this, show, text);
    if (!show && focusCode == 2) {
        if (!RememberedName.isEmpty())
            BitBtn1->setFocus();
        else
            Box_LoginUser->setFocus();
    }
}

void TFrm_Clt_LoginUser::BitBtn1Click() {
    if (busy())
        return;
    if (Box_LoginUser->text().isEmpty()) {
        showInfo(this, QStringLiteral("操作员不能为空，请重新选择！"));
        Box_LoginUser->setFocus();
        return;
    }
    beginWork();
    const LoginRequest request{Box_LoginUser->text(), MaskEdit1->text(), CheckBox1->isChecked(),
                               LoginMode};
    StartWorker([self = QPointer<TFrm_Clt_LoginUser>(this), request] {
        if (!RunOnMainThread(self, [&] { self->ShowLoginWaitOverlay(true, kLoginWaitText, 0); }))
            return;
        MemTable login, rightDetail;
        OperatorProfile profile;
        const QString message = RunLogin(request, login, rightDetail, profile);
        RunOnMainThread(self, [&] {
            self->ShowLoginWaitOverlay(false, QString(), 0);
            self->endWork();
            if (!message.isEmpty()) {
                showInfo(self, message);
                return;
            }
            // The windows read the operator on the GUI thread: it changes here only.
            ApplyOperator(profile);
            EditSession().LoginOk = true;
            self->done(QDialog::Accepted);
        });
    });
}

void TFrm_Clt_LoginUser::BitBtn2Click() {
    if (busy())
        return;
    const QString question = LoginMode == 2 ? QStringLiteral("是否确定退出更换操作员？")
                                            : QStringLiteral("是否确定退出系统？");
    if (!askYesNo(this, question))
        return;
    ExitChosen = LoginMode == 3;
    done(QDialog::Rejected);
}

void TFrm_Clt_LoginUser::reject() {
    // Esc and the window manager's close both ask first: leaving here ends the program.
    BitBtn2Click();
}

void TFrm_Clt_LoginUser::done(int result) {
    EditSession().LoginWindowFirstShow = false;
    QDialog::done(result);
}

void TFrm_Clt_LoginUser::mousePressEvent(QMouseEvent* event) {
    if (QWindow* handle = windowHandle())
        handle->startSystemMove();
    QDialog::mousePressEvent(event);
}

void TFrm_Clt_LoginUser::Box_LoginUserPropertiesInitPopup() {
    PickSetup setup;
    setup.popupPanel = PL_TwoQuery;
    setup.targetEdit = Box_LoginUser;
    setup.tableName = QStringLiteral("aa_staff");
    setup.keyFieldName = QStringLiteral("staffid");
    setup.fieldList = QStringLiteral("staffid,tablecode,name,namecode,department_name,gly_flag");
    setup.baseFilter = OperatorListFilter;
    Frm_AA_TwoQuery1->SetupTwoPickList(setup);
}

void TFrm_Clt_LoginUser::LB_UseDocClick() {
    for (const char* name : {"/使用说明.doc", "/使用说明.CHM"}) {
        const QString path = ProgramFolder + QString::fromUtf8(name);
        if (QFileInfo::exists(path)) {
            QDesktopServices::openUrl(QUrl::fromLocalFile(path));
            return;
        }
    }
    showInfo(this, QStringLiteral("使用说明文件不存在！"));
}

void TFrm_Clt_LoginUser::LB_CreateShortCutClick() {
    if (!askYesNo(this, QStringLiteral("是否确定创建桌面快捷方式？")))
        return;
    showInfo(this, CreateDesktopShortcut(QCoreApplication::applicationFilePath())
                       ? QStringLiteral("创建快捷方式成功！")
                       : QStringLiteral("创建快捷方式失败！"));
}

bool TFrm_Clt_LoginUser::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (watched == Box_LoginUser && enter) {
            MaskEdit1->setFocus();
            return true;
        }
        if (watched == Box_LoginUser && key == Qt::Key_Down) {
            Box_LoginUser->showPopup();
            return true;
        }
        if (watched == MaskEdit1 && enter) {
            BitBtn1Click();
            return true;
        }
        return false;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == LB_Ver) {
            showInfo(this, LB_Ver->text());
            return true;
        }
        if (watched == LB_CopyRight_S) {
            showInfo(this, CopyrightText);
            return true;
        }
        if (watched == LB_OfficialURL) {
            QDesktopServices::openUrl(QUrl(OfficialSiteAddress));
            return true;
        }
        if (watched == LB_UseDoc) {
            LB_UseDocClick();
            return true;
        }
        if (watched == LB_CreateShortCut) {
            LB_CreateShortCutClick();
            return true;
        }
        return false;
    }
    if (event->type() == QEvent::MouseButtonPress &&
        dragHandles_.contains(qobject_cast<QWidget*>(watched))) {
        if (QWindow* handle = windowHandle())
            handle->startSystemMove();
        return false;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace arap
