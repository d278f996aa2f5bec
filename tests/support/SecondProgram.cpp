/*
 * Starts this test executable again with a routine's name in an environment variable, then
 * exchanges lines with it over its standard input and output. In the child,
 * RunSecondProgramIfAsked looks that name up among the routines registered during static
 * initialisation and runs the one it finds. It creates a QCoreApplication itself, so it has to be
 * called before another application object exists.
 */
#include "tests/support/SecondProgram.h"

#include <QCoreApplication>
#include <QProcessEnvironment>

#include <map>
#include <string>

namespace arap::test {

namespace {
const char* const kSecondProgramVariable = "ARAP_TEST_SECOND_PROGRAM";
// Generous: the second program is a whole test program starting on a busy machine.
constexpr int kSecondProgramWaitMs = 60000;

// A function-local static, so the map exists whenever a file-scope constant elsewhere registers a
// routine, whatever the initialisation order.
std::map<std::string, SecondProgramRoutine>& secondProgramRoutines() {
    static std::map<std::string, SecondProgramRoutine> routines;
    return routines;
}
} // namespace

bool RegisterSecondProgram(const char* name, SecondProgramRoutine routine) {
    secondProgramRoutines()[name] = routine;
    return true;
}

SecondProgram::SecondProgram(const char* routine, const QStringList& arguments) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kSecondProgramVariable), QString::fromLatin1(routine));
    process_.setProcessEnvironment(environment);
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QCoreApplication::applicationFilePath(), arguments);
    process_.waitForStarted(kSecondProgramWaitMs);
}

SecondProgram::~SecondProgram() {
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(kSecondProgramWaitMs);
    }
}

QString SecondProgram::answer() {
    // One read may bring only part of a line, so this waits until a whole one is buffered; the
    // limit applies to each wait.
    while (!process_.canReadLine())
        if (!process_.waitForReadyRead(kSecondProgramWaitMs))
            return QString();
    return QString::fromUtf8(process_.readLine()).trimmed();
}

void SecondProgram::send(const QByteArray& line) {
    process_.write(line + '\n');
    process_.waitForBytesWritten(kSecondProgramWaitMs);
}

bool SecondProgram::finish() {
    process_.write("quit\n");
    process_.closeWriteChannel();
    return process_.waitForFinished(kSecondProgramWaitMs) &&
           process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
}

QStringList SecondProgram::kill() {
    process_.kill();
    process_.waitForFinished(kSecondProgramWaitMs);
    // A last line that the kill cut short is returned too.
    QStringList lines;
    for (const QByteArray& line : process_.readAllStandardOutput().split('\n'))
        if (!line.trimmed().isEmpty())
            lines << QString::fromUtf8(line).trimmed();
    return lines;
}

int RunSecondProgramIfAsked(int argc, char** argv) {
    const QByteArray name = qgetenv(kSecondProgramVariable);
    if (name.isEmpty())
        return -1;
    const auto routine = secondProgramRoutines().find(name.toStdString());
    // Not -1, which would make the child run the tests.
    if (routine == secondProgramRoutines().end())
        return 2;
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    return routine->second(arguments);
}

} // namespace arap::test
