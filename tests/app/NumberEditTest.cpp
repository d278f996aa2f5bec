#include "app/ui/NumberEdit.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace arap {
namespace {

/// A box that lets the test reach its text the way typing does.
struct TypedBox : NumberEdit {
    using NumberEdit::lineEdit;
};

// A stored value keeps every decimal while the box shows the set format: focus coming and
// going, Enter and an explicit interpretation of the shown text leave it as it was.
TEST(NumberEditTest, AStoredValueOutlivesItsShownRounding) {
    const struct {
        const char* format;
        double stored;
        const char* shown;
    } cases[] = {
        {"0.00", 1234.5678, "1234.57"},  {"#,##0.00", 1234.5678, "1,234.57"},
        {"0", 0.9, "1"},                 {"0.00", 100.004, "100.00"},
        {"#.####", 0.123456, ".1235"},   {"#.####", 0, "0"},
        {"0.00", 7721.630000000001, "7721.63"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format + std::string(" ") + std::to_string(c.stored));
        TypedBox box;
        box.setNumberFormat(QString::fromLatin1(c.format));
        box.setValue(c.stored);
        EXPECT_EQ(box.text(), QString::fromLatin1(c.shown));
        box.show();
        box.setFocus();
        QTest::keyClick(&box, Qt::Key_Return);
        box.interpretText();
        box.clearFocus();
        QApplication::processEvents();
        EXPECT_EQ(box.value(), c.stored);
    }
}

// What the user types replaces the value, separators allowed; more decimals than the format
// allows (or than it names) are not taken.
TEST(NumberEditTest, TypedNumbersReplaceTheValueWithinTheDecimalsAllowed) {
    const struct {
        const char* format;
        int typedDecimals;
        const char* typed;
        double value;
    } cases[] = {
        {"0.00", -1, "1,234.5", 1234.5},
        {"0.00", -1, "12.345", 12.34},
        {"0", -1, "0.9", 0},
        {"#,##0.00", 10, "0.123456", 0.123456},
        {"0.00", -1, "-3", -3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        TypedBox box;
        box.setNumberFormat(QString::fromLatin1(c.format), c.typedDecimals);
        box.setValue(1234.5678);
        box.show();
        box.setFocus();
        box.selectAll();
        QTest::keyClicks(box.lineEdit(), QString::fromLatin1(c.typed));
        QTest::keyClick(&box, Qt::Key_Return);
        EXPECT_DOUBLE_EQ(box.value(), c.value);
    }
}

} // namespace
} // namespace arap
