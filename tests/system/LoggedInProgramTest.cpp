// A program logged in on a program folder keeps its data file from being swapped under it for
// as long as it runs, also while it has no connection open (after a tool command of its own,
// or waiting at the idle lock).
#include "data/SessionState.h"
#include "platform/ini/IniFile.h"
#include "system/MaintenanceRunner.h"
#include "tests/support/SecondProgram.h"
#include "tests/system/OtherProgramFixture.h"
#include "tools/Startup.h"

#include <iostream>
#include <string>

namespace arap {
namespace {

/// A program started on the folder of its argument beside others: the whole start-up with a
/// login that succeeds, and for a message loop a wait for lines ("compact" runs its own
/// compaction and writes "answer <text>"). Before it writes "ready" it closes every connection,
/// as the tool commands do before they run.
int stayLoggedIn(const QStringList& arguments) {
    const QString folder = arguments.value(0);
    // Another instance may run on the folder: started as the program restarts itself.
    IniFile(folder + QStringLiteral("/config.ini"))
        .writeInteger(QStringLiteral("Other"), QStringLiteral("MoreSoft"), 1);
    StartupSteps steps;
    steps.showMessage = [](const QString& text) {
        std::cout << "message " << text.toStdString() << std::endl;
    };
    steps.login = [] {
        EditSession().LoginOk = true;
        EditSession().OperatorName = QStringLiteral("admin");
        EditSession().OperatorRole = QStringLiteral("管理员权限");
    };
    steps.runMessageLoop = [] {
        ReleaseDataModuleConnection();
        std::cout << "ready" << std::endl;
        std::string line;
        while (std::getline(std::cin, line) && line != "quit")
            if (line == "compact")
                std::cout << "answer " << CompactDataFile().toStdString() << std::endl;
    };
    return RunStartup(folder, steps);
}

const bool loggedInRegistered = test::RegisterSecondProgram("stay-logged-in", &stayLoggedIn);

class LoggedInProgramTest : public test::OtherProgramTest {};

TEST_F(LoggedInProgramTest, ALoggedInProgramHoldsOffEveryReplacementUntilItExits) {
    test::SecondProgram first("stay-logged-in", {folder()});
    ASSERT_EQ(first.answer(), QStringLiteral("ready"));
    // Its own hold does not stand in its way: alone on the folder, it compacts.
    first.send("compact");
    EXPECT_EQ(first.answer(), QStringLiteral("answer ") + CompactOkText);
    {
        // A second program logs in beside it; now neither swaps the file under the other.
        test::SecondProgram second("stay-logged-in", {folder()});
        ASSERT_EQ(second.answer(), QStringLiteral("ready"));
        first.send("compact");
        EXPECT_EQ(first.answer(), QStringLiteral("answer ") + DataFilesInUseText());
        ASSERT_TRUE(second.finish());
    }
    // The first program has run a tool command and holds no connection: it is still logged in.
    for (const test::SwappingCommand& c : swappingCommands()) {
        SCOPED_TRACE(c.what);
        const QByteArray before = test::DataFileBytes(dataFile());
        EXPECT_EQ(c.run(), c.refused);
        EXPECT_TRUE(test::DataFileBytes(dataFile()) == before);
    }
    EXPECT_TRUE(QDir(folder()).entryList({QStringLiteral("恢复前_*")}).isEmpty());

    // Once it has exited, the file can be swapped.
    ASSERT_TRUE(first.finish());
    EXPECT_EQ(CompactDataFile(), CompactOkText);
}

} // namespace
} // namespace arap
