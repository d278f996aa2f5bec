#pragma once
#include "tests/support/SecondProgram.h"

#include <QString>

namespace arap::test {

/// A second program on the same data file: the holder (a SecondProgram) opens one connection
/// to the file as the program does, keeps it open and saves a row on request, so a test sees
/// what another instance on the same program folder would see and do.
class DataFileHolder {
public:
    /// Starts the holder and waits until its connection is open.
    explicit DataFileHolder(const QString& dataFile);

    /// Whether the holder has its connection open.
    bool ready() const { return ready_; }
    /// Has the holder insert the row `key` into xt_baklog through its open connection and
    /// commit it; true when it says so.
    bool save(int key);
    /// Ends the holder (its connection closes); true when it ended normally.
    bool finish() { return program_.finish(); }

private:
    SecondProgram program_;
    bool ready_ = false;
};

} // namespace arap::test
