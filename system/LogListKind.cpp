#include "system/LogListKind.h"

#include <QFileInfo>

namespace arap {

bool IsRemovableArchive(const QString& path) {
    const QFileInfo info(path);
    return !path.isEmpty() && !info.isSymLink() && info.isFile() &&
           info.suffix().compare(QStringLiteral("zip"), Qt::CaseInsensitive) == 0;
}

const QVector<LogListColumn>& OperationLogColumns() {
    static const QVector<LogListColumn> columns = {
        {QStringLiteral("op_name"), QStringLiteral("操作员"), 90},
        {QStringLiteral("opdate"), QStringLiteral("操作时间"), 150},
        {QStringLiteral("billcode"), QStringLiteral("单据编号"), 150},
        {QStringLiteral("opcontent"), QStringLiteral("事件"), 400}};
    return columns;
}

LogListKind SysLogListKind() {
    LogListKind kind;
    kind.caption = QStringLiteral("系统日志");
    kind.table = QStringLiteral("xt_log");
    kind.keyColumn = QStringLiteral("logid");
    kind.dateColumn = QStringLiteral("opdate");
    kind.order = QStringLiteral("logid desc");
    kind.columns = OperationLogColumns();
    // A tab: the main window gives it its client size.
    kind.size = QSize(915, 508);
    kind.minimumSize = QSize();
    kind.searchColumns = {QStringLiteral("billcode"), QStringLiteral("opdate"),
                          QStringLiteral("opcontent"), QStringLiteral("op_name")};
    kind.searchLabel = QStringLiteral("请输入查询关键词：");
    kind.searchPlaceholder = QStringLiteral("操作员/单据编号/事件等");
    kind.deletable = true;
    kind.deleteQuestion = QStringLiteral("是否确定删除？");
    // The rows kept after a delete stay where the operator left them.
    kind.scrollToTopAfterDelete = false;
    return kind;
}

LogListKind BakLogListKind() {
    LogListKind kind;
    kind.caption = QStringLiteral("备份日志");
    kind.table = QStringLiteral("xt_baklog");
    kind.keyColumn = QStringLiteral("baklogid");
    kind.dateColumn = QStringLiteral("bakdate");
    kind.order = QStringLiteral("baklogid desc");
    kind.columns = {{QStringLiteral("baklogid"), QStringLiteral("ID"), 30, false},
                    {QStringLiteral("bakdate"), QStringLiteral("备份时间"), 125},
                    {QStringLiteral("accountname"), QStringLiteral("类型"), 100},
                    {QStringLiteral("operator"), QStringLiteral("操作员"), 100},
                    {QStringLiteral("bakfile"), QStringLiteral("备份文件"), 500}};
    kind.size = QSize();
    kind.deletable = true;
    kind.deleteQuestion = QStringLiteral("是否确定删除？备份文件将同时被删除，请慎重！");
    kind.deleteAlsoFileColumn = QStringLiteral("bakfile");
    kind.removableFile = &IsRemovableArchive;
    return kind;
}

} // namespace arap
