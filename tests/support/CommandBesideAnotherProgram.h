#pragma once
// A command that another program on the folder would make the operator choose in vain: it
// must refuse before its window opens.
#include "app/ui/WindowRegistry.h"
#include "data/DbFailureText.h"
#include "data/Globals.h"
#include "platform/db/DataFileGate.h"
#include "platform/db/Database.h"
#include "tests/support/DataFileHolder.h"
#include "tests/support/UiDriver.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

namespace arap::test {

/// Runs the registered command `button` while another program holds the data file, then
/// alone: beside it, no window of type `Window` opens and the one box says
/// DataFilesInUseText(); alone, the window opens (and is closed at once) without a box.
template <typename Window> void ExpectCommandOpensOnlyAlone(const QString& button) {
    MessageBoxAnswerer boxes;
    QWidget owner;
    const auto opens = [&] {
        bool opened = false;
        UiScript close([&] {
            auto* w = dynamic_cast<Window*>(QApplication::activeModalWidget());
            if (!w)
                return false;
            opened = true;
            CloseModal(*w);
            return true;
        });
        CommandRunnerFor(button)(&owner);
        return opened;
    };
    {
        DataFileHolder other(db::ConnectionDefs::filePath(PoolDataDef));
        ASSERT_TRUE(other.ready());
        EXPECT_FALSE(opens()) << "opened beside another program";
        EXPECT_EQ(boxes.texts, QStringList{DataFilesInUseText()});
        ASSERT_TRUE(other.finish());
    }
    boxes.texts.clear();
    EXPECT_TRUE(opens()) << "did not open alone";
    EXPECT_EQ(boxes.texts, QStringList());
}

} // namespace arap::test
