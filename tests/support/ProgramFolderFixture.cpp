#include "tests/support/ProgramFolderFixture.h"

#include "app/Globals.h"
#include "data/FactoryFolder.h"
#include "platform/ini/IniFile.h"
#include "platform/sys/Clock.h"
#include "tests/support/ErrorLogText.h"

namespace arap::test {

QDateTime DefaultTestMoment() {
    return QDateTime(QDate(2026, 12, 16), QTime(10, 0, 0));
}

QString ReadTestErrorLog() {
    return ErrorLogText(DefaultTestMoment().date());
}

void MakeFactoryFolder(const QString& folder) {
    const FactoryOutcome outcome = CreateFactoryFolder(folder);
    ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
    InitProgramGlobals(folder);
}

void ProgramFolderTest::SetUp() {
    ASSERT_TRUE(dir_.isValid());
    Clock::setFixed(DefaultTestMoment());
    MakeFactoryFolder(dir_.path());
    // The due reminders open by themselves after a login; tests that start the main window
    // would wait on them. Their own tests switch them on again.
    IniFile(path(QStringLiteral("config.ini")))
        .writeInteger(QStringLiteral("Other"), QStringLiteral("warntype"), 0);
    dm_ = std::make_unique<TClt_DM1>();
}

void ProgramFolderTest::TearDown() {
    dm_.reset();
    Clock::setFixed(QDateTime());
}

} // namespace arap::test
