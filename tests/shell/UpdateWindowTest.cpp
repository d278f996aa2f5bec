#include "data/Globals.h"
#include "data/SessionState.h"
#include "data/Worker.h"
#include "platform/ini/IniFile.h"
#include "shell/Main.h"
#include "shell/PC_UpdateVer.h"
#include "shell/PC_UpdateVerModel.h"
#include "shell/ShellWindows.h"
#include "shell/VersionCheck.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/UiDriver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>
#include <QUrl>
#include <sodium.h>

using namespace arap;

namespace {

// An update service on 127.0.0.1 serving a folder: the version file, the updater and its
// signature made with a publisher key of the test's own.
class UpdateTest : public test::ProgramFolderTest {
protected:
    /// The files of an unfinished download beside the updater's place.
    static QStringList leftBesideTheUpdater() {
        const QFileInfo updater(UpdaterPath);
        QStringList left = QDir(updater.absolutePath())
                               .entryList({updater.fileName() + '*'}, QDir::Files | QDir::Hidden);
        left.removeAll(updater.fileName());
        return left;
    }
    void SetUp() override {
        ProgramFolderTest::SetUp();
        ASSERT_GE(sodium_init(), 0);
        crypto_sign_keypair(publicKey_, secretKey_);
        ASSERT_TRUE(served_.isValid());
        server_ = std::make_unique<test::PythonServer>(QString::fromUtf8(test::kHttpServerScript),
                                                       QStringList{served_.path()});
        ASSERT_GT(server_->port(), 0);
        const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(server_->port());
        UpdateInfoAddress = base + "clt.ini";
        UpdateDownloadAddress = base + "cltupdate";
        UpdaterPath = path("arap-upgrader");
        UpdateIdle = true;
        IniFile(path("config.ini"))
            .writeString("Other", UpdaterKeySetting, QString::fromLatin1(publicKey().toBase64()));
    }
    void TearDown() override {
        WaitForWorkers();
        UpdateIdle = true;
        ProgramFolderTest::TearDown();
    }
    QByteArray publicKey() const {
        return QByteArray(reinterpret_cast<const char*>(publicKey_), crypto_sign_PUBLICKEYBYTES);
    }
    QByteArray sign(const QByteArray& data) const {
        unsigned char sig[crypto_sign_BYTES];
        crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(data.constData()),
                             size_t(data.size()), secretKey_);
        return QByteArray(reinterpret_cast<const char*>(sig), crypto_sign_BYTES);
    }
    void serve(const QString& name, const QByteArray& body) {
        QFile file(served_.path() + '/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(body);
    }
    /// Serves `updater` and the signature of `signedBody`.
    void serveUpdater(const QByteArray& updater, const QByteArray& signedBody) {
        serve("cltupdate", updater);
        serve("cltupdate.sig", sign(signedBody));
    }
    UpdaterDownload download() const {
        return {.url = UpdateDownloadAddress, .targetPath = UpdaterPath, .publicKey = publicKey()};
    }

    unsigned char publicKey_[crypto_sign_PUBLICKEYBYTES];
    unsigned char secretKey_[crypto_sign_SECRETKEYBYTES];
    QTemporaryDir served_;
    std::unique_ptr<test::PythonServer> server_;
};

} // namespace

