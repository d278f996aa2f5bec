/*
 * Runs a caller's step over picked rows from last to first and turns an exception from it into
 * failure text in the result.
 */
#include "bills/PickHandOver.h"

#include "data/ErrorLog.h"
#include "masterdata/MasterListModel.h"
#include "platform/memtable/MemTable.h"

#include <exception>

namespace arap {

QVariant PickedValue(const MemTable& rows, int row, const QString& field) {
    const int index = rows.fieldIndex(field);
    // An invalid QVariant converts to 0 or empty text, so a mistyped field name raises no error
    // here.
    return index >= 0 ? rows.value(row, index) : QVariant();
}

PickHandOverResult HandOverPickedRows(const QVector<int>& pickedRows, BillLineTarget& target,
                                      const std::function<void(int row)>& handOne,
                                      const QString& logCode) {
    PickHandOverResult result;
    for (int i = int(pickedRows.size()) - 1; i >= 0; --i) {
        QString message;
        QString logged;
        try {
            handOne(pickedRows[i]);
            // Reached only once handOne has returned: with rows 2, 5, 9 and a throw at 5,
            // takenRows holds just 9.
            result.takenRows << pickedRows[i];
            continue;
        } catch (const std::exception& e) {
            message = QString::fromUtf8(e.what());
            logged = ErrorLogMessage(e);
        } catch (...) {
            message = logged = QStringLiteral("未知错误");
        }
        // A line begun but not posted must not stay half inserted among the bill's lines.
        try {
            // An exception from the cancel is dropped so that the first error still gets logged
            // and reported.
            target.cancelLine();
        } catch (...) {
        }
        WriteErrorLog(logCode, logged);
        result.failure = BrokenWalkLine(QStringLiteral("操作失败："), message);
        break;
    }
    return result;
}

} // namespace arap
