/*
 * Checks the version text and the names that InitProgramGlobals makes anew on each call.
 */
#include "data/Globals.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace arap;

TEST(Globals, VersionTextRoundsToOneDecimal) {
    EXPECT_EQ(VersionToText(27.1), QString("27.1"));
    EXPECT_EQ(VersionToText(27.14), QString("27.1"));
    // Rounded, not cut off: 27.16 gives 27.2, and a whole number keeps its decimal.
    EXPECT_EQ(VersionToText(27.16), QString("27.2"));
    EXPECT_EQ(VersionToText(27.0), QString("27.0"));
}

TEST(Globals, RunIdAndDefinitionNamesDifferPerStart) {
    const QTemporaryDir folder;
    InitProgramGlobals(folder.path());
    const QString first = RunId;
    const QString firstDef = PoolDataDef;
    // The length follows from the pattern: 8+1+9+1+19 = 38.
    EXPECT_EQ(first.size(), 38);
    EXPECT_TRUE(QRegularExpression("^\\d{8}_\\d{9}_[0-9A-F]{19}$").match(first).hasMatch())
        << first.toStdString();
    EXPECT_EQ(PoolDataDef, RunId + "_Pool_Clt_DBName_27.1");
    EXPECT_EQ(PoolGridDef, RunId + "_Pool_Clt_GridCfg_27.1");
    EXPECT_EQ(PoolUpdateDef, RunId + "_Pool_Clt_UpdateCfg_27.1");
    // A second call in the same process plays the second start; the definition names change
    // because they begin with RunId.
    InitProgramGlobals(folder.path());
    EXPECT_NE(RunId, first);
    EXPECT_NE(PoolDataDef, firstDef);
    EXPECT_EQ(ApplicationTitle(), QString("禾朗应收应付管理软件27.1"));
    EXPECT_EQ(DataFileName(), QString("TP_datacfg27.1.db"));
}
