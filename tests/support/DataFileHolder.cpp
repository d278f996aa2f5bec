/*
 * Runs a second program that keeps a database connection open, and drives it by lines of text. The
 * routine answers "ready" after a first query, then "saved" after each committed insert, until
 * "quit" or end of input. The class sends one request and takes one answer at a time, so the two
 * stay in step.
 */
#include "tests/support/DataFileHolder.h"

#include "platform/db/Database.h"

#include <iostream>
#include <string>

namespace arap::test {

namespace {
const QString kHolderDefinition = QStringLiteral("HolderData");

/// The holder's main routine; its argument is the data file.
int holdDataFile(const QStringList& arguments) {
    try {
        db::ConnectionDefs::add(kHolderDefinition, arguments.value(0));
        db::Connection connection(kHolderDefinition);
        connection.scalar(QStringLiteral("select count(*) from xt_baklog"));
        std::cout << "ready" << std::endl;
        std::string line;
        while (std::getline(std::cin, line) && line != "quit") {
            if (line.rfind("save ", 0) != 0)
                continue;
            // For "save 12", substr(5) leaves "12"; text that is no number throws, which ends the
            // holder with 1.
            const int key = std::stoi(line.substr(5));
            db::Transaction transaction(connection);
            connection.execute(
                QStringLiteral("insert into xt_baklog(baklogid,bakfile) values(?,?)"),
                {key, QStringLiteral("holder")});
            transaction.commit();
            // Sent after the commit, and flushed by endl because the other side waits for this
            // line.
            std::cout << "saved" << std::endl;
        }
    } catch (const std::exception& e) {
        std::cerr << "holder: " << e.what() << std::endl;
        return 1;
    }
    return 0;
}

// The name must equal the one the constructor gives program_.
const bool holderRegistered = RegisterSecondProgram("hold-data-file", &holdDataFile);
} // namespace

DataFileHolder::DataFileHolder(const QString& dataFile) : program_("hold-data-file", {dataFile}) {
    ready_ = program_.answer() == QLatin1String("ready");
}

bool DataFileHolder::save(int key) {
    program_.send("save " + QByteArray::number(key));
    return program_.answer() == QLatin1String("saved");
}

} // namespace arap::test
