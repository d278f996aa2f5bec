#pragma once
#include "data/Clt_DM2.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace arap::db {
class Connection;
}

namespace arap::test {

/// The moment every test starts at unless it sets its own.
QDateTime DefaultTestMoment();

/// A factory program folder in a temporary directory, the program globals pointing at it, the
/// clock pinned, and the data module created. Each test gets its own folder.
class ProgramFolderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    QString folder() const { return dir_.path(); }
    QString path(const QString& relative) const { return dir_.path() + '/' + relative; }

    QTemporaryDir dir_;
    std::unique_ptr<TClt_DM1> dm_;
};

/// The text of the error log of the pinned test day (empty when nothing was logged).
QString ReadTestErrorLog();

/// Every row of every table of the file on `connection` as text (the full-text indexes follow
/// their tables), but those of the tables `leftOut` names: two equal texts mean nothing was
/// written there.
QString EveryRowText(db::Connection& connection, const QStringList& leftOut = {});

/// The data file `dataFile` and its log, byte for byte (no log reads as an empty one): two equal
/// texts mean nothing was written to the file, whatever a program kept open.
QByteArray DataFileBytes(const QString& dataFile);

/// How far the bill-number index of `table` (keyed `key`) is out of step with the table on
/// `connection`: the bills it does not find by their own number of three or more characters,
/// plus the entries it holds beyond the table's rows. 0 when it is in step.
int CodeIndexMisses(db::Connection& connection, const QString& table, const QString& key);

/// Builds a factory program folder in `folder` and points the globals at it; fails the test
/// when the factory tool fails.
void MakeFactoryFolder(const QString& folder);

} // namespace arap::test
