// Test entry: a Qt application on the offscreen platform with the program's shared keys, and
// per-run private folders for the user's configuration and run-time files so that no test touches
// the real home folder.
#include "app/ui/BehindWaitBox.h"
#include "app/ui/FocusMarks.h"
#include "app/ui/KeyboardFocus.h"
#include "app/ui/MessageBoxes.h"
#include "app/ui/PlainTexts.h"
#include "data/Worker.h"
#include "platform/db/Database.h"
#include "platform/secret/SecretStore.h"
#include "platform/sys/NetworkFileSystem.h"
#include "platform/sys/ProcessMemory.h"
#include "tests/support/SecondProgram.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#ifdef __SANITIZE_ADDRESS__
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <dlfcn.h>
#endif
#include <gtest/gtest.h>

namespace {

#ifdef __SANITIZE_ADDRESS__
/// Whether a thread of the process runs a GStreamer task, named after its element and pad.
bool gstreamerTaskThreadsLeft() {
    const QString tasks = QStringLiteral("/proc/self/task/");
    for (const QString& id : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(tasks + id + QStringLiteral("/comm"));
        if (name.open(QIODevice::ReadOnly) && name.readAll().contains(':'))
            return true;
    }
    return false;
}

/// The media tests leave GStreamer's streaming threads idle in its pool; one ending while the
/// leak check holds every thread still at exit crashed the check after every test had passed.
/// They are ended, and waited for a bounded while, before it looks.
void endIdleLibraryThreads() {
    // The library came in with Qt's media plugin, out of the global scope: it is looked up only
    // if it is loaded. Its pool hands its idle threads to GLib's, which then ends them.
    void* gst = dlopen("libgstreamer-1.0.so.0", RTLD_NOW | RTLD_NOLOAD);
    if (!gst)
        return;
    const auto cleanUp = reinterpret_cast<void (*)()>(dlsym(gst, "gst_task_cleanup_all"));
    const auto setMax = reinterpret_cast<void (*)(int)>(
        dlsym(RTLD_DEFAULT, "g_thread_pool_set_max_unused_threads"));
    const auto stopUnused =
        reinterpret_cast<void (*)()>(dlsym(RTLD_DEFAULT, "g_thread_pool_stop_unused_threads"));
    if (cleanUp && setMax && stopUnused) {
        cleanUp();
        setMax(0);
        QElapsedTimer waited;
        waited.start();
        while (gstreamerTaskThreadsLeft() && waited.elapsed() < 5000) {
            stopUnused();
            QThread::msleep(2);
        }
    }
    dlclose(gst);
}
#endif

/// Set for a run with --network-share and inherited by the second programs it starts.
const char* const kNetworkShareVariable = "ARAP_TEST_NETWORK_SHARE";

/// The offscreen platform's screens: a desktop screen as primary, and beside it a small one, as
/// a laptop panel at 200 % scaling leaves to the windows, and an office laptop's 1366 x 768
/// (1093 x 614 at 125 %), for the tests of windows that must fit.
void useTestScreens(const QString& folder) {
    QFile config(folder + "/screens.json");
    if (!config.open(QIODevice::WriteOnly))
        return;
    config.write(R"({"screens": [
        {"name": "Desktop", "x": 0, "y": 0, "width": 1600, "height": 1000, "logicalDpi": 96},
        {"name": "Small", "x": 1600, "y": 0, "width": 640, "height": 400, "logicalDpi": 96},
        {"name": "Laptop", "x": 0, "y": 1000, "width": 1366, "height": 768, "logicalDpi": 96}
    ]})");
    config.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config.fileName()).toLocal8Bit());
}

/// A worker that never ends fails its test, named, rather than holding it until ctest ends it
/// unnamed; the test cannot go on safely beside it, so the run ends there.
void failWithWorkersRunning(int running) {
    ADD_FAILURE() << "WaitForWorkers: " << running << " worker(s) still running after a minute";
    std::fflush(stdout);
    std::_Exit(1);
}

