#pragma once
#include "data/FactoryFolder.h"
#include "platform/ini/IniFile.h"
#include "platform/sys/Clock.h"
#include "platform/sys/SingleInstance.h"
#include "tests/support/ProgramFolderFixture.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace arap::test {

/// A factory program folder in a temporary directory for tests that run the whole start-up on
/// it (the start-up itself points the globals at it), with the clock pinned; the single-instance
/// lock the start-up takes is released afterwards.
class StartupFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        Clock::setFixed(DefaultTestMoment());
        ASSERT_TRUE(CreateFactoryFolder(dir.path()).ok);
        // The due reminders would open by themselves after the login and wait for a click.
        IniFile(dir.path() + QStringLiteral("/config.ini"))
            .writeInteger(QStringLiteral("Other"), QStringLiteral("warntype"), 0);
    }
    void TearDown() override {
        SingleInstance::release();
        Clock::setFixed({});
    }

    QTemporaryDir dir;
};

} // namespace arap::test
