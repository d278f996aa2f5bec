// arap: the program. This entry wires the windows into the start-up sequence.
#include "app/ui/Application.h"
#include "app/ui/MessageBoxes.h"
#include "data/Worker.h"
#include "platform/sys/Paths.h"
#include "platform/sys/ProcessMemory.h"
#include "shell/Main.h"
#include "tools/Startup.h"
#include "tools/StartupWindows.h"

#include <QApplication>
#include <algorithm>
#include <memory>

int main(int argc, char** argv) {
    arap::SetUpProcessMemory();
    QApplication app(argc, argv);
    arap::SetUpApplication(app);
    std::unique_ptr<arap::TFrm_Main> mainWindow;
    arap::StartupSteps steps;
    steps.showMessage = [](const QString& text) { arap::ShowMessage(nullptr, text); };
    arap::RegisterAllWindows();
    arap::InstallStartupWindows(steps);
    steps.createMainWindow = [&mainWindow] {
        mainWindow = std::make_unique<arap::TFrm_Main>();
        mainWindow->showMaximized();
    };
    steps.runMessageLoop = [&app, &mainWindow] {
        // The loop runs until the exit sequence ends it; with no window on screen it would
        // never return.
        const QWidgetList windows = QApplication::topLevelWidgets();
        if (std::any_of(windows.begin(), windows.end(), [](QWidget* w) { return w->isVisible(); }))
            app.exec();
        // Workers finish their main-thread steps before the windows go.
        arap::WaitForWorkers();
        mainWindow.reset();
    };
    return arap::RunStartup(arap::paths::resolveProgramFolder(), steps);
}
