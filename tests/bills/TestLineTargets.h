#pragma once
// Bill frames as the pickers see them: lines kept as column → value maps, with a current line,
// insertion before it, and posts that can be made to fail.
#include "bills/BillLineTarget.h"

#include <QStringList>
#include <QVariantMap>
#include <QVector>
#include <stdexcept>

namespace arap::test {

template <class Interface> class TestLinesBase : public Interface {
public:
    QVector<QVariantMap> lines;
    int current = -1;
    /// The post (counted from 0) that the posting rule refuses; -1: none.
    int refusedPost = -1;
    /// A column the lines lack: assigning it throws.
    QString missingColumn;
    int posts = 0;
    int cancels = 0;

    void beginNewLine() override {
        const int at = current < 0 ? 0 : current;
        lines.insert(at, QVariantMap());
        current = at;
        inserting_ = true;
    }
    void setLineValues(const LineValues& values) override {
        for (const auto& [column, value] : values) {
            if (column == missingColumn)
                throw std::runtime_error("字段" + column.toStdString() + "不存在");
            lines[current][column] = value;
        }
    }
    void postLine() override {
        if (posts == refusedPost)
            throw std::runtime_error("过账失败");
        ++posts;
        inserting_ = editing_ = false;
    }
    void cancelLine() override {
        ++cancels;
        if (inserting_) {
            lines.removeAt(current);
            if (current >= lines.size())
                current = int(lines.size()) - 1;
        } else if (editing_) {
            lines[current] = backup_;
        }
        inserting_ = editing_ = false;
    }
    /// Column `column` of every line, in order.
    QVariantList column(const QString& column) const {
        QVariantList out;
        for (const QVariantMap& line : lines)
            out << line.value(column);
        return out;
    }

protected:
    int firstLineWith(const QString& column, qint64 value) const {
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].contains(column) && lines[i].value(column).toLongLong() == value)
                return i;
        return -1;
    }
    bool inserting_ = false;
    bool editing_ = false;
    QVariantMap backup_;
};

class TestOffsetLines : public TestLinesBase<OffsetLineTarget> {
public:
    bool hasLineFor(qint64 saleid) override {
        const int line = firstLineWith(QStringLiteral("saleid"), saleid);
        if (line >= 0)
            current = line;
        return line >= 0;
    }
};

class TestProductLines : public TestLinesBase<ProductLineTarget> {
public:
    double discount = 1;
    std::optional<double> editLineOf(qint64 goodsid) override {
        const int line = firstLineWith(QStringLiteral("goodsid"), goodsid);
        if (line < 0)
            return std::nullopt;
        current = line;
        editing_ = true;
        backup_ = lines[line];
        return lines[line].value(QStringLiteral("qty")).toDouble();
    }
    double newLineDiscount() const override { return discount; }
};

} // namespace arap::test
