// arap-init DIR: builds a factory program folder.
#include "data/FactoryFolder.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    QTextStream out(stdout);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        err << "用法：arap-init 程序文件夹\n";
        return 2;
    }
    const arap::FactoryOutcome outcome = arap::CreateFactoryFolder(args.at(1));
    (outcome.ok ? out : err) << outcome.message << '\n';
    return outcome.ok ? 0 : 1;
}
