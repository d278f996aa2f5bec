#include "import/WorkbookReader.h"

#include "import/XlsWorkbookReader.h"
#include "import/XlsxWorkbookReader.h"
#include "platform/sys/FileBytes.h"
#include "platform/sys/LiveDataFiles.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace arap {

WorkbookError::WorkbookError(const QString& reason)
    : std::runtime_error(reason.toStdString()), reason_(reason) {}

QString WorkbookFailureText(const QString& reason, const QString& path) {
    return QStringLiteral("您要导入的文件错误，请重新选择！详细信息：") + reason +
           (path.isEmpty() ? QString() : QStringLiteral("\n文件：") + path);
}

QString WorkbookFileFailure(const FileReadError& failure, const QString& path) {
    if (failure.errorNumber() == paths::LiveDataFileError)
        return paths::LiveDataFileText(path);
    return QStringLiteral("无法打开文件：%1").arg(QString::fromUtf8(failure.what()));
}

void RunWithReaderStack(const std::function<void()>& read) {
    std::exception_ptr failure;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            read();
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    thread->setStackSize(uint(kReaderStackBytes));
    thread->start();
    thread->wait();
    if (failure)
        std::rethrow_exception(failure);
}

std::unique_ptr<WorkbookReader> OpenWorkbook(const QString& path, const WorkbookLimits& limits) {
    QByteArray head;
    try {
        head = ReadFileBytes(path, 8);
    } catch (const FileReadError& e) {
        throw WorkbookError(WorkbookFileFailure(e, path));
    }
    std::unique_ptr<WorkbookReader> reader;
    if (head.startsWith(QByteArrayLiteral("PK\x03\x04")))
        reader.reset(new XlsxWorkbookReader(path, limits));
    else if (head == QByteArray::fromHex("d0cf11e0a1b11ae1"))
        reader.reset(new XlsWorkbookReader(path, limits));
    else
        throw WorkbookError(QStringLiteral("文件不是Excel工作簿"));
    // Every spreadsheet program writes a sheet at least: a workbook without one lost them.
    if (reader->sheetNames().isEmpty())
        throw WorkbookError(QStringLiteral("工作簿中没有工作表"));
    return reader;
}

QString WorkbookNumberText(double value) {
    if (!std::isfinite(value))
        return {};
    if (value == 0)
        return QStringLiteral("0");
    QString text = QString::number(value, 'g', 15);
    if (!text.contains(QLatin1Char('e')))
        return text;
    // Spreadsheets show such numbers without an exponent: place the 15 significant digits.
    const QString scientific = QString::number(std::fabs(value), 'e', 14);
    const qsizetype e = scientific.indexOf(QLatin1Char('e'));
    const int exponent = scientific.mid(e + 1).toInt();
    QString digits = scientific.left(e).remove(QLatin1Char('.'));
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
    if (exponent >= digits.size() - 1)
        text = digits + QString(exponent - digits.size() + 1, QLatin1Char('0'));
    else if (exponent < 0)
        text = QStringLiteral("0.") + QString(-exponent - 1, QLatin1Char('0')) + digits;
    else
        text = digits.left(exponent + 1) + QLatin1Char('.') + digits.mid(exponent + 1);
    return value < 0 ? QLatin1Char('-') + text : text;
}

QString WorkbookDateText(double serial, bool dates1904, CellDateKind kind) {
    // The last second a cell may hold, counted from the date system's start.
    static const qint64 lastDay1900 =
        QDate(1899, 12, 30)
            .daysTo(QDate::fromString(QLatin1String(kLastWorkbookDate), Qt::ISODate));
    const qint64 lastSecond = (lastDay1900 - (dates1904 ? 1462 : 0) + 1) * 86400 - 1;
    // Far past the last date the seconds would not fit; nearer, the moment is ranged only once
    // it is rounded to the second, as it shows, so that 23:59:59.9997 of the last day (the day
    // after it) is refused, and 23:59:59.9997 of another day does not show the day before.
    if (!(std::fabs(serial) < 1e9))
        return {};
    const qint64 seconds = std::llround(serial * 86400.0);
    if (seconds < 0 || seconds > lastSecond)
        return {};
    const qint64 days = seconds / 86400;
    const QTime time = QTime(0, 0).addSecs(int(seconds % 86400));
    // The 1900 system counts a 29 February 1900 that never was: serials before it start a day
    // later, and the day itself has no date of ours.
    const bool leapDay = !dates1904 && days == 60;
    const QDate base = dates1904   ? QDate(1904, 1, 1)
                       : days < 60 ? QDate(1899, 12, 31)
                                   : QDate(1899, 12, 30);
    const QDateTime moment(base.addDays(days), time);
    if (leapDay && kind != CellDateKind::Time)
        return QStringLiteral("1900-02-29") + (kind == CellDateKind::DateTime
                                                   ? time.toString(QStringLiteral(" hh:mm:ss"))
                                                   : QString());
    switch (kind) {
    case CellDateKind::Date:
        return moment.toString(QStringLiteral("yyyy-MM-dd"));
    case CellDateKind::DateTime:
        return moment.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    case CellDateKind::Time:
        return moment.toString(QStringLiteral("hh:mm:ss"));
    case CellDateKind::None:
        break;
    }
    return WorkbookNumberText(serial);
}

