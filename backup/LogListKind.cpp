#include "backup/LogListKind.h"

#include <QFileInfo>

namespace arap {

bool IsRemovableArchive(const QString& path) {
    const QFileInfo info(path);
    return !path.isEmpty() && !info.isSymLink() && info.isFile() &&
           info.suffix().compare(QStringLiteral("zip"), Qt::CaseInsensitive) == 0;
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
    kind.modal = true;
    kind.size = QSize();
    kind.deletable = true;
    kind.deleteQuestion = QStringLiteral("是否确定删除？备份文件将同时被删除，请慎重！");
    kind.deleteAlsoFileColumn = QStringLiteral("bakfile");
    kind.removableFile = &IsRemovableArchive;
    return kind;
}

} // namespace arap
