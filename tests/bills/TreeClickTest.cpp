#include "bills/Clt_GoodsSel1.h"
#include "bills/SS_SaleQuery1.h"
#include "bills/SS_SaleQuery2.h"
#include "bills/SS_SaleQuery3.h"
#include "data/Worker.h"
#include "masterdata/AA_BaseList.h"
#include "masterdata/MasterListWindow.h"
#include "system/Clt_SysLog.h"
#include "tests/bills/TestLineTargets.h"
#include "tests/masterdata/AdministratorSession.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/UiDriver.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace arap;

namespace {

using TreeClickTest = test::ProgramFolderTest;

/// A window whose tree loads its list, and what tells that a load of the list has ended.
struct Opened {
    std::unique_ptr<QWidget> window;
    QObject* loader;
    const char* loaded;
};

} // namespace

// In the bill queries' date trees, the product picker's category tree, the dictionaries' tree
// and the system log's date tree a click beside the nodes, or on a node's branch sign, loads the
// node marked again, which stays marked.
TEST_F(TreeClickTest, AClickAnywhereInTheTreeLoadsTheMarkedNodeAgain) {
    test::SignInAdministrator();
    test::TestProductLines lines;
    const struct {
        const char* window;
        std::function<Opened()> open;
    } cases[] = {
        {"应收查询",
         [] {
             auto w = std::make_unique<TFrm_SS_SaleQuery1>(nullptr, 0);
             QObject* loader = w.get();
             return Opened{std::move(w), loader, SIGNAL(masterLoaded())};
         }},
        {"付款查询",
         [] {
             auto w = std::make_unique<TFrm_SS_SaleQuery2>(nullptr, 1);
             QObject* loader = w.get();
             return Opened{std::move(w), loader, SIGNAL(masterLoaded())};
         }},
        {"开票查询",
         [] {
             auto w = std::make_unique<TFrm_SS_SaleQuery3>(nullptr, 0);
             QObject* loader = w.get();
             return Opened{std::move(w), loader, SIGNAL(masterLoaded())};
         }},
        {"选择产品",
         [&lines] {
             auto w = std::make_unique<TFrm_Clt_GoodsSel1>(nullptr, 0, &lines);
             QObject* loader = w.get();
             return Opened{std::move(w), loader, SIGNAL(listLoaded())};
         }},
        {"系统字典",
         [] {
             auto w = std::make_unique<TFrm_AA_BaseList>(nullptr);
             QObject* loader = w->list();
             return Opened{std::move(w), loader, SIGNAL(listLoaded())};
         }},
        {"系统日志",
         [] {
             auto w = std::make_unique<TFrm_Clt_SysLog>(nullptr);
             QObject* loader = w.get();
             return Opened{std::move(w), loader, SIGNAL(listLoaded())};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        Opened opened = c.open();
        QWidget& window = *opened.window;
        window.resize(1000, 700);
        {
            QSignalSpy first(opened.loader, opened.loaded);
            window.show();
            ASSERT_TRUE(test::ProcessUntil([&] { return first.count() > 0; }));
        }
        WaitForWorkers();
        QCoreApplication::processEvents();
        auto* tree = test::Part<QTreeWidget>(window, "TreeView1");
        ASSERT_TRUE(test::ProcessUntil([&] { return tree->topLevelItemCount() > 0; }));
        // A node in the middle of what the tree shows, marked by a click of its own.
        QTreeWidgetItem* marked = tree->topLevelItem(0);
        for (int i = 0; i < 2 && tree->itemBelow(marked); ++i)
            marked = tree->itemBelow(marked);
        const QRect node = tree->visualItemRect(marked);
        {
            QSignalSpy loaded(opened.loader, opened.loaded);
            test::DesktopClick(tree->viewport(), node.center());
            ASSERT_TRUE(test::ProcessUntil([&] { return loaded.count() > 0; }));
        }
        const QPoint beside(node.left() + 10, tree->viewport()->height() - 5);
        ASSERT_FALSE(tree->indexAt(beside).isValid());
        QVector<QPoint> points{beside};
        // The branch sign of a node with children (the sign of a childless one is its row's).
        for (QTreeWidgetItem* item = tree->topLevelItem(0); item; item = tree->itemBelow(item))
            if (const QRect row = tree->visualItemRect(item);
                item->childCount() > 0 && row.left() >= tree->indentation() / 2) {
                points << QPoint(row.left() - tree->indentation() / 2, row.center().y());
                break;
            }
        for (const QPoint at : points) {
            WaitForWorkers();
            QCoreApplication::processEvents();
            QSignalSpy loaded(opened.loader, opened.loaded);
            test::DesktopClick(tree->viewport(), at);
            EXPECT_TRUE(test::ProcessUntil([&] { return loaded.count() > 0; })) << at.x();
            EXPECT_EQ(tree->currentItem(), marked);
            EXPECT_TRUE(marked->isSelected());
        }
        WaitForWorkers();
        QCoreApplication::processEvents();
    }
}
