#pragma once
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace arap::test {

/// The main routine of a second program: gets the arguments it was started with, talks with
/// the test through its standard input and output, one line at a time, and returns its exit
/// code. It runs instead of the tests, with a QCoreApplication, in the environment of the test
/// that started it (its private home, runtime and configuration folders).
using SecondProgramRoutine = int (*)(const QStringList& arguments);

/// Registers `routine` under `name`; answers true, so that a test source registers its routine
/// by initialising a constant at file scope.
bool RegisterSecondProgram(const char* name, SecondProgramRoutine routine);

/// Another program on the same program folder: this test program started again to run the
/// routine registered under a name. It shows what another instance (another user, another
/// machine on a shared folder) does to the files, including dying without a word.
class SecondProgram {
public:
    /// Starts the program; its lines are read with answer().
    SecondProgram(const char* routine, const QStringList& arguments);
    /// Kills it when it still runs.
    ~SecondProgram();
    SecondProgram(const SecondProgram&) = delete;
    SecondProgram& operator=(const SecondProgram&) = delete;

    /// The next line it writes, without its end; empty when none came in time or it ended.
    QString answer();
    /// Writes one line to it.
    void send(const QByteArray& line);
    /// Sends "quit", closes its input and waits: true when it ended normally with code 0.
    bool finish();
    /// Ends it at once with SIGKILL, as kill -9 or a crash does, and answers the lines it
    /// wrote that were not read yet.
    QStringList kill();

private:
    QProcess process_;
};

/// Runs the routine named when this test program was started as a second program, and answers
/// its exit code; -1 on a normal test run.
int RunSecondProgramIfAsked(int argc, char** argv);

} // namespace arap::test
