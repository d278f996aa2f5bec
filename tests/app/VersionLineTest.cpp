/*
 * Checks the version line piece by piece: its fixed head around DataVersion, then a system name
 * and the CPU architecture.
 */
#include "app/VersionLine.h"
#include "data/Globals.h"

#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace arap;

TEST(VersionLine, NamesVersionBuildDataVersionSeriesAndThisSystem) {
    const QTemporaryDir folder;
    InitProgramGlobals(folder.path());
    const QString line = VersionLine();
    EXPECT_TRUE(line.startsWith(QString("V27.1(Build2026103001)[A%1-S1]").arg(DataVersion)))
        << line.toStdString();
    EXPECT_TRUE(line.endsWith(' ' + QSysInfo::currentCpuArchitecture())) << line.toStdString();
    EXPECT_FALSE(line.contains("Windows"));
    // One capitalised word must directly follow the bracket: "]Linux x86_64" matches, "]linux
    // x86_64" does not.
    EXPECT_TRUE(QRegularExpression("\\]\\p{Lu}\\w* \\S+$").match(line).hasMatch())
        << line.toStdString();
}
