// arap: the program. The start-up sequence lives in app/; this entry only wires the windows.
#include "app/Application.h"
#include "app/Startup.h"
#include "platform/sys/Paths.h"
#include "shell/StartupWindows.h"

#include <QApplication>
#include <QMessageBox>
#include <algorithm>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    arap::SetUpApplication(app);
    arap::StartupSteps steps;
    steps.showMessage = [](const QString& text) {
        QMessageBox::information(nullptr, QStringLiteral("提示"), text);
    };
    arap::InstallStartupWindows(steps);
    steps.runMessageLoop = [&app] {
        // The loop runs until the main window closes; with no window on screen it would never
        // return.
        const QWidgetList windows = QApplication::topLevelWidgets();
        if (std::any_of(windows.begin(), windows.end(), [](QWidget* w) { return w->isVisible(); }))
            app.exec();
    };
    return arap::RunStartup(arap::paths::resolveProgramFolder(), steps);
}
