/*
 * Reduces the values of a request to the few kinds the engine binds, and throws RequestFormError
 * for those with no stored form.
 */
#include "data/SaveValues.h"

#include "platform/db/Database.h"

#include <QTime>
#include <cmath>

namespace arap {

namespace {
// Doubles hold whole numbers exactly up to 2^53.
constexpr double kExactWholeLimit = 9007199254740992.0;

// The limit also keeps the later cast to qint64 within range; infinities and NaN fail the first
// test.
bool isWhole(double d) {
    return std::isfinite(d) && std::floor(d) == d && std::fabs(d) <= kExactWholeLimit;
}
} // namespace

RequestFormError::RequestFormError(const QString& message)
    : std::runtime_error(message.toStdString()) {}

QVariant BoundValue(const QVariant& raw) {
    if (!raw.isValid() || raw.isNull())
        return QVariant();
    switch (raw.typeId()) {
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return raw;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::LongLong:
        // Integers do not pass through a double, so keys above 2^53 keep all their digits.
        return QVariant(raw.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
    // 5.0 becomes the integer 5, while 5.5 stays a double. Unsigned 64-bit values come here
    // because they can exceed qint64; above 2^53 they bind as doubles.
    case QMetaType::ULongLong: {
        const double d = raw.toDouble();
        if (isWhole(d))
            return QVariant(qint64(d));
        return QVariant(d);
    }
    case QMetaType::QTime:
        return raw.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::Bool:
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return db::toStorage(raw);
    // Named ahead of the default branch because Qt can convert a string list to a text, which
    // would otherwise let it through.
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash:
        throw RequestFormError(QStringLiteral("保存数据的值格式错误"));
    default:
        if (raw.canConvert<QString>())
            return raw.toString();
        throw RequestFormError(QStringLiteral("保存数据的值格式错误"));
    }
}

} // namespace arap
