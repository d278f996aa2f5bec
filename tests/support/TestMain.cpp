// Test entry: a Qt application on the offscreen platform, and per-run private folders for the
// user's configuration and run-time files so that no test touches the real home folder.
#include "platform/secret/SecretStore.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", (home.path() + "/run").toLocal8Bit());
    QDir().mkpath(home.path() + "/run");
    arap::SecretStore::setKeyFilePathForTests(home.path() + "/config/arap/secret.key");
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