TEST(UpdateTexts, FollowTheStateOfTheCheck) {
    LatestVersion failed;
    const UpdateResultTexts none = UpdateResultTextsOf(failed);
    EXPECT_EQ(none.oldVersion, "当前版本：V27.1(Build2026103001)");
    EXPECT_EQ(none.newVersion, "最新版本：未知");
    EXPECT_EQ(none.title, "2026103001升级内容：");
    EXPECT_EQ(none.content, "未知");
    EXPECT_EQ(none.message, "    网络错误或更新文件不存在！");
    EXPECT_EQ(none.buttonCaption, "立即检测(&U)");
    EXPECT_FALSE(none.disableButton);

    const struct {
        int state;
        const char* message;
        bool disabled;
    } cases[] = {{1, "    当前已经是最新版本！", true},
                 {2, "    发现新版本，请您及时升级......", false}};
    for (const auto& k : cases) {
        const UpdateResultTexts t =
            UpdateResultTextsOf({k.state, "34", "2026110101", "增加：\n新功能"});
        EXPECT_EQ(t.newVersion, "最新版本：V27.1(Build2026110101)");
        EXPECT_EQ(t.oldVersion, "当前版本：V27.1(Build2026103001)");
        EXPECT_EQ(t.title, "2026110101升级内容：");
        EXPECT_EQ(t.content, "增加：\n新功能");
        EXPECT_EQ(t.message, k.message);
        EXPECT_EQ(t.buttonCaption, "立即升级(&U)");
        EXPECT_EQ(t.disableButton, k.disabled);
    }
}

TEST(UpdateTexts, EmphasisMarksTheHeadingLinesFirstOccurrenceOnly) {
    const struct {
        const char* content;
        QVector<TextEmphasis> bold;
    } cases[] = {
        {"未知", {{0, 2}}},
        {"增加：\n1.甲\n增加：\n2.乙", {{0, 3}, {0, 3}}},
        {"修正：若干问题\n优化：", {{8, 3}}},
        {"V27.1正式版发布！", {{0, 11}}},
        {"禾朗V27.1正式版发布！欢迎升级使用", {{0, 14}}},
        {"普通一行", {}},
    };
    for (const auto& k : cases)
        EXPECT_EQ(ContentEmphasis(QString::fromUtf8(k.content)), k.bold) << k.content;
}

TEST(UpdateTexts, ProgressLabelAndLinks) {
    const struct {
        qint64 length, received, elapsed;
        const char* text;
    } cases[] = {{900 * 1024, 300 * 1024, 600, "500K/s[300K/900K]"},
                 {900 * 1024, 300 * 1024, 0, "0K/s[300K/900K]"},
                 {0, 2048, 1000, "2K/s[2K/0K]"},
                 {1023, 1023, 10, "0K/s[0K/0K]"}};
    for (const auto& k : cases)
        EXPECT_EQ(DownloadProgressText(k.length, k.received, k.elapsed), k.text);
    const struct {
        const char* url;
        bool opens;
    } links[] = {{"http://example.com/a", true}, {"HTTPS://example.com", true},
                 {"file:///etc/passwd", false},  {"javascript:alert(1)", false},
                 {"ftp://example.com", false},   {"/usr/bin/xterm", false}};
    for (const auto& l : links)
        EXPECT_EQ(IsWebLink(QUrl(l.url)), l.opens) << l.url;
}

