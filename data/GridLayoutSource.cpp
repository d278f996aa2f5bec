/*
 * Reads grid layouts written as text and inserts them as rows of xt_gridcfg. A "grid = name" line
 * opens a block, the next line names the columns separated by "|", and each later line is one row
 * with as many cells. The parser carries the current grid, header and row position from line to
 * line, and every error stops it with the source name and line number.
 */
#include "data/GridLayoutSource.h"

#include "platform/db/Database.h"

#include <QDir>
#include <QFile>

namespace arap {

namespace {
// Cells of these columns are stored as -1 or 0; all others go in as the text written.
const QStringList kYesNoColumns = {QStringLiteral("d_readonly"), QStringLiteral("d_footer"),
                                   QStringLiteral("d_groupfooter")};

[[noreturn]] void fail(const QString& source, int line, const QString& what) {
    throw db::DbError(QStringLiteral("%1 第%2行：%3").arg(source).arg(line).arg(what));
}

// Empty cells are kept, so "a||b" gives three and each cell stays under its header.
QStringList cellsOf(const QString& line) {
    QStringList cells = line.split('|');
    for (QString& c : cells)
        c = c.trimmed();
    return cells;
}

// Matching is case-sensitive: "Yes" is refused.
QVariant yesNoValue(const QString& text, bool* ok) {
    *ok = true;
    if (text == QLatin1String("yes") || text == QLatin1String("是") || text == QLatin1String("-1"))
        return -1;
    if (text == QLatin1String("no") || text == QLatin1String("否") || text == QLatin1String("0"))
        return 0;
    *ok = false;
    return QVariant();
}
} // namespace

// Opens no transaction itself: rows inserted before a failing line stay unless the caller rolls
// them back.
void InsertGridLayoutSource(db::Connection& connection, const QString& text,
                            const QString& sourceName) {
    const QStringList tableColumns = connection.columns(QStringLiteral("xt_gridcfg"));
    QString grid;
    QStringList header;
    int position = 0;
    const QStringList lines = text.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        const int lineNo = i + 1;
        // A row whose first cell begins with "#" is skipped as a comment as well.
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        // The test for "|" keeps a header or data row that begins with "grid" from opening a new
        // block.
        if (line.startsWith(QLatin1String("grid")) && line.contains('=') && !line.contains('|')) {
            grid = line.section('=', 1).trimmed();
            if (grid.isEmpty())
                fail(sourceName, lineNo, QStringLiteral("缺少表格名称"));
            // An empty header marks the next line as the header, so each grid names its own
            // columns.
            header.clear();
            position = 0;
            continue;
        }
        if (grid.isEmpty())
            fail(sourceName, lineNo, QStringLiteral("缺少 grid = 行"));
        if (header.isEmpty()) {
            header = cellsOf(line);
            // These names are joined into the SQL text below, so only real columns of the table
            // pass. The two refused ones are filled in by this function.
            for (const QString& name : header)
                if (!tableColumns.contains(name) || name == QLatin1String("gridcfgid") ||
                    name == QLatin1String("gridname"))
                    fail(sourceName, lineNo, QStringLiteral("未知的列 ") + name);
            continue;
        }
        const QStringList cells = cellsOf(line);
        if (cells.size() != header.size())
            fail(sourceName, lineNo,
                 QStringLiteral("应有%1个值，实有%2个").arg(header.size()).arg(cells.size()));
        // Counts every row, also one that gives its own m_colno: with 10 written in the second
        // row, the three rows get 1, 10 and 3.
        ++position;
        QStringList names = {QStringLiteral("gridcfgid"), QStringLiteral("gridname")};
        // Asked anew for each row, as the previous insert raised the maximum; an empty table
        // starts at 1.
        QVariantList values = {connection.scalar(QStringLiteral(
                                   "select coalesce(max(gridcfgid),0)+1 from xt_gridcfg")),
                               grid};
        auto give = [&](const QString& name, const QVariant& value) {
            names << name;
            values << value;
        };
        for (int c = 0; c < header.size(); ++c) {
            // The column is left out of the insert, so the table's default applies, or one of the
            // defaults below.
            if (cells[c].isEmpty())
                continue;
            if (kYesNoColumns.contains(header[c])) {
                bool ok = false;
                const QVariant v = yesNoValue(cells[c], &ok);
                if (!ok)
                    fail(sourceName, lineNo, header[c] + QStringLiteral(" 应为 yes 或 no"));
                give(header[c], v);
            } else {
                give(header[c], cells[c]);
            }
        }
        if (!names.contains(QLatin1String("m_colno")))
            give(QStringLiteral("m_colno"), position);
        if (!names.contains(QLatin1String("m_showflag")))
            give(QStringLiteral("m_showflag"), 1);
        // names and values grow in step, so an index into one fits the other; -1 means the row
        // gave no caption.
        const int caption = int(names.indexOf(QLatin1String("m_colcaption")));
        if (!names.contains(QLatin1String("d_colcaption")) && caption >= 0)
            give(QStringLiteral("d_colcaption"), values[caption]);
        QStringList marks;
        for (int k = 0; k < names.size(); ++k)
            marks << QStringLiteral("?");
        try {
            connection.execute(QStringLiteral("insert into xt_gridcfg (") + names.join(',') +
                                   ") values (" + marks.join(',') + ')',
                               values);
        } catch (const db::DbError& e) {
            fail(sourceName, lineNo, e.text());
        }
    }
}

// Files are taken in name order, which fixes the order of the ids. Existing rows aren't deleted
// first, and a missing folder inserts nothing.
void CompileGridLayouts(db::Connection& connection, const QString& folder) {
    const QDir dir(folder);
    for (const QString& name :
         dir.entryList({QStringLiteral("*.layout")}, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            throw db::DbError(QStringLiteral("无法读取表格布局：") + name);
        InsertGridLayoutSource(connection, QString::fromUtf8(file.readAll()), name);
    }
}

} // namespace arap
