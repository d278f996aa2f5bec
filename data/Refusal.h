#pragma once
#include <QString>
#include <exception>

namespace arap {

/// The marker that every refusal carries as its exception message.
inline constexpr char RefusalMarker[] = "自定义异常处理";

/// A refusal found inside an operation (a referenced bill, a duplicate code, a changed state):
/// the operation is abandoned and rolled back, and the caller shows `text()` to the operator.
/// It is an expected outcome, not a fault, so catch sites show it without writing the error log.
class Refusal : public std::exception {
public:
    explicit Refusal(QString text) : text_(std::move(text)) {}
    /// Always the marker "自定义异常处理".
    const char* what() const noexcept override { return RefusalMarker; }
    /// The refusal text shown to the operator.
    const QString& text() const noexcept { return text_; }

private:
    QString text_;
};

} // namespace arap
