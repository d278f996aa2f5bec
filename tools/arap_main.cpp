// arap: the program. The start-up sequence lives in app/; this entry only wires the windows.
#include "app/Application.h"
#include "app/Startup.h"
#include "platform/sys/Paths.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    arap::SetUpApplication(app);
    arap::StartupSteps steps;
    steps.showMessage = [](const QString& text) {
        QMessageBox::information(nullptr, QStringLiteral("提示"), text);
    };
    steps.runMessageLoop = [&app] { app.exec(); };
    return arap::RunStartup(arap::paths::resolveProgramFolder(), steps);
}