QString CellName(int row, int column) {
    QString letters;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row + 1);
}

QString SheetCellName(const QString& sheet, int row, int column) {
    // Every part in one pass: a sheet's name is the workbook's text, and a "%2" in it stays as
    // it was.
    return QStringLiteral("工作表“%1”的单元格 %2（第%3行第%4列）")
        .arg(sheet, CellName(row, column), QString::number(row + 1), QString::number(column + 1));
}

QString TooManyRowsReason(const WorkbookLimits& limits, const QString& sheet) {
    return QStringLiteral("工作表“%1”的行数超过%2行").arg(sheet, QString::number(limits.maxRows));
}

QString TooManyColumnsReason(const WorkbookLimits& limits, const QString& sheet, int row) {
    return QStringLiteral("工作表“%1”%2的列数超过%3列")
        .arg(sheet, row < 0 ? QString() : QStringLiteral("第%1行").arg(row + 1),
             QString::number(limits.maxColumns));
}

QString TooManyCellsReason(const WorkbookLimits& limits, const QString& sheet, int row, int column) {
    return QStringLiteral("工作表“%1”中有内容的单元格超过%2个（超出的第一个是单元格 %3）")
        .arg(sheet, QString::number(limits.maxCells), CellName(row, column));
}

QString TooManyCellElementsReason(qint64 most, const QString& sheet, const QString& where) {
    return QStringLiteral("工作表“%1”的单元格超过%2个，空的也算在内（超出的第一个在%3）")
        .arg(sheet, QString::number(most), where);
}

QString UnheldNumberReason(const QString& sheet, int row, int column, double number, bool date) {
    const QString cell = SheetCellName(sheet, row, column);
    const QString shown = QString::number(number, 'g', 15);
    if (!date || !std::isfinite(number))
        return cell + QStringLiteral("的数值 %1 不是有效的数字").arg(shown);
    return cell + QStringLiteral("是日期格式，其数值 %1 不是可以保存的日期（日期数值不能为负，"
                                 "日期最晚为%2）")
                      .arg(shown, QLatin1String(kLastWorkbookDate));
}

QString TooManySharedStringsReason(const WorkbookLimits& limits, const QString& where) {
    return QStringLiteral("工作簿的共享文字超过%1项（超出的第一项在%2）")
        .arg(QString::number(limits.maxSharedStrings), where);
}

void SharedStrings::append(QStringView text, const std::function<QString()>& where) {
    if (size() >= limits_.maxSharedStrings)
        throw WorkbookError(TooManySharedStringsReason(limits_, where()));
    const QStringView kept = text.left(qsizetype(limits_.maxTextLength) + 1);
    // The ends are four bytes: a table past them is one no member or stream bound lets through.
    if (quint64(characters_.size()) + quint64(kept.size()) > std::numeric_limits<quint32>::max())
        throw WorkbookError(
            QStringLiteral("工作簿的共享文字共超过%1个字符（超出的第一项在%2）")
                .arg(QString::number(std::numeric_limits<quint32>::max()), where()));
    characters_.append(kept);
    ends_.push_back(quint32(characters_.size()));
}

QString SharedStrings::at(qsizetype index) const {
    const quint32 start = index == 0 ? 0 : ends_[std::size_t(index - 1)];
    return characters_.sliced(start, ends_[std::size_t(index)] - start);
}

