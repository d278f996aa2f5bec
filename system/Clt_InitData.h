#pragma once
#include "app/ui/WorkerDialog.h"

class QCheckBox;
class QPushButton;

namespace arap {

/// The window "初始化数据": empties the base data, the business data or both, then rebuilds the
/// key counters and compacts the data file. One run at a time; the window stays until its run
/// has ended.
class TFrm_Clt_InitData : public WorkerDialog {
    Q_OBJECT
public:
    explicit TFrm_Clt_InitData(QWidget* owner);

    /// "初始化(&O)": the checks, the question, then the run.
    void BitBtn2Click();
    /// The checks and the question on the GUI thread, then the run on a worker behind the wait
    /// box.
    void StartInitDataWorker();

Q_SIGNALS:
    /// The run's text has been shown.
    void initDataFinished(bool succeeded);

private:
    /// "初始化基础数据"; objectName "CheckBox1"
    QCheckBox* baseData = nullptr;
    /// "初始化业务数据"; objectName "CheckBox2"
    QCheckBox* businessData = nullptr;
    /// "初始化(&O)"; objectName "BitBtn2"
    QPushButton* startButton = nullptr;
    /// "退出(&C)"; objectName "BitBtn3"
    QPushButton* closeButton = nullptr;
};

} // namespace arap
