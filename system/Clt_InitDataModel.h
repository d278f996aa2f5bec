#pragma once
#include <QString>

namespace arap {

struct LoggedOperator;

/// What a run of "初始化数据" reports.
struct InitDataResult {
    /// "初始化成功！" (with "刷新失败！" or "压缩失败！" under it when the key rebuild or the
    /// compaction that follows failed), or the failure texts of the chosen modes, base first.
    QString text;
    /// Every chosen mode committed: the window closes once the text has been read.
    bool succeeded = false;
};

/// The run of "初始化数据": mode 3 when `baseData`, mode 4 when `businessData` (each a
/// transaction of its own, mode 4 also after a failed mode 3); when both succeeded, mode 0 and
/// the compaction. The data files' folder is held exclusively for the whole run
/// (db::DataFolderLock): while another program holds it, or another process still holds a lock
/// on the data file when the first mode begins (RunMaintenance), nothing is changed and the text
/// is only "其他程序正在使用数据文件，请先退出其他程序！"; mode 4 refused so after mode 3 was
/// committed says so as its failure. Worker thread; holds no connection between the steps.
InitDataResult RunInitData(bool baseData, bool businessData, const LoggedOperator& op);

} // namespace arap
