#pragma once
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

namespace arap {

// Every message box of the windows goes through these routines, so that a test can install a
// handler that records and answers the boxes instead of showing them.

/// What kind of box a message is shown in.
enum class MessageKind { Information, Question, QuestionWithCancel, Warning, Error };

/// Which button of a question Enter presses; Esc always answers No.
enum class DefaultAnswer { Yes, No };

/// The form of a two-answer question: "询问" with 是/否 and the question icon, or "提示" with
/// 确定/取消 and no icon (a confirmation before a step that cannot be undone).
enum class QuestionForm { YesNo, OkCancel };

/// One message box as a window asks for it.
struct MessageRequest {
    /// The window the box belongs to and is centred over; null for a box of its own.
    QPointer<QWidget> parent;
    MessageKind kind = MessageKind::Information;
    QString caption;
    QString text;
    /// Questions only: the button Enter presses.
    DefaultAnswer defaultAnswer = DefaultAnswer::Yes;
    /// Questions only: 是/否 or 确定/取消 (answered Yes/No or Ok/Cancel).
    QuestionForm form = QuestionForm::YesNo;
};

/// The button that closed a box: Ok for information, warning and error boxes.
enum class MessageAnswer { Ok, Yes, No, Cancel };

/// Shows a message and returns the button that closed it.
using MessageHandler = std::function<MessageAnswer(const MessageRequest&)>;

/// Replaces the routine that shows message boxes and returns the one replaced; an empty
/// handler puts back the standard boxes. GUI thread only.
MessageHandler SetMessageHandler(MessageHandler handler);

/// Shows `request` in the program's own box, whatever handler is installed, and returns the
/// button that closed it: the routine an empty handler stands for, for a handler that takes
/// some boxes itself and shows the others.
MessageAnswer ShowStandardMessageBox(const MessageRequest& request);

/// Information box captioned "提示" with an OK button.
void ShowMessage(QWidget* parent, const QString& text);

/// Question box captioned "询问" with Yes and No (or, in the form OkCancel, captioned "提示"
/// with OK and Cancel and no icon); true for Yes or OK. `defaultAnswer` No makes Enter press
/// No (Cancel).
bool AskQuestion(QWidget* parent, const QString& text,
                 DefaultAnswer defaultAnswer = DefaultAnswer::Yes,
                 QuestionForm form = QuestionForm::YesNo);

/// Asks "文件名已存在，是否覆盖？" before a file the operator picked is replaced (Enter answers
/// Yes); true for Yes.
bool AskToOverwrite(QWidget* parent);

/// Question box captioned "询问" with Yes, No and Cancel (Enter Yes, Esc Cancel); returns Yes,
/// No or Cancel.
MessageAnswer AskYesNoCancel(QWidget* parent, const QString& text);

/// Warning box with the given caption.
void ShowWarning(QWidget* parent, const QString& caption, const QString& text);

/// Error box with the given caption (an uncaught failure shown as the application would).
void ShowError(QWidget* parent, const QString& caption, const QString& text);

} // namespace arap
