#include "masterdata/Clt_ShowBillInfo.h"

#include "app/ui/DialogSetup.h"
#include "app/ui/ModalRun.h"
#include "app/ui/PartsLetGo.h"
#include "app/ui/WidgetNames.h"
#include "platform/ribbon/ImageLists.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

namespace arap {

TFrm_Clt_ShowBillInfo::TFrm_Clt_ShowBillInfo(QWidget* owner) : QDialog(owner) {
    SetUpDialog(*this, {.caption = QStringLiteral("提示"),
                        .border = DialogBorder::Fixed,
                        .fixedSize = QSize(444, 288)});
    auto* lead = new QLabel(QStringLiteral("以下为"), this);
    auto* failed = new QLabel(QStringLiteral("失败"), this);
    failed->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    auto* tail = new QLabel(QStringLiteral("的记录："), this);
    failureLines = new QPlainTextEdit(this);
    failureLines->setReadOnly(true);
    failureLines->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Its vertical bar stands whether the lines fill the memo or not; lines wrap, so none across.
    failureLines->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    exitButton = new QPushButton(QStringLiteral("退出(&C)"), this);
    exitButton->setFixedSize(90, 36);
    ShowListImage(*exitButton, ImageList::SpeedButtons, 4);
    NameParts({{lead, "Label3"},
               {failed, "Label1"},
               {tail, "Label2"},
               {failureLines, "Memo1"},
               {exitButton, "BitBtn3"}});
    connect(exitButton, &QPushButton::clicked, this, &QDialog::reject);

    // The heading's words stand apart where the window places them: 以下为 at 10, 失败 at 136
    // and 的记录： at 252 of its width.
    lead->setFixedWidth(126);
    failed->setFixedWidth(116);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(0);
    heading->addWidget(lead);
    heading->addWidget(failed);
    heading->addWidget(tail);
    heading->addStretch();
    // The memo spans the width; 退出 stands in from its right edge, as the window places it
    // at 336 under a memo that ends at 435.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(exitButton);
    buttons->addSpacing(9);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 9, 9, 8);
    layout->setSpacing(0);
    layout->addLayout(heading);
    layout->addSpacing(5);
    layout->addWidget(failureLines, 1);
    layout->addSpacing(11);
    layout->addLayout(buttons);
}

void TFrm_Clt_ShowBillInfo::setFailureText(const QString& text) {
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (lines.endsWith(QLatin1Char('\n')))
        lines.chop(1);
    failureLines->setPlainText(lines);
}

QString TFrm_Clt_ShowBillInfo::failureText() const {
    return failureLines->toPlainText();
}

void TFrm_Clt_ShowBillInfo::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!std::exchange(shown_, true))
        exitButton->setFocus();
}

void ShowFailedRecords(QWidget* owner, const QString& failures) {
    if (failures.isEmpty())
        return;
    TFrm_Clt_ShowBillInfo window(owner);
    window.setFailureText(failures);
    RunModal(window);
}

TFrm_Clt_ShowBillInfo::~TFrm_Clt_ShowBillInfo() {
    LetGoOfParts(*this);
}

} // namespace arap
