/*
 * Builds the program's message boxes and turns the button that closed one into an answer. The Show
 * and Ask functions choose a caption and a kind, and show() packs these into a MessageRequest. The
 * request goes to the installed handler, or to ShowStandardMessageBox while none is installed. The
 * handler is the one piece of state here, shared by the whole process and kept between calls.
 */
#include "app/ui/MessageBoxes.h"

#include "app/ui/ModalRun.h"
#include "app/ui/WorkArea.h"

#include <QAbstractButton>
#include <QMessageBox>

namespace arap {

MessageAnswer ShowStandardMessageBox(const MessageRequest& request) {
    QMessageBox::Icon icon = QMessageBox::Information;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    // Information keeps the icon and the single OK set above; Warning and Error change only the
    // icon, so they too can be answered only with Ok.
    switch (request.kind) {
    case MessageKind::Information:
        break;
    case MessageKind::Question:
        if (request.form == QuestionForm::OkCancel) {
            icon = QMessageBox::NoIcon;
            buttons = QMessageBox::Ok | QMessageBox::Cancel;
        } else {
            icon = QMessageBox::Question;
            buttons = QMessageBox::Yes | QMessageBox::No;
        }
        break;
    case MessageKind::QuestionWithCancel:
        icon = QMessageBox::Question;
        buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        break;
    case MessageKind::Warning:
        icon = QMessageBox::Warning;
        break;
    case MessageKind::Error:
        icon = QMessageBox::Critical;
        break;
    }
    QMessageBox box(icon, request.caption, request.text, buttons, request.parent);
    // A message may name a file, a folder or an address the operator needs elsewhere.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Named here rather than by Qt's translation, which a desktop without the Chinese Qt
    // catalogue would show in English.
    const struct {
        QMessageBox::StandardButton button;
        const char* text;
    } captions[] = {{QMessageBox::Ok, "确定"},
                    {QMessageBox::Yes, "是(&Y)"},
                    {QMessageBox::No, "否(&N)"},
                    {QMessageBox::Cancel, "取消"}};
    // One table serves every kind: button() gives null for a button this box lacks, and that row
    // is skipped. An OkCancel question thus renames only its Ok and Cancel.
    for (const auto& c : captions)
        if (QAbstractButton* b = box.button(c.button))
            b->setText(QString::fromUtf8(c.text));
    // The default and escape buttons must be among those added above, so the form picks the pair
    // again. With OkCancel and DefaultAnswer::No, Enter and Esc both press Cancel.
    if (request.kind == MessageKind::Question) {
        const bool okCancel = request.form == QuestionForm::OkCancel;
        const QMessageBox::StandardButton yes = okCancel ? QMessageBox::Ok : QMessageBox::Yes;
        const QMessageBox::StandardButton no = okCancel ? QMessageBox::Cancel : QMessageBox::No;
        box.setDefaultButton(request.defaultAnswer == DefaultAnswer::Yes ? yes : no);
        box.setEscapeButton(no);
    } else if (request.kind == MessageKind::QuestionWithCancel) {
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::Cancel);
    }
    // Placed here rather than left to the window manager: a box over a window that is itself
    // owned by another (the lock window over the main window) would otherwise go to the outer
    // window's corner.
    if (request.parent) {
        // The box has not been shown yet, so it is given its size first; centring depends on that
        // size.
        box.adjustSize();
        CentreOverWindow(box, request.parent);
    }
    // An OkCancel question refused comes back as Cancel, not No, so a caller that handles both
    // forms must expect either.
    switch (RunModal(box)) {
    case QMessageBox::Yes:
        return MessageAnswer::Yes;
    case QMessageBox::No:
        return MessageAnswer::No;
    case QMessageBox::Cancel:
        return MessageAnswer::Cancel;
    default:
        return MessageAnswer::Ok;
    }
}

namespace {

// Created at the first call and empty until SetMessageHandler fills it; an empty handler means the
// standard boxes.
MessageHandler& installed() {
    static MessageHandler handler;
    return handler;
}

MessageAnswer show(QWidget* parent, MessageKind kind, const QString& caption, const QString& text,
                   DefaultAnswer defaultAnswer = DefaultAnswer::Yes,
                   QuestionForm form = QuestionForm::YesNo) {
    const MessageRequest request{parent, kind, caption, text, defaultAnswer, form};
    const MessageHandler& handler = installed();
    return handler ? handler(request) : ShowStandardMessageBox(request);
}

} // namespace

MessageHandler SetMessageHandler(MessageHandler handler) {
    // The old handler is moved out before the new one takes its place. Passing the returned value
    // back later restores it, even when it was empty.
    MessageHandler previous = std::move(installed());
    installed() = std::move(handler);
    return previous;
}

void ShowMessage(QWidget* parent, const QString& text) {
    show(parent, MessageKind::Information, QStringLiteral("提示"), text);
}

bool AskQuestion(QWidget* parent, const QString& text, DefaultAnswer defaultAnswer,
                 QuestionForm form) {
    const QString caption =
        form == QuestionForm::OkCancel ? QStringLiteral("提示") : QStringLiteral("询问");
    const MessageAnswer answer =
        show(parent, MessageKind::Question, caption, text, defaultAnswer, form);
    // Yes comes from the YesNo form and Ok from OkCancel; No and Cancel both give false.
    return answer == MessageAnswer::Yes || answer == MessageAnswer::Ok;
}

bool AskToOverwrite(QWidget* parent) {
    return AskQuestion(parent, QStringLiteral("文件名已存在，是否覆盖？"));
}

MessageAnswer AskYesNoCancel(QWidget* parent, const QString& text) {
    return show(parent, MessageKind::QuestionWithCancel, QStringLiteral("询问"), text);
}

void ShowWarning(QWidget* parent, const QString& caption, const QString& text) {
    show(parent, MessageKind::Warning, caption, text);
}

void ShowError(QWidget* parent, const QString& caption, const QString& text) {
    show(parent, MessageKind::Error, caption, text);
}

} // namespace arap
