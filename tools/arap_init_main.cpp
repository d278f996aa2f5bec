// arap-init DIR: builds a factory program folder.
#include "data/FactoryFolder.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    QTextStream out(stdout);
    return arap::RunFactoryTool(app.arguments(), out, err);
}