void SheetCells::setNumber(int row, int column, double number, CellDateKind kind,
                           bool dates1904) {
    const bool date = kind != CellDateKind::None;
    const QString text =
        !std::isfinite(number) ? QString()
        : date                 ? WorkbookDateText(number, dates1904, kind)
                               : WorkbookNumberText(number);
    if (text.isEmpty())
        throw WorkbookError(UnheldNumberReason(sheet_, row, column, number, date));
    set(row, column, text);
}

void SheetCells::set(int row, int column, const QString& text) {
    // A row or column past the limit was counted no further than one past it: only the sheet,
    // and for a column the row, can be named as the file gave them.
    if (row < 0 || row >= limits_.maxRows)
        throw WorkbookError(TooManyRowsReason(limits_, sheet_));
    if (column < 0 || column >= limits_.maxColumns)
        throw WorkbookError(TooManyColumnsReason(limits_, sheet_, row));
    if (text.size() > limits_.maxTextLength)
        throw WorkbookError(SheetCellName(sheet_, row, column) +
                            QStringLiteral("的文字超过%1个字符").arg(limits_.maxTextLength));
    if (text.isEmpty())
        return;
    if (qint64(cells_.size()) >= limits_.maxCells)
        throw WorkbookError(TooManyCellsReason(limits_, sheet_, row, column));
    cells_.push_back({row, column, text});
}

namespace {

/// The table of a sheet: one text field for each of `columns` (ascending), named by the header
/// row's text of that column, and `rowCount` rows below the header, each filled by `fill` with
/// the values in the order of `columns`.
MemTable sheetTableOf(const std::vector<int>& columns, const QHash<int, QString>& header,
                      qsizetype rowCount,
                      const std::function<void(qsizetype row, QVector<QVariant>&)>& fill) {
    MemTable table;
    QSet<QString> used;
    for (const int c : columns) {
        const QString given = header.value(c);
        const QString stem = given.isEmpty() ? QStringLiteral("F%1").arg(c + 1) : given;
        QString name = stem;
        for (int n = 1; used.contains(name.toLower()); ++n)
            name = stem + QStringLiteral("_%1").arg(n);
        used.insert(name.toLower());
        table.addField(name, MemTable::FieldType::Text);
    }
    for (qsizetype r = 1; r < rowCount + 1; ++r) {
        QVector<QVariant> values(qsizetype(columns.size()), QString());
        fill(r, values);
        table.appendLoadedRow(values);
    }
    return table;
}

} // namespace

MemTable SheetCells::table() const {
    // By place, and of a cell given twice the last text, as a reader that overwrote it would.
    std::vector<qsizetype> order(cells_.size());
    for (qsizetype i = 0; i < qsizetype(order.size()); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return std::pair(cells_[a].row, cells_[a].column) <
               std::pair(cells_[b].row, cells_[b].column);
    });
    std::vector<int> columns;
    for (const Cell& cell : cells_)
        columns.push_back(cell.column);
    std::sort(columns.begin(), columns.end());
    columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
    QHash<int, qsizetype> slot;
    for (qsizetype i = 0; i < qsizetype(columns.size()); ++i)
        slot.insert(columns[i], i);
    QHash<int, QString> header;
    qsizetype next = 0;
    for (; next < qsizetype(order.size()) && cells_[order[next]].row == 0; ++next)
        header.insert(cells_[order[next]].column, cells_[order[next]].text);
    const int lastRow = order.empty() ? 0 : cells_[order.back()].row;
    return sheetTableOf(columns, header, lastRow, [&](qsizetype row, QVector<QVariant>& values) {
        for (; next < qsizetype(order.size()) && cells_[order[next]].row == row; ++next)
            values[slot.value(cells_[order[next]].column)] = cells_[order[next]].text;
    });
}

MemTable SheetTable(const QVector<QStringList>& rows) {
    qsizetype width = 0;
    for (const QStringList& row : rows)
        width = std::max(width, row.size());
    std::vector<int> columns(width);
    QHash<int, QString> header;
    for (int c = 0; c < int(width); ++c) {
        columns[c] = c;
        if (!rows.isEmpty())
            header.insert(c, rows.first().value(c));
    }
    return sheetTableOf(columns, header, std::max<qsizetype>(rows.size() - 1, 0),
                        [&](qsizetype row, QVector<QVariant>& values) {
                            for (qsizetype c = 0; c < rows[row].size(); ++c)
                                values[c] = rows[row][c];
                        });
}

} // namespace arap
