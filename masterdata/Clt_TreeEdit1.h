#pragma once
#include <QDialog>
#include <optional>

class QLineEdit;
class QPushButton;

namespace arap {

/// "分类资料": adds a category beside or below a node (EditMode 0, 1: inserted with its level
/// code) or changes one (EditMode 2: name, mnemonic code and code). Every way of closing asks
/// about unsaved entries.
class TFrm_Clt_TreeEdit1 : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_Clt_TreeEdit1(QWidget* owner = nullptr);
    ~TFrm_Clt_TreeEdit1() override;

    int EditMode = 0;
    qint64 NodeKey = 0;
    /// The version the edited category was read with (edit mode).
    std::optional<qint64> NodeVersion;
    qint64 ParentKey = -1;
    /// 1 once any save wrote to the database.
    int DataSaved = 0;
    QString TableName;
    QString KeyField;

    /// The opener's entries (修改: the node's name and code).
    void setEntries(const QString& name, const QString& code);

    /// Checks and writes the entries; false after a refusal it has shown.
    bool SaveNode();
    /// Whether the window may close now; may ask and save.
    bool ConfirmClose();

    /// The answer to "当前数据已更改，是否保存？".
    enum class SaveAnswer { Yes, No, Cancel };

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    void keyPressEvent(QKeyEvent* event) override;
    /// Asks "当前数据已更改，是否保存？" with Yes, No and Cancel.
    virtual SaveAnswer askToSave();

private:
    /// The first show has filled the window: a later one (restored from the task bar) keeps
    /// what it holds.
    bool shown_ = false;
    bool cancelExit_ = false;
    QString oldName_;
    QString oldCode_;

    /// objectNames "Edit1", "Edit2"
    QLineEdit* nameEdit = nullptr;
    QLineEdit* codeEdit = nullptr;
    /// "保存新增(&S)", "保存退出(&A)", "取消退出(&C)"; objectNames "BitBtn1" to "BitBtn3"
    QPushButton* saveAddButton = nullptr;
    QPushButton* saveExitButton = nullptr;
    QPushButton* cancelButton = nullptr;
};

} // namespace arap
