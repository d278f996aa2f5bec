#include "data/SavePackage.h"

#include "platform/db/Database.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cmath>

namespace arap {

namespace {
// Doubles hold whole numbers exactly up to 2^53.
constexpr double kExactWholeLimit = 9007199254740992.0;

bool isWhole(double d) {
    return std::isfinite(d) && std::floor(d) == d && std::fabs(d) <= kExactWholeLimit;
}
} // namespace

SavePackageError::SavePackageError(const QString& message)
    : std::runtime_error(message.toStdString()) {}

PackageFormError::PackageFormError(const QString& message)
    : std::runtime_error(message.toStdString()) {}

std::optional<QString> PackageText(const QJsonValue& value) {
    if (value.isString())
        return value.toString();
    if (value.isDouble()) {
        const double d = value.toDouble();
        if (isWhole(d))
            return QString::number(qint64(d));
        return QString::number(d, 'g', 15);
    }
    return std::nullopt;
}

std::optional<qint64> PackageInteger(const QJsonValue& value) {
    const std::optional<QString> text = PackageText(value);
    if (!text)
        return std::nullopt;
    bool ok = false;
    const qint64 n = text->toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return n;
}

QVariant PackageValueToVariant(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return QVariant();
    case QJsonValue::Bool:
        return value.toBool() ? -1 : 0;
    case QJsonValue::Double: {
        const double d = value.toDouble();
        // A whole number binds as an integer so that a text column keeps "5", not "5.0".
        if (isWhole(d))
            return QVariant(qint64(d));
        return QVariant(d);
    }
    case QJsonValue::String:
        return value.toString();
    default:
        throw PackageFormError(QStringLiteral("保存数据的值格式错误"));
    }
}

QJsonValue VariantToPackageValue(const QVariant& raw) {
    if (!raw.isValid() || raw.isNull())
        return QJsonValue(QJsonValue::Null);
    // The common kinds directly, without the generic conversion's copies.
    switch (raw.typeId()) {
    case QMetaType::QString:
        return QJsonValue(*static_cast<const QString*>(raw.constData()));
    case QMetaType::Int:
        return QJsonValue(raw.toInt());
    case QMetaType::LongLong:
        return QJsonValue(raw.toLongLong());
    default:
        break;
    }
    if (raw.typeId() == QMetaType::QTime)
        return QJsonValue(raw.toTime().toString(QStringLiteral("HH:mm:ss")));
    return QJsonValue::fromVariant(db::toStorage(raw));
}

QVector<ColumnValue> PackagePairs(const QJsonValue& value, const QString& what) {
    if (!value.isObject())
        throw PackageFormError(what + QStringLiteral("不是字段与值的对照"));
    const QJsonObject object = value.toObject();
    QVector<ColumnValue> out;
    out.reserve(object.size());
    for (auto it = object.begin(); it != object.end(); ++it)
        out.push_back({it.key(), PackageValueToVariant(it.value())});
    return out;
}

} // namespace arap
