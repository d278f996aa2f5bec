// Shows the backup settings window for screenshots, from a factory program folder:
//   shot out.png 6 -- build/tests/backup_tests --gtest_also_run_disabled_tests
//        --gtest_filter=BackupWindowsDemo.DISABLED_BakCfg
#include "app/SessionState.h"
#include "app/Worker.h"
#include "backup/Clt_BakCfg.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/UiDriver.h"

#include <QCheckBox>

namespace arap {
namespace {

using BackupWindowsDemo = test::ProgramFolderTest;

TEST_F(BackupWindowsDemo, DISABLED_BakCfg) {
    EditSession().CompanyName = QStringLiteral("禾朗");
    TFrm_Clt_BakCfg window(nullptr);
    window.show();
    test::Part<QCheckBox>(window, "CheckBox3")->setChecked(true);
    test::ProcessUntil([] { return false; }, 8000);
    WaitForWorkers();
}

} // namespace
} // namespace arap
