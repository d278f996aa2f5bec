#include "tests/support/DataFileHolder.h"

#include "platform/db/Database.h"

#include <QCoreApplication>
#include <QProcessEnvironment>

#include <cstdio>
#include <iostream>
#include <string>

namespace arap::test {

namespace {
const char* const kHolderVariable = "ARAP_TEST_HOLD_DATA_FILE";
const QString kHolderDefinition = QStringLiteral("HolderData");
// Generous: the holder is a whole test program starting on a busy machine.
constexpr int kAnswerWaitMs = 60000;
} // namespace

DataFileHolder::DataFileHolder(const QString& dataFile) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kHolderVariable), dataFile);
    process_.setProcessEnvironment(environment);
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QCoreApplication::applicationFilePath(), {});
    ready_ = process_.waitForStarted(kAnswerWaitMs) && answer() == QLatin1String("ready");
}

DataFileHolder::~DataFileHolder() {
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(kAnswerWaitMs);
    }
}

QString DataFileHolder::answer() {
    while (!process_.canReadLine())
        if (!process_.waitForReadyRead(kAnswerWaitMs))
            return QString();
    return QString::fromUtf8(process_.readLine()).trimmed();
}

bool DataFileHolder::save(int key) {
    process_.write("save " + QByteArray::number(key) + '\n');
    return answer() == QLatin1String("saved");
}

bool DataFileHolder::finish() {
    process_.write("quit\n");
    process_.closeWriteChannel();
    return process_.waitForFinished(kAnswerWaitMs) &&
           process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
}

int RunDataFileHolderIfAsked() {
    const QString dataFile = qEnvironmentVariable(kHolderVariable);
    if (dataFile.isEmpty())
        return -1;
    try {
        db::ConnectionDefs::add(kHolderDefinition, dataFile);
        db::Connection connection(kHolderDefinition);
        connection.scalar(QStringLiteral("select count(*) from xt_baklog"));
        std::cout << "ready" << std::endl;
        std::string line;
        while (std::getline(std::cin, line) && line != "quit") {
            if (line.rfind("save ", 0) != 0)
                continue;
            const int key = std::stoi(line.substr(5));
            db::Transaction transaction(connection);
            connection.execute(
                QStringLiteral("insert into xt_baklog(baklogid,bakfile) values(?,?)"),
                {key, QStringLiteral("holder")});
            transaction.commit();
            std::cout << "saved" << std::endl;
        }
    } catch (const std::exception& e) {
        std::cerr << "holder: " << e.what() << std::endl;
        return 1;
    }
    return 0;
}

} // namespace arap::test
