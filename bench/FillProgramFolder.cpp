// A program folder filled as the list benchmarks fill theirs, for trying the program at scale by
// hand: the factory folder with N bills of many lines over its partners and products, the
// receipts and payments that settled what is paid of them, the partners' open totals, and the
// operation log's rows of every bill, voiding and receipt. Not a benchmark;
// `scripts/bench fill DIR N` runs it, and `scripts/run` opens the folder with ARAP_HOME=DIR.
//
// Usage: FillProgramFolder DIR [bills=1000000] [partners=2000] [products=100000]
#include "bench/BenchFills.h"
#include "bench/BenchFolder.h"
#include "platform/db/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <cstdlib>

using namespace arap;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: %s DIR [bills=1000000] [partners=2000] [products=100000]\n",
                     argv[0]);
        return 2;
    }
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    const int bills = argc > 2 ? std::atoi(argv[2]) : 1000000;
    const int partners = argc > 3 ? std::atoi(argv[3]) : 2000;
    const int products = argc > 4 ? std::atoi(argv[4]) : bench::FillProducts;
    if (bills < 0 || partners < 1 || products < 1) {
        std::fprintf(stderr, "the bills are a count of 0 or more, the partners and products 1 "
                             "or more\n");
        return 2;
    }
    const QString file = bench::MakeFilledFolder(folder, [&](const QString& path) {
        bench::FillBillsAndPartners(path, bills, partners, products);
        return QStringLiteral("%1 bills over %2 partners and %3 products")
            .arg(bills)
            .arg(partners)
            .arg(products);
    });
    if (file.isEmpty())
        return 1;
    bench::CheckpointFile(file);
    std::printf("%s\n", qPrintable(folder));
    return 0;
}
