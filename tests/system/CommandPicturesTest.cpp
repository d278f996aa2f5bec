// The command buttons of the windows show the pictures of the shared lists that their indexes
// name: one picture per command in every window that offers it.
#include "platform/grid/DataGrid.h"
#include "platform/ribbon/ImageLists.h"
#include "tests/support/ShotFolder.h"
#include "tests/system/EveryTabWindow.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QMdiSubWindow>
#include <QTableView>
#include <QImage>

#include <functional>

namespace arap {
namespace {

struct Picture {
    const char* button;
    int index;
};

struct WindowPictures {
    const char* command;
    std::vector<Picture> buttons;
    /// The name of a tree whose nodes show the tree list's pictures, or none.
    const char* tree = nullptr;
};

// A sample of every kind of window: the query windows, a list, the statistics, a log, and the
// dialogs the ribbon opens (settings, print styles, restore).
const std::vector<WindowPictures>& sample() {
    static const std::vector<WindowPictures> windows{
        {"B_Y_YSCX",
         {{"SpeedButton3", 6}, {"SpBtDelete", 2}, {"SpeedButton19", 5}, {"SpBtClose", 4}},
         "TreeView1"},
        {"B_Y_SKCX", {{"SpeedButton3", 6}, {"SpBtDelete", 2}, {"SpBtClose", 4}}, "TreeView1"},
        {"B_B_StaffList",
         {{"SpBtAdd", 0}, {"SpBtEdit", 1}, {"SpBtDelete", 2}, {"SpBtClose", 4}},
         "TreeView1"},
        {"B_T_JSZHTJ", {{"SpeedButton3", 6}, {"SpeedButton2", 10}, {"SpBtClose", 4}}},
        {"B_S_SysLog", {{"SpeedButton3", 6}, {"SpBtClose", 4}}, "TreeView1"},
        {"B_S_SysSet", {{"BitBtn4", 9}, {"BitBtn1", 4}}},
        {"B_T_Dypz",
         {{"BitBtn1", 1}, {"BitBtn2", 0}, {"BitBtn10", 29}, {"BitBtn4", 10}, {"BitBtn9", 30},
          {"BitBtn7", 2}, {"BitBtn5", 5}, {"BitBtn3", 4}}},
        {"B_T_Hfsj", {{"SpBtAdd", 11}, {"SpeedButton2", 2}, {"BitBtn4", 30}, {"BitBtn1", 4}}},
        {"B_B_GoodsType",
         {{"SpBtAdd1", 0}, {"SpBtEdit", 1}, {"SpBtDelete", 2}, {"SpeedButton1", 21},
          {"SpBtClose", 4}}},
    };
    return windows;
}

/// What `window` shows that differs from the sample's pictures, one line each.
QStringList picturesAmiss(QWidget& window, const WindowPictures& expected) {
    QStringList amiss;
    for (const Picture& p : expected.buttons) {
        auto* button = window.findChild<QAbstractButton*>(QString::fromLatin1(p.button));
        if (!button) {
            amiss << QStringLiteral("%1 missing").arg(p.button);
            continue;
        }
        if (button->icon().cacheKey() != ListImage(ImageList::SpeedButtons, p.index).cacheKey())
            amiss << QStringLiteral("%1 “%2” without picture %3")
                         .arg(p.button, button->text())
                         .arg(p.index);
        else if (button->iconSize() != QSize(24, 24))
            amiss << QStringLiteral("%1 picture at %2 wide").arg(p.button).arg(button->iconSize().width());
    }
    if (expected.tree) {
        // The nodes' folder pictures are the only yellow a tree draws.
        auto* tree = window.findChild<QAbstractItemView*>(QString::fromLatin1(expected.tree));
        const QImage shown = tree ? tree->grab().toImage() : QImage();
        int yellow = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const QColor c = shown.pixelColor(x, y);
                yellow += c.red() > 200 && c.green() > 160 && c.blue() < 120;
            }
        if (yellow < 20)
            amiss << QStringLiteral("%1 nodes without pictures").arg(expected.tree);
    }
    return amiss;
}

class CommandPicturesTest : public test::EveryTabWindowTest {
protected:
    /// Opens each window of the sample in turn from the ribbon and hands it to `look` once it
    /// has loaded (a tree with its nodes), then closes it.
    void lookAtEachSampleWindow(const std::function<void(QWidget&, const WindowPictures&)>& look) {
        test::MessageBoxAnswerer boxes;
        main_ = test::StartMainWindow();
        for (const WindowPictures& window : sample()) {
            const QString command = QString::fromLatin1(window.command);
            SCOPED_TRACE(window.command);
            if (TabWindowFor(command)) {
                QMdiSubWindow* tab = openTab(command);
                ASSERT_NE(tab, nullptr);
                look(*tab->widget(), window);
                closeTab(tab);
                continue;
            }
            bool looked = false;
            test::UiScript script([&] {
                QWidget* modal = QApplication::activeModalWidget();
                if (looked || !modal || modal == main_.get() || !modal->isVisible())
                    return false;
                // A tree is looked at once its load has put its nodes in.
                if (auto* tree = window.tree ? modal->findChild<QAbstractItemView*>(
                                                   QString::fromLatin1(window.tree))
                                             : nullptr;
                    tree && tree->model()->rowCount() == 0)
                    return false;
                looked = true;
                look(*modal, window);
                test::CloseModal(*modal);
                return true;
            });
            main_->RunCommand(command);
            ASSERT_TRUE(test::ProcessUntil([&] { return script.finished(); }));
            WaitForWorkers();
        }
    }
};

TEST_F(CommandPicturesTest, TheWindowsButtonsShowThePicturesTheirIndexesName) {
    lookAtEachSampleWindow([](QWidget& shown, const WindowPictures& window) {
        const QStringList amiss = picturesAmiss(shown, window);
        EXPECT_TRUE(amiss.isEmpty()) << amiss.join("; ").toStdString();
    });
}

// Saves a picture of each window of the sample, to look at (with --scale-factor=2 at 200 %).
TEST_F(CommandPicturesTest, DISABLED_Demo) {
    // Bills to list, one of them never printed, for the state columns' pictures.
    test::StoreABillOfEachSide();
    const QString folder = test::ShotFolder(QStringLiteral("command-pictures"));
    lookAtEachSampleWindow([&](QWidget& shown, const WindowPictures& window) {
        shown.grab().save(folder + QStringLiteral("/%1.png").arg(window.command));
        // A query's list scrolled to its print-count column.
        auto* grid = shown.findChild<DataGrid*>(QStringLiteral("cxGrid1"));
        if (!grid || grid->view()->model()->rowCount() == 0)
            return;
        const QVector<GridColumnSpec>& columns = grid->columns();
        for (int c = 0; c < columns.size(); ++c)
            if (columns[c].field == QLatin1String("printqty")) {
                QTableView& view = *grid->view();
                view.scrollTo(view.model()->index(0, c));
                QApplication::processEvents();
                grid->grab().save(folder + QStringLiteral("/%1-printqty.png").arg(window.command));
            }
    });
}

// The query windows' state columns show a void bill's picture and a never printed bill's, from
// the lists of bill and print states.
TEST_F(CommandPicturesTest, TheQueryWindowsStateColumnsShowTheStatePictures) {
    test::MessageBoxAnswerer boxes;
    main_ = test::StartMainWindow();
    for (const char* command : {"B_Y_YSCX", "B_Y_SKCX", "B_Y_KPCX"}) {
        SCOPED_TRACE(command);
        QMdiSubWindow* tab = openTab(QString::fromLatin1(command));
        ASSERT_NE(tab, nullptr);
        auto* grid = tab->widget()->findChild<DataGrid*>(QStringLiteral("cxGrid1"));
        ASSERT_NE(grid, nullptr);
        int stateColumns = 0;
        for (const GridColumnSpec& column : grid->columns()) {
            if (column.editor != GridEditorKind::ImageComboBox)
                continue;
            const bool billState = column.field == QLatin1String("billstate");
            const ImageList list = billState ? ImageList::BillStatus : ImageList::PrintStatus;
            for (const GridImageComboItem& item : column.imageItems) {
                ++stateColumns;
                ASSERT_LT(item.imageIndex, column.images.size()) << column.field.toStdString();
                EXPECT_EQ(column.images[item.imageIndex].cacheKey(),
                          ListImage(list, item.imageIndex).cacheKey())
                    << column.field.toStdString();
                EXPECT_FALSE(column.images[item.imageIndex].isNull()) << column.field.toStdString();
            }
        }
        EXPECT_GT(stateColumns, 0);
        closeTab(tab);
    }
}

} // namespace
} // namespace arap
