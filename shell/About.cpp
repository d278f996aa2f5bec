#include "shell/About.h"

#include "app/VersionLine.h"
#include "app/ui/DesktopHandOff.h"
#include "app/ui/DialogSetup.h"
#include "app/ui/LinkLabel.h"
#include "app/ui/WidgetNames.h"
#include "data/Globals.h"
#include "platform/ini/IniFile.h"
#include "platform/sys/ProgramFont.h"

#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QUrl>
#include <QVBoxLayout>
#include <utility>

namespace arap {

namespace {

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
        // Both circles run over the banner's edges and are cut off there. At 546 by 190 pixels the
        // second is centred near (55, 209), below the bottom edge, so only its upper part shows.
        p.drawEllipse(QPointF(width() * 0.85, height() * 0.2), 120, 120);
        p.drawEllipse(QPointF(width() * 0.1, height() * 1.1), 90, 90);
        QFont title = font();
        title.setPixelSize(30);
        title.setBold(true);
        p.setFont(title);
        p.setPen(Qt::white);
        // Moving the whole rectangle moves the centred text: the banner's middle is at 95, so the
        // title is centred at 75 and the smaller line below, shifted by 50, at 145.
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

void makeLink(QLabel* label, const QString& hint, std::function<void()> click) {
    label->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
    OnLabelClick(label, hint, std::move(click));
}

} // namespace

QString TFrm_About::ChatLink(const QString& number) {
    return QStringLiteral("https://wpa.qq.com/msgrd?v=3&uin=") + number +
           QStringLiteral("&site=qq&menu=yes");
}

TFrm_About::TFrm_About(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("Frm_About"));
    // The maker's telephone and chat numbers are the publisher's to give; a number it did not
    // give is not shown at all rather than shown made up, and its row's height leaves the window.
    const IniFile config(ProgramFolder + QStringLiteral("/config.ini"));
    const QString other = QStringLiteral("Other");
    // Trimmed, so that a value of blanks alone counts as not set.
    const QString phone = config.readString(other, SupportPhoneSetting).trimmed();
    const QString chat = config.readString(other, SupportChatSetting).trimmed();
    constexpr int rowHeight = 30;
    // With both numbers missing the height is 358 - 60 = 298, with one missing 328. The count must
    // agree with the rows hidden in the loop below.
    const int hiddenRows = int(phone.isEmpty()) + int(chat.isEmpty());
    SetUpDialog(*this, {.caption = QStringLiteral("关于我们"),
                        .border = DialogBorder::Fixed,
                        .fixedSize = {546, 358 - hiddenRows * rowHeight},
                        .fontPixels = 0,
                        .whiteBackground = true});
    // The labels inherit this font; the banner starts from it too and sets its own pixel sizes
    // when painting.
    QFont f = ProgramFont(0);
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
    // With all five rows at this height, banner 190, gap 5, rows 150 and bottom margin 8 make 353
    // of the 358 pixels; the closing stretch takes the rest.
    for (int row = 1; row <= 5; ++row)
        grid->setRowMinimumHeight(row, rowHeight);

    copyrightLine = makeLabel(QString(), this, Qt::AlignHCenter);
    copyrightLine->setStyleSheet(QStringLiteral("color:#212121; font-weight:bold;"));
    grid->addWidget(copyrightLine, 1, 0, 1, 3);

    // Each entry points at the member that receives its label, so the members are null until the
    // loop has run. The links and part names below it rely on them.
    const struct {
        const char* caption;
        QLabel** field;
        int row;
        QString text;
    } rows[] = {{"版本：", &versionLine, 2, QString()},
                {"联系电话：", &phoneLine, 3, phone},
                {"QQ：", &chatLink, 4, chat},
                {"官方网站：", &webSiteLink, 5, OfficialSiteAddress}};
    for (const auto& r : rows) {
        QLabel* caption = makeLabel(QString::fromUtf8(r.caption), this, Qt::AlignRight);
        grid->addWidget(caption, r.row, 0);
        *r.field = makeLabel(r.text, this, Qt::AlignLeft);
        grid->addWidget(*r.field, r.row, 1, 1, 2);
        // Row 2 is left out of the test because the version text is still empty here and arrives
        // at the first show; without this the version would stay hidden.
        if (r.row != 2 && r.text.isEmpty()) {
            caption->hide();
            (*r.field)->hide();
            // A hidden label takes no room in the grid, but the row's minimum height would remain,
            // so it is cleared as well.
            grid->setRowMinimumHeight(r.row, 0);
        }
    }
    // The chat label exists even when its row is hidden, so the handler can be attached without a
    // check.
    makeLink(chatLink, QStringLiteral("点击联系我们"), [this] { LB_QQClick(); });
    makeLink(webSiteLink, QStringLiteral("访问官方网站"), [this] { LB_OfficialURLClick(); });
    NameParts({{copyrightLine, "LB_CopyRight_L"},
               {versionLine, "LB_Ver"},
               {phoneLine, "LB_Phone"},
               {chatLink, "LB_QQ"},
               {webSiteLink, "LB_OfficialURL"}});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(banner);
    layout->addLayout(grid);
    layout->addStretch(1);
}

void TFrm_About::showEvent(QShowEvent* event) {
    // The exchange sets the flag and returns its former value in one step, so the texts are set at
    // the first show only, before the base class handles the event.
    if (!std::exchange(shown_, true)) {
        copyrightLine->setText(CopyrightText);
        versionLine->setText(VersionLine());
    }
    QDialog::showEvent(event);
}

void TFrm_About::LB_QQClick() {
    // This method is public and can be called without a click, so it checks for a missing number
    // itself.
    if (chatLink->text().isEmpty())
        return;
    // Copied before the hand-off, so the number is on the clipboard whether or not the link opens.
    QGuiApplication::clipboard()->setText(chatLink->text());
    OpenWithDesktop(this, ChatLink(chatLink->text()), QStringLiteral("QQ"));
}

void TFrm_About::LB_OfficialURLClick() {
    QGuiApplication::clipboard()->setText(webSiteLink->text());
    OpenWithDesktop(this, OfficialSiteAddress, QStringLiteral("官方网站"));
}

} // namespace arap