TEST_F(UpdateTest, TheUpdaterIsKeptOnlyWhenItsSignatureHolds) {
    const QByteArray updater = "#!/bin/sh\nexit 0\n";
    const struct {
        const char* name;
        QByteArray served;
        QByteArray signedBody; // empty: no signature served
        QString answer;
        bool kept;
    } cases[] = {
        {"signed", updater, updater, "", true},
        {"tampered", updater + "rm -rf ~\n", updater, "更新文件校验失败！", false},
        {"unsigned", updater, {}, "更新文件校验失败！", false},
        {"empty", {}, {}, "暂无更新文件！", false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        QFile::remove(served_.path() + "/cltupdate.sig");
        serve("cltupdate", k.served);
        if (!k.signedBody.isEmpty())
            serve("cltupdate.sig", sign(k.signedBody));
        std::atomic_bool cancelled = false;
        EXPECT_EQ(DownloadUpdater(download(), cancelled, {}), k.answer);
        EXPECT_EQ(QFileInfo::exists(UpdaterPath), k.kept);
        EXPECT_EQ(leftBesideTheUpdater(), QStringList());
        if (k.kept) {
            EXPECT_TRUE(QFileInfo(UpdaterPath).isExecutable());
        }
    }
    // An address the server does not know is answered with an error page, which is no updater.
    for (const char* name : {"cltupdate", "cltupdate.sig"})
        QFile::remove(served_.path() + '/' + name);
    {
        std::atomic_bool cancelled = false;
        EXPECT_EQ(DownloadUpdater(download(), cancelled, {}), "网络错误或更新文件不存在！HTTP 404");
        EXPECT_FALSE(QFileInfo::exists(UpdaterPath));
        EXPECT_EQ(leftBesideTheUpdater(), QStringList());
    }
    // Without a publisher key nothing can be trusted.
    serveUpdater(updater, updater);
    UpdaterDownload noKey = download();
    noKey.publicKey.clear();
    std::atomic_bool cancelled = false;
    EXPECT_EQ(DownloadUpdater(noKey, cancelled, {}), "更新文件校验失败！");
    EXPECT_FALSE(QFileInfo::exists(UpdaterPath));
}

TEST_F(UpdateTest, AStoppedOrFailedTransferWritesNothing) {
    serveUpdater(QByteArray(4 << 20, 'x'), QByteArray(4 << 20, 'x'));
    std::atomic_bool cancelled = false;
    int blocks = 0;
    EXPECT_EQ(DownloadUpdater(download(), cancelled,
                              [&](qint64, qint64 received) {
                                  ++blocks;
                                  if (received > 0)
                                      cancelled = true;
                                  return true;
                              }),
              "");
    EXPECT_GT(blocks, 0);
    EXPECT_FALSE(QFileInfo::exists(UpdaterPath));
    EXPECT_EQ(leftBesideTheUpdater(), QStringList());

    UpdaterDownload unreachable = download();
    unreachable.url = "http://127.0.0.1:1/cltupdate";
    cancelled = false;
    EXPECT_TRUE(
        DownloadUpdater(unreachable, cancelled, {}).startsWith("网络错误或更新文件不存在！"));
    EXPECT_FALSE(QFileInfo::exists(UpdaterPath));
}

TEST_F(UpdateTest, TheWindowShowsEachAnswerAndAFailedDownloadOffersItAgain) {
    const struct {
        const char* answer;
        const char* message;
        const char* button;
        bool enabled;
    } cases[] = {
        {R"({"version":33,"title":"2026103001","content":"增加：\n1.甲"})",
         "    当前已经是最新版本！", "立即升级(&U)", false},
        {R"({"version":"34","title":"2026110101","content":"增加：\n1.甲"})",
         "    发现新版本，请您及时升级......", "立即升级(&U)", true},
        {R"({"version":27.2,"title":"t","content":"c"})", "    网络错误或更新文件不存在！",
         "立即检测(&U)", true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.answer);
        serve("clt.ini", k.answer);
        TFrm_PC_UpdateVer window(nullptr);
        window.show();
        ASSERT_TRUE(test::ProcessUntil([&] { return !window.busy(); }));
        EXPECT_EQ(test::Part<QLabel>(window, "LB_Msg")->text(), k.message);
        EXPECT_EQ(test::Part<QPushButton>(window, "BitBtn1")->text(), k.button);
        EXPECT_EQ(test::Part<QPushButton>(window, "BitBtn1")->isEnabled(), k.enabled);
        const QTextBlock first =
            test::Part<QTextEdit>(window, "LB_Content")->document()->firstBlock();
        EXPECT_EQ(first.begin().fragment().charFormat().fontWeight() == QFont::Bold,
                  first.text() != "c");
        window.close();
    }

    // A newer version whose updater fails its check: the message, then the button again.
    serve("clt.ini", R"({"version":34,"title":"2026110101","content":"x"})");
    serveUpdater("#!/bin/sh\n", "something else");
    TFrm_PC_UpdateVer window(nullptr);
    window.show();
    ASSERT_TRUE(test::ProcessUntil([&] { return !window.busy(); }));
    test::MessageBoxAnswerer boxes;
    test::Part<QPushButton>(window, "BitBtn1")->click();
    EXPECT_FALSE(UpdateIdle);
    ASSERT_TRUE(test::ProcessUntil([&] { return !boxes.texts.isEmpty(); }));
    WaitForWorkers();
    EXPECT_EQ(boxes.texts, QStringList{"更新文件校验失败！"});
    EXPECT_EQ(test::Part<QPushButton>(window, "BitBtn1")->text(), "立即升级(&U)");
    EXPECT_TRUE(test::Part<QPushButton>(window, "BitBtn1")->isEnabled());
    EXPECT_FALSE(test::Part<QProgressBar>(window, "PB_Progress")->isVisible());
    EXPECT_FALSE(QFileInfo::exists(UpdaterPath));
    // Once a download was started, only 退出(&C) leaves, failed download or not.
    window.close();
    EXPECT_TRUE(window.isVisible());
    test::Part<QPushButton>(window, "BitBtn2")->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(UpdateIdle);
}

TEST_F(UpdateTest, ExitDuringTheTransferStopsItAndTheMainWindowStartsNoUpdater) {
    serve("clt.ini", R"({"version":34,"title":"2026110101","content":"x"})");
    serveUpdater(QByteArray(8 << 20, 'x'), QByteArray(8 << 20, 'x'));
    auto window = std::make_unique<TFrm_PC_UpdateVer>(nullptr);
    window->show();
    ASSERT_TRUE(test::ProcessUntil([&] { return !window->busy(); }));
    test::Part<QPushButton>(*window, "BitBtn1")->click();
    auto* label = test::Part<QLabel>(*window, "LB_Progress");
    ASSERT_TRUE(test::ProcessUntil([&] { return !label->text().isEmpty(); }));
    EXPECT_TRUE(label->text().contains("K/s["));
    EXPECT_EQ(test::Part<QPushButton>(*window, "BitBtn1")->text(), "正在下载(&U)");
    window->close(); // Alt+F4 and the like are refused while downloading
    EXPECT_TRUE(window->isVisible());
    test::Part<QPushButton>(*window, "BitBtn2")->click();
    EXPECT_FALSE(window->isVisible());
    window.reset();
    WaitForWorkers();
    EXPECT_TRUE(UpdateIdle);
    EXPECT_FALSE(QFileInfo::exists(UpdaterPath));
    EXPECT_EQ(leftBesideTheUpdater(), QStringList());
}

TEST_F(UpdateTest, ASignedUpdaterEndsTheProgramAndIsStarted) {
    EditSession().OperatorName = QStringLiteral("管理员");
    EditSession().OperatorRole = QStringLiteral("管理员权限");
    EditSession().LoginOk = true;
    RegisterShellWindows();
    const QString marker = path("updater-ran");
    const QByteArray updater = "#!/bin/sh\ntouch '" + marker.toLocal8Bit() + "'\n";
    serve("clt.ini", R"({"version":34,"title":"2026110101","content":"x"})");
    serveUpdater(updater, updater);

    TFrm_Main main;
    int ended = 0;
    main.runLogin = [](int) { EditSession().LoginOk = true; };
    main.endApplication = [&] { ++ended; };
    main.show();
    WaitForWorkers();
    test::MessageBoxAnswerer boxes;
    {
        TFrm_PC_UpdateVer window(&main);
        window.show();
        ASSERT_TRUE(test::ProcessUntil([&] { return !window.busy(); }));
        test::Part<QPushButton>(window, "BitBtn1")->click();
        ASSERT_TRUE(test::ProcessUntil([&] { return !window.isVisible(); }));
    }
    ASSERT_TRUE(test::ProcessUntil([&] { return main.ExitFinished(); }));
    WaitForWorkers();
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(boxes.texts.isEmpty()) << "no exit question while an updater waits";
    EXPECT_TRUE(test::ProcessUntil([&] { return QFileInfo::exists(marker); }));
}
