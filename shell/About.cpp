#include "shell/About.h"

#include "app/Globals.h"
#include "app/VersionLine.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>
#include <QVBoxLayout>

namespace arap {

namespace {

const QString kSupportPhone = QStringLiteral("400-800-1234  0571-8888-1234");
const QString kSupportChat = QStringLiteral("800012345");

/// The banner across the top of the window, drawn rather than loaded.
class AboutBanner : public QWidget {
public:
    explicit AboutBanner(QWidget* parent) : QWidget(parent) { setFixedHeight(190); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient fill(0, 0, width(), height());
        fill.setColorAt(0, QColor(0x1f, 0x5b, 0xb5));
        fill.setColorAt(1, QColor(0x3b, 0x9b, 0xd4));
        p.fillRect(rect(), fill);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 28));
        p.drawEllipse(QPointF(width() * 0.85, height() * 0.2), 120, 120);
        p.drawEllipse(QPointF(width() * 0.1, height() * 1.1), 90, 90);
        QFont title = font();
        title.setPixelSize(30);
        title.setBold(true);
        p.setFont(title);
        p.setPen(Qt::white);
        p.drawText(rect().adjusted(0, -20, 0, -20), Qt::AlignCenter, ProgramTitle);
        QFont sub = font();
        sub.setPixelSize(14);
        p.setFont(sub);
        p.drawText(rect().adjusted(0, 50, 0, 50), Qt::AlignCenter,
                   QStringLiteral("应收应付 · 收款付款 · 发票 · 账龄 · 提醒"));
    }
};

QLabel* makeLabel(const QString& text, QWidget* parent, Qt::Alignment align) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(align | Qt::AlignVCenter);
    label->setWordWrap(true);
    return label;
}

void makeLink(QLabel* label, const QString& hint) {
    label->setStyleSheet(QStringLiteral("color:#1f5bb5; text-decoration: underline;"));
    label->setCursor(Qt::PointingHandCursor);
    label->setToolTip(hint);
}

} // namespace

QString TFrm_About::ChatLink(const QString& number) {
    return QStringLiteral("https://wpa.qq.com/msgrd?v=3&uin=") + number +
           QStringLiteral("&site=qq&menu=yes");
}

TFrm_About::TFrm_About(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("Frm_About"));
    setWindowTitle(QStringLiteral("关于我们"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    setFixedSize(546, 358);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    QFont f;
    f.setFamilies({QStringLiteral("Segoe UI"), QStringLiteral("Noto Sans CJK SC")});
    f.setPixelSize(12);
    setFont(f);

    auto* banner = new AboutBanner(this);
    auto* grid = new QGridLayout;
    grid->setContentsMargins(8, 0, 8, 8);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(0);
    grid->setColumnStretch(0, 30);
    grid->setColumnStretch(1, 35);
    grid->setColumnStretch(2, 35);
    grid->setRowMinimumHeight(0, 5);
    for (int row = 1; row <= 5; ++row)
        grid->setRowMinimumHeight(row, 30);

    LB_CopyRight_L = makeLabel(QString(), this, Qt::AlignHCenter);
    LB_CopyRight_L->setStyleSheet(QStringLiteral("color:#212121; font-weight:bold;"));
    grid->addWidget(LB_CopyRight_L, 1, 0, 1, 3);

    const struct {
        const char* caption;
        QLabel** field;
        int row;
    } rows[] = {{"版本：", &LB_Ver, 2},
                {"联系电话：", &LB_Phone, 3},
                {"QQ：", &LB_QQ, 4},
                {"官方网站：", &LB_OfficialURL, 5}};
    for (const auto& r : rows) {
        grid->addWidget(makeLabel(QString::fromUtf8(r.caption), this, Qt::AlignRight), r.row, 0);
        *r.field = makeLabel(QString(), this, Qt::AlignLeft);
        grid->addWidget(*r.field, r.row, 1, 1, 2);
    }
    LB_Phone->setText(kSupportPhone);
    LB_QQ->setText(kSupportChat);
    LB_OfficialURL->setText(OfficialSiteAddress);
    makeLink(LB_QQ, QStringLiteral("点击联系我们"));
    makeLink(LB_OfficialURL, QStringLiteral("访问官方网站"));
    LB_QQ->installEventFilter(this);
    LB_OfficialURL->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(banner);
    layout->addLayout(grid);
    layout->addStretch(1);
}

void TFrm_About::showEvent(QShowEvent* event) {
    LB_CopyRight_L->setText(CopyrightText);
    LB_Ver->setText(VersionLine());
    QDialog::showEvent(event);
}

bool TFrm_About::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == LB_QQ)
            LB_QQClick();
        else if (watched == LB_OfficialURL)
            LB_OfficialURLClick();
    }
    return QDialog::eventFilter(watched, event);
}

void TFrm_About::LB_QQClick() {
    QGuiApplication::clipboard()->setText(LB_QQ->text());
    QDesktopServices::openUrl(QUrl(ChatLink(LB_QQ->text())));
}

void TFrm_About::LB_OfficialURLClick() {
    QGuiApplication::clipboard()->setText(LB_OfficialURL->text());
    QDesktopServices::openUrl(QUrl(OfficialSiteAddress));
}

} // namespace arap
