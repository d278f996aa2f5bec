#pragma once
#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace arap {

/// "提示": the records of a batch command that failed, one line each, and why.
class TFrm_Clt_ShowBillInfo : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_Clt_ShowBillInfo(QWidget* owner = nullptr);
    ~TFrm_Clt_ShowBillInfo() override;
    /// Shows the failure text, its CR LF breaks putting each record on a line of its own.
    void setFailureText(const QString& text);
    QString failureText() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    /// The first show has filled the window: a later one (restored from the task bar) keeps
    /// what it holds.
    bool shown_ = false;
    /// The failure lines, read-only; objectName "Memo1"
    QPlainTextEdit* failureLines = nullptr;
    /// "退出(&C)"; objectName "BitBtn3"
    QPushButton* exitButton = nullptr;
};

/// Shows `failures` modally in the failed-records list over `owner` and returns when the
/// operator closes it; an empty text shows nothing. GUI thread.
void ShowFailedRecords(QWidget* owner, const QString& failures);

} // namespace arap
