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

    QLabel* LB_CopyRight_L = nullptr;
    QLabel* LB_Ver = nullptr;
    QLabel* LB_Phone = nullptr;
    QLabel* LB_QQ = nullptr;
    QLabel* LB_OfficialURL = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace arap
