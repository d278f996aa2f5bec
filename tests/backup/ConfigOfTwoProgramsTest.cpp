// Two programs on one program folder write config.ini at the same time: the backup settings
// window's save of its 24 keys, the one-key writes of an exit backup, a start and a restore.
// Each write takes its turn and starts from the file as the last writer left it, so no key is
// lost and a save that said it succeeded is what the file holds.
#include "backup/Clt_BakCfgModel.h"
#include "platform/ini/IniFile.h"
#include "tests/support/FileMode.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/SecondProgram.h"

#include <iostream>
#include <string>

#include <poll.h>

namespace arap {
namespace {

constexpr int kRounds = 50;

QString markKey(int n) {
    return QStringLiteral("mark%1").arg(n);
}

/// A program writing the config.ini of the folder of its argument as an exit backup writes its
/// date: told "go", it writes [Other] mark<n>=<n> for n = 0, 1, … one key a write, without a
/// pause, until a line comes; then writes "wrote <count>", or "failed <n>" when a write failed.
int writeMarksUntilTold(const QStringList& arguments) {
    IniFile ini(arguments.value(0) + QStringLiteral("/config.ini"));
    std::cout << "ready" << std::endl;
    std::string line;
    if (!std::getline(std::cin, line) || line != "go")
        return 1;
    int written = 0;
    for (pollfd input{0, POLLIN, 0}; ::poll(&input, 1, 0) == 0; ++written) {
        if (!ini.writeString(QStringLiteral("Other"), markKey(written), QString::number(written))) {
            std::cout << "failed " << written << std::endl;
            return 1;
        }
    }
    std::getline(std::cin, line);
    std::cout << "wrote " << written << std::endl;
    while (std::getline(std::cin, line) && line != "quit") {
    }
    return 0;
}

const bool marksRegistered = test::RegisterSecondProgram("write-marks", &writeMarksUntilTold);

class ConfigOfTwoProgramsTest : public test::ProgramFolderTest {
public:
    QString config() const { return path(QStringLiteral("config.ini")); }
    BakCfgDefaults defaults() const {
        return {.programFolder = folder(),
                .companyName = QStringLiteral("禾朗"),
                .versionText = QStringLiteral("27.1"),
                .shownAt = test::DefaultTestMoment()};
    }
};

/// What this program writes in one round and checks right after it answered success.
struct OwnWrite {
    const char* label;
    /// Writes round `round`; the failure text, empty on success.
    QString (*write)(const ConfigOfTwoProgramsTest& test, int round);
    /// Whether the file holds what round `round` wrote.
    bool (*holds)(const ConfigOfTwoProgramsTest& test, int round);
};

/// The backup settings of round `round`: every text a value of its own.
BakCfgValues settingsOfRound(const BakCfgDefaults& defaults, int round) {
    BakCfgValues v = LoadBakCfg(QString(), defaults).values;
    const QString n = QString::number(round);
    v.B_path = defaults.programFolder + QStringLiteral("/备份") + n;
    v.B_retentiondays = n;
    v.E_host = QStringLiteral("smtp%1.example.com").arg(n);
    v.E_username = QStringLiteral("发件%1@example.com").arg(n);
    v.E_password = QStringLiteral("授权码") + n;
    v.F_host = QStringLiteral("ftp%1.example.com").arg(n);
    v.B_N_folder = QStringLiteral("云盘/") + n;
    return v;
}

QString saveSettings(const ConfigOfTwoProgramsTest& test, int round) {
    const BakCfgDefaults d = test.defaults();
    return WriteBakCfg(d.programFolder + QStringLiteral("/config.ini"), settingsOfRound(d, round),
                       QString(), test::DefaultTestMoment());
}

bool settingsHeld(const ConfigOfTwoProgramsTest& test, int round) {
    const BakCfgDefaults d = test.defaults();
    const BakCfgValues want = settingsOfRound(d, round);
    const BakCfgValues got = LoadBakCfg(d.programFolder + QStringLiteral("/config.ini"), d).values;
    return got.B_path == want.B_path && got.B_retentiondays == want.B_retentiondays &&
           got.E_host == want.E_host && got.E_username == want.E_username &&
           got.E_password == want.E_password && got.F_host == want.F_host &&
           got.B_N_folder == want.B_N_folder;
}

QString writeOneKey(const ConfigOfTwoProgramsTest& test, int round) {
    const bool written =
        IniFile(test.defaults().programFolder + QStringLiteral("/config.ini"))
            .writeString(QStringLiteral("Bak_Cfg"), QStringLiteral("own%1").arg(round),
                         QString::number(round));
    return written ? QString() : QStringLiteral("not written");
}

bool ownKeysHeld(const ConfigOfTwoProgramsTest& test, int round) {
    const IniFile ini(test.defaults().programFolder + QStringLiteral("/config.ini"));
    for (int r = 0; r <= round; ++r)
        if (ini.readString(QStringLiteral("Bak_Cfg"), QStringLiteral("own%1").arg(r)) !=
            QString::number(r))
            return false;
    return true;
}

TEST_F(ConfigOfTwoProgramsTest, NoWriteIsLostBesideAnotherProgramWritingAllTheTime) {
    const OwnWrite writes[] = {
        {"backup settings saved", &saveSettings, &settingsHeld},
        {"one key written", &writeOneKey, &ownKeysHeld},
    };
    // New files would be readable by everyone but for the program's own care.
    const test::CommonUmask umask022;
    for (const OwnWrite& own : writes) {
        SCOPED_TRACE(own.label);
        ASSERT_TRUE(QFile::remove(config()));
        test::SecondProgram other("write-marks", {folder()});
        ASSERT_EQ(other.answer(), QStringLiteral("ready"));
        other.send("go");
        int lostRounds = 0;
        for (int round = 0; round < kRounds; ++round) {
            ASSERT_EQ(own.write(*this, round), QString()) << round;
            if (!own.holds(*this, round))
                ++lostRounds;
        }
        other.send("stop");
        const QString wrote = other.answer();
        ASSERT_TRUE(wrote.startsWith(QStringLiteral("wrote "))) << wrote.toStdString();
        ASSERT_TRUE(other.finish());
        EXPECT_EQ(lostRounds, 0) << "rounds whose write the file no longer held right after";
        EXPECT_TRUE(own.holds(*this, kRounds - 1));

        const int marks = wrote.section(' ', 1).toInt();
        EXPECT_GT(marks, 0);
        const IniFile ini(config());
        QStringList lost;
        for (int n = 0; n < marks; ++n)
            if (ini.readString(QStringLiteral("Other"), markKey(n)) != QString::number(n))
                lost << markKey(n);
        EXPECT_TRUE(lost.isEmpty())
            << lost.size() << " of " << marks << " lost: " << lost.join(' ').toStdString();
        EXPECT_EQ(test::FileMode(config()), 0600);
        EXPECT_EQ(test::FileMode(config() + QStringLiteral(".lock")), 0600);
    }
}

} // namespace
} // namespace arap
