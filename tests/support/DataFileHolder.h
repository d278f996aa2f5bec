#pragma once
#include <QProcess>
#include <QString>

namespace arap::test {

/// A second program on the same data file: this test program started again in holder mode
/// (the environment variable ARAP_TEST_HOLD_DATA_FILE names the file). The holder opens one
/// connection to the file as the program does, keeps it open and saves a row on request, so a
/// test sees what another instance on the same program folder would see and do.
class DataFileHolder {
public:
    /// Starts the holder and waits until its connection is open.
    explicit DataFileHolder(const QString& dataFile);
    ~DataFileHolder();
    DataFileHolder(const DataFileHolder&) = delete;
    DataFileHolder& operator=(const DataFileHolder&) = delete;

    /// Whether the holder has its connection open.
    bool ready() const { return ready_; }
    /// Has the holder insert the row `key` into xt_baklog through its open connection and
    /// commit it; true when it says so.
    bool save(int key);
    /// Ends the holder (its connection closes); true when it ended normally.
    bool finish();

private:
    QString answer();

    QProcess process_;
    bool ready_ = false;
};

/// The holder mode's main routine: runs when ARAP_TEST_HOLD_DATA_FILE is set and returns the
/// exit code; -1 when the variable is not set (a normal test run).
int RunDataFileHolderIfAsked();

} // namespace arap::test
