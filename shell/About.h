#pragma once
#include <QDialog>

class QLabel;

namespace arap {

/// "关于我们": banner, copyright, version line and the maker's contact points. The chat number
/// and the web address copy themselves to the clipboard and open their links when clicked.
class TFrm_About : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_About(QWidget* owner = nullptr);

    /// The maker's support chat link for a chat number.
    static QString ChatLink(const QString& number);

    void LB_QQClick();
    void LB_OfficialURLClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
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
