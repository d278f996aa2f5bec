// A tree or list whose items load something loads them by the keys as by the mouse: one choice
// for the arrows, Home, End, the page keys, a typed letter, Enter and a click, and none for the
// focus moved alone or an item that code makes current.
#include "app/ui/ItemChoice.h"
#include "tests/support/UiDriver.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace arap {
namespace {

/// A window holding a list of nodes "甲" … whose choices it notes, and the keys its list left.
class ChoiceWindow : public QWidget {
public:
    ChoiceWindow() {
        auto* layout = new QVBoxLayout(this);
        tree->setHeaderHidden(true);
        tree->setRootIsDecorated(false);
        for (const char* text : {"甲", "乙", "丙", "丁", "戊", "己", "庚", "辛"})
            tree->addTopLevelItem(new QTreeWidgetItem({QString::fromUtf8(text)}));
        tree->addTopLevelItem(new QTreeWidgetItem({QStringLiteral("zeta")}));
        layout->addWidget(tree);
        OnItemChosen(*tree, [this](const QModelIndex& item) { chosen << item.row(); });
        resize(200, 120); // fewer rows in sight than the list holds, for the page keys
        show();
        activateWindow();
    }
    QTreeWidget* tree = new QTreeWidget(this);
    QList<int> chosen;
    QList<int> leftKeys;

protected:
    void keyPressEvent(QKeyEvent* event) override { leftKeys << event->key(); }
};

class ItemChoiceTest : public ::testing::Test {};

TEST_F(ItemChoiceTest, EveryKeyThatChoosesAnItemChoosesItOnce) {
    constexpr int PageOn = -1; ///< the item a page further on
    const struct {
        const char* what;
        int from; ///< the item chosen before the keys
        QList<std::pair<int, Qt::KeyboardModifiers>> keys;
        QList<int> chosen;
        bool several = false; ///< several items may be selected at once
    } cases[] = {
        {"Down", 2, {{Qt::Key_Down, Qt::NoModifier}}, {3}},
        {"Up", 2, {{Qt::Key_Up, Qt::NoModifier}}, {1}},
        {"Home", 4, {{Qt::Key_Home, Qt::NoModifier}}, {0}},
        {"End", 2, {{Qt::Key_End, Qt::NoModifier}}, {8}},
        {"Page Down", 0, {{Qt::Key_PageDown, Qt::NoModifier}}, {PageOn}},
        {"a typed letter", 0, {{Qt::Key_Z, Qt::NoModifier}}, {8}},
        {"Enter on the item chosen", 3, {{Qt::Key_Return, Qt::NoModifier}}, {3}},
        {"Up on the first item", 0, {{Qt::Key_Up, Qt::NoModifier}}, {}},
        {"Ctrl+Down in a list of several choices moves the focus only",
         2,
         {{Qt::Key_Down, Qt::ControlModifier}},
         {},
         true},
        {"Space then chooses the item",
         2,
         {{Qt::Key_Down, Qt::ControlModifier}, {Qt::Key_Space, Qt::NoModifier}},
         {3},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ChoiceWindow w;
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        if (c.several)
            w.tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
        w.tree->setCurrentItem(w.tree->topLevelItem(c.from));
        w.tree->setFocus();
        ASSERT_TRUE(w.tree->hasFocus());
        EXPECT_TRUE(w.chosen.isEmpty()) << "an item made current by code is no choice";
        for (const auto& [key, modifiers] : c.keys)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
        QList<int> expected = c.chosen;
        // Page Down goes as far as the list shows, whatever its rows' height: beyond Down.
        if (expected == QList<int>{PageOn}) {
            EXPECT_GT(w.tree->currentIndex().row(), 1);
            expected = {w.tree->currentIndex().row()};
        }
        EXPECT_EQ(w.chosen, expected);
    }
}

// A click chooses the item clicked, the one already chosen too (it loads again); a key the list
// has no use for goes on to the window as before.
TEST_F(ItemChoiceTest, AClickChoosesAndUnusedKeysGoOn) {
    ChoiceWindow w;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    const auto click = [&](int row) {
        const QRect at = w.tree->visualItemRect(w.tree->topLevelItem(row));
        QTest::mouseClick(w.tree->viewport(), Qt::LeftButton, Qt::NoModifier, at.center());
    };
    click(1);
    click(1);
    click(2);
    EXPECT_EQ(w.chosen, (QList<int>{1, 1, 2}));
    w.tree->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
    EXPECT_EQ(w.leftKeys, QList<int>{Qt::Key_F8});
    EXPECT_EQ(w.chosen, (QList<int>{1, 1, 2}));
}

// A right press on an item chooses it, as a click does, before the menu the right button asks
// for: the view's mark and the window's choice stay one item (the current one too, which loads
// again). A press beside the items, of either button, chooses nothing and leaves the mark where
// it was.
TEST_F(ItemChoiceTest, ARightPressChoosesTheItemItMarks) {
    ChoiceWindow w;
    w.resize(200, 400);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QList<int> chosenWhenAsked;
    w.tree->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(w.tree, &QWidget::customContextMenuRequested, &w,
                     [&] { chosenWhenAsked = w.chosen; });
    const auto at = [&](int row) {
        return w.tree->visualItemRect(w.tree->topLevelItem(row)).center();
    };
    QTest::mouseClick(w.tree->viewport(), Qt::LeftButton, Qt::NoModifier, at(1));
    test::RightClick(w.tree->viewport(), at(4));
    EXPECT_EQ(w.chosen, (QList<int>{1, 4}));
    EXPECT_EQ(chosenWhenAsked, (QList<int>{1, 4})) << "chosen before the menu comes";
    EXPECT_EQ(w.tree->currentIndex().row(), 4);
    EXPECT_TRUE(w.tree->topLevelItem(4)->isSelected());
    test::RightClick(w.tree->viewport(), at(4));
    EXPECT_EQ(w.chosen, (QList<int>{1, 4, 4}));

    const QPoint beside = at(8) + QPoint(0, 60);
    ASSERT_FALSE(w.tree->indexAt(beside).isValid());
    test::RightClick(w.tree->viewport(), beside);
    QTest::mouseClick(w.tree->viewport(), Qt::LeftButton, Qt::NoModifier, beside);
    EXPECT_EQ(w.chosen, (QList<int>{1, 4, 4}));
    EXPECT_EQ(w.tree->currentIndex().row(), 4);
    EXPECT_EQ(w.tree->selectedItems(), QList<QTreeWidgetItem*>{w.tree->topLevelItem(4)});
}

} // namespace
} // namespace arap
