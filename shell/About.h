#pragma once
#include <QDialog>

class QLabel;

namespace arap {

/// The keys of config.ini [Other] where the publisher gives the support telephone numbers and
/// the support chat (QQ) number that the About window shows.
inline const QString SupportPhoneSetting = QStringLiteral("supportphone");
inline const QString SupportChatSetting = QStringLiteral("supportqq");

/// "关于我们": banner, copyright, version line and the maker's contact points. The chat number
/// and the web address copy themselves to the clipboard and open their links when clicked.
/// The telephone and chat rows show only what the publisher set in config.ini; a row whose
/// value is not set is hidden, and so is its action.
class TFrm_About : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_About(QWidget* owner = nullptr);

    /// The maker's support chat link for a chat number.
    static QString ChatLink(const QString& number);

    /// Copies the chat number to the clipboard and opens its chat link; nothing without one.
    void LB_QQClick();
    /// Copies the web address to the clipboard and opens it.
    void LB_OfficialURLClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    /// The first show has filled the window: a later one (restored from the task bar) keeps
    /// what it holds.
    bool shown_ = false;
    /// The copyright line; objectName "LB_CopyRight_L"
    QLabel* copyrightLine = nullptr;
    /// The version line; objectName "LB_Ver"
    QLabel* versionLine = nullptr;
    /// The maker's telephone; objectName "LB_Phone"
    QLabel* phoneLine = nullptr;
    /// The maker's support chat number; objectName "LB_QQ"
    QLabel* chatLink = nullptr;
    /// The maker's web address; objectName "LB_OfficialURL"
    QLabel* webSiteLink = nullptr;
};

} // namespace arap
