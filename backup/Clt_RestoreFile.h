#pragma once
#include "app/ui/WorkerDialog.h"
#include "backup/Clt_RestoreFileModel.h"

#include <QColor>
#include <QIcon>

#include <functional>
#include <memory>

class QTreeWidget;
class QTreeWidgetItem;

namespace arap {

/// The colour of the restore list's grid lines.
QColor RestoreListGridLineColor();

/// The window "数据恢复": choose a backup (".zip" or ".bak"), see its data files and print
/// templates as ticked rows, restore the ticked ones and restart. The verification and the
/// restore run on workers behind the wait box; the window cannot close meanwhile.
class TFrm_Clt_RestoreFile : public WorkerDialog {
    Q_OBJECT
public:
    explicit TFrm_Clt_RestoreFile(QWidget* owner);
    ~TFrm_Clt_RestoreFile() override;

    /// The file dialog; tests replace it. Returns the chosen path, empty when cancelled.
    std::function<QString(QWidget* owner, const QString& folder)> chooseFile;
    /// What follows a successful restore (mark the next start, end this process, start a new
    /// one); tests replace it.
    std::function<void()> restart;

    /// "选择备份文件": the dialog, then the verification of the chosen file.
    void SpBtAddClick();
    /// Starts the verification of `file` (the dialog's choice).
    void VerifyChosenFile(const QString& file);
    /// "删除": removes the ticked rows after a question.
    void SpeedButton2Click();
    /// "全选", "全清", "反选".
    void N16Click();
    void N18Click();
    void N4Click();
    /// "恢复(&O)": the checks, the confirmation, then the restore.
    void BitBtn4Click();

    /// The rows as entries, with their ticks.
    QVector<RestoreEntry> entries() const;

Q_SIGNALS:
    void verified();
    void restoreFinished(const QString& failure);

protected:
    /// Closing removes what the verification staged; refused while a worker runs.
    void done(int result) override;

private:
    /// The backup chosen in the dialog.
    QString BakFileName;
    /// Where the listed rows are staged, kept until another file is chosen or the window closes.
    std::shared_ptr<HeldFolder> staging;
    /// The rows; objectName "ListView1"
    QTreeWidget* restoreList = nullptr;

    void fillList(const QVector<RestoreEntry>& entries);
    void setTicks(const std::function<bool(bool)>& tick);
    /// Marks the next start and hands over to a new process.
    void RestartAfterRestore();
};

} // namespace arap