/// A box that no test answers would wait for a click that never comes: it fails its test,
/// named, and is answered as a cautious operator would (否, 取消).
arap::MessageAnswer failUnansweredBox(const arap::MessageRequest& request) {
    ADD_FAILURE() << "a message box that the test does not answer: "
                  << request.caption.toStdString() << ": " << request.text.toStdString();
    if (request.kind == arap::MessageKind::Question)
        return request.form == arap::QuestionForm::OkCancel ? arap::MessageAnswer::Cancel
                                                            : arap::MessageAnswer::No;
    if (request.kind == arap::MessageKind::QuestionWithCancel)
        return arap::MessageAnswer::Cancel;
    return arap::MessageAnswer::Ok;
}

} // namespace

int main(int argc, char** argv) {
#ifdef __SANITIZE_ADDRESS__
    // The picture plugins bring in libjpeg, whose thread-local block is left behind in the
    // threads' tables once the plugins are unloaded at exit; the leak check then reads that
    // stale entry and crashes after every test has passed. Kept loaded, the entry stays whole.
    dlopen("libjpeg.so.62", RTLD_NOW | RTLD_NODELETE);
#endif
    // The memory as the program sets up its own.
    arap::SetUpProcessMemory();
    // --network-share runs the tests, and the second programs they start, with every folder
    // taken for a network share, as on a program folder that several computers use.
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "--network-share") == 0)
            qputenv(kNetworkShareVariable, "1");
    if (qEnvironmentVariableIsSet(kNetworkShareVariable))
        arap::paths::SetNetworkFileSystemForTests(true);
    // Started again by a test as a second program on its program folder.
    if (const int code = arap::test::RunSecondProgramIfAsked(argc, argv); code >= 0) {
        arap::db::ConnectionDefs::releaseIdle();
        return code;
    }
    ::testing::InitGoogleTest(&argc, argv);
    QTemporaryDir home;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
        qgetenv("QT_QPA_PLATFORM") == QByteArrayLiteral("offscreen"))
        useTestScreens(home.path());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", (home.path() + "/run").toLocal8Bit());
    // Owner-only, as the desktop's is: Qt takes no other for its run-time files.
    QDir().mkpath(home.path() + "/run");
    QFile::setPermissions(home.path() + "/run",
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    arap::SecretStore::setKeyFilePathForTests(home.path() + "/config/arap/secret.key");
    // --locale=NAME runs the tests under that locale, as the desktop's language sets it; the
    // build makes the ones the system may lack.
    // --scale-factor=N puts the windows on screens of that device pixel ratio, as a desktop
    // scaled to N times gives them.
    QByteArray locale;
    for (int i = 1; i < argc; ++i) {
        if (const QByteArray arg = argv[i]; arg.startsWith("--locale="))
            locale = arg.mid(9);
        else if (arg.startsWith("--scale-factor="))
            qputenv("QT_SCALE_FACTOR", arg.mid(15));
    }
    if (!locale.isEmpty()) {
        qputenv("LANG", locale);
        qputenv("LC_ALL", locale);
        qputenv("LOCPATH", ARAP_TEST_LOCALES);
    }
    QApplication app(argc, argv);
    // A run under a locale the system lacks would test the C locale and pass for the wrong one.
    if (!locale.isEmpty() && locale != std::setlocale(LC_CTYPE, nullptr)) {
        std::fprintf(stderr, "the locale %s is missing\n", locale.constData());
        return 1;
    }
    // The windows under test answer keys, and mark the control with them, as in the program.
    arap::InstallProgramKeys(app);
    arap::InstallFocusMarks(app);
    arap::InstallPlainTexts(app);
    arap::InstallGridLongWork();
    arap::SetWorkerWaitLimitForTests({60000, failWithWorkersRunning});
    arap::SetMessageHandler(failUnansweredBox);
    const int result = RUN_ALL_TESTS();
    // What the tests left pooled goes before the leak check looks: a pooled connection is the
    // program's to close at its exit, as the program does.
    arap::WaitForWorkers();
    arap::db::ConnectionDefs::releaseIdle();
#ifdef __SANITIZE_ADDRESS__
    endIdleLibraryThreads();
#endif
    return result;
}
