#include "data/Globals.h"
#include "data/SessionState.h"
#include "masterdata/AA_BaseEdit1.h"
#include "masterdata/AA_CompanyEdit1.h"
#include "masterdata/AA_GoodsEdit1.h"
#include "masterdata/AA_StaffEdit1.h"
#include "masterdata/Clt_DepartmentEdit1.h"
#include "masterdata/CompanyListKind.h"
#include "masterdata/CompanyRecordKind.h"
#include "masterdata/DepartmentRecordKind.h"
#include "masterdata/DictionaryListKind.h"
#include "masterdata/DictionaryRecordKind.h"
#include "masterdata/GoodsListKind.h"
#include "masterdata/GoodsRecordKind.h"
#include "masterdata/MasterListWindow.h"
#include "masterdata/MasterRecordWindow.h"
#include "masterdata/RecordOpen.h"
#include "masterdata/StaffRecordKind.h"
#include "platform/db/Database.h"
#include "app/ui/WaitBox.h"
#include "platform/popup/PopupEdit.h"
#include "tests/masterdata/AdministratorSession.h"
#include "tests/masterdata/RecordWindowDriver.h"
#include "tests/support/PaintedTexts.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/UiDriver.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using namespace arap;

namespace {

struct PopupBoxCase {
    const char* window;
    std::function<std::unique_ptr<MasterRecordWindow>()> open;
    const char* box;
};

void PrintTo(const PopupBoxCase& c, std::ostream* out) {
    *out << c.window << ' ' << c.box;
}

class RecordPopupKeysTest : public test::ProgramFolderTest,
                            public ::testing::WithParamInterface<PopupBoxCase> {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        test::SignInAdministrator();
    }
};

template <class Window> std::function<std::unique_ptr<MasterRecordWindow>()> newRecordIn() {
    return [] { return std::make_unique<Window>(RecordOpen{}); };
}

TEST_P(RecordPopupKeysTest, DownOpensThePopupAndItsExitLeavesTheCaretAtTheEndOfTheBox) {
    const std::unique_ptr<MasterRecordWindow> w = GetParam().open();
    test::ShowLoaded(*w);
    QApplication::setActiveWindow(w.get());
    auto* box = test::Part<PopupEdit>(*w, GetParam().box);
    box->setText(QStringLiteral("华东"));
    box->setFocus();
    box->setCursorPosition(0);
    QTest::keyClick(box, Qt::Key_Down);
    ASSERT_TRUE(box->isPopupVisible());

    QToolButton* exit = box->popupControl()->findChild<QToolButton*>(QStringLiteral("SpBtClose"));
    ASSERT_NE(exit, nullptr);
    exit->click();
    EXPECT_FALSE(box->isPopupVisible());
    EXPECT_TRUE(box->hasFocus());
    EXPECT_EQ(box->cursorPosition(), box->text().size());
    EXPECT_EQ(box->text(), QStringLiteral("华东"));
}

// The keys that follow the Down which opened a pop-up go into it: into the search box of a pick
// list, into the tree of a category pop-up, never to the bare panel that takes none.
TEST_P(RecordPopupKeysTest, DownOpensThePopupWithTheKeysInIt) {
    const std::unique_ptr<MasterRecordWindow> w = GetParam().open();
    test::ShowLoaded(*w);
    QApplication::setActiveWindow(w.get());
    auto* box = test::Part<PopupEdit>(*w, GetParam().box);
    box->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    ASSERT_TRUE(box->isPopupVisible());
    QWidget* keys = QApplication::focusWidget();
    ASSERT_NE(keys, nullptr);
    EXPECT_TRUE(box->popupControl()->isAncestorOf(keys)) << keys->metaObject()->className();
    EXPECT_TRUE(keys->focusPolicy() & Qt::TabFocus) << keys->metaObject()->className();
}

INSTANTIATE_TEST_SUITE_P(
    NamedBoxes, RecordPopupKeysTest,
    ::testing::Values(PopupBoxCase{"company", newRecordIn<TFrm_AA_CompanyEdit1>(), "Box_Goodstype"},
                      PopupBoxCase{"company", newRecordIn<TFrm_AA_CompanyEdit1>(), "Box_YWY"},
                      PopupBoxCase{"company", newRecordIn<TFrm_AA_CompanyEdit1>(),
                                   "Box_Department"},
                      PopupBoxCase{"goods", newRecordIn<TFrm_AA_GoodsEdit1>(), "Box_Goodstype"},
                      PopupBoxCase{"goods", newRecordIn<TFrm_AA_GoodsEdit1>(), "Box_Unit"},
                      PopupBoxCase{"staff", newRecordIn<TFrm_AA_StaffEdit1>(), "Box_Department"}),
    [](const auto& info) {
        return std::string(info.param.window) + "_" + std::string(info.param.box);
    });

} // namespace

namespace {

/// Expects `box` to show its text from its beginning, a text longer than the room its arrow
/// leaves it.
void ExpectItsBeginningShown(QLineEdit& box) {
    const QRectF text = test::WhereTheTextIs(box);
    const auto* arrow = box.findChild<QToolButton*>();
    ASSERT_NE(arrow, nullptr);
    ASSERT_GT(text.width(), arrow->x()) << "the text fits its box";
    EXPECT_GE(text.left(), 0);
    EXPECT_LT(text.left(), box.width() / 4);
}

/// A record with a category tree: its window, its category table, the box Enter leaves the
/// category box for, and a category name longer than its box.
struct CategoryRecordCase {
    const char* window;
    const char* table;
    std::function<std::unique_ptr<MasterRecordWindow>(const RecordOpen&)> open;
    const char* next;
    QString longName;
    QString key() const { return QString::fromLatin1(table).mid(3) + QStringLiteral("id"); }
    QString nameColumn() const { return QStringLiteral("by_") + QString::fromLatin1(table).mid(3); }
};

/// The product's and the partner's records.
const std::vector<CategoryRecordCase>& CategoryRecordCases() {
    static const std::vector<CategoryRecordCase> cases{
        {"goods", "aa_goodstype",
         [](const RecordOpen& o) { return std::make_unique<TFrm_AA_GoodsEdit1>(o); }, "Box_Unit",
         QStringLiteral("建筑装饰材料与五金紧固件")},
        {"company", "aa_companytype",
         [](const RecordOpen& o) { return std::make_unique<TFrm_AA_CompanyEdit1>(o); }, "Edit5",
         QStringLiteral("建筑装饰材料与五金紧固件批发零售商")},
    };
    return cases;
}

/// Stores the top-level categories 11 "一类", 12 `middle` and 13 "三类" of the record.
void StoreThreeCategories(const CategoryRecordCase& c, const QString& middle) {
    db::Connection(PoolDataDef)
        .execute(QStringLiteral("insert into %1 (%2,name,namecode,tablecode,parentid,"
                                "levelcode) values (11,'一类','YL','01',-1,'01'),"
                                "(12,?,'EL','02',-1,'02'),(13,'三类','SL','03',-1,'03')")
                     .arg(QString::fromLatin1(c.table), c.key()),
                 {middle});
}

/// Shows `w` loaded and active, and its category tree once its three categories are in.
QTreeWidget* ShowWithThreeCategories(MasterRecordWindow& w) {
    test::ShowLoaded(w);
    QApplication::setActiveWindow(&w);
    auto* tree = test::Part<QTreeWidget>(w, "TreeView1");
    EXPECT_TRUE(test::ProcessUntil([&] {
        return tree->topLevelItemCount() > 0 && tree->topLevelItem(0)->childCount() == 3;
    }));
    return tree;
}

// The category of a product or a partner is chosen by keys alone: Down opens the tree, Down
// walks it to a category in the middle, Enter takes it and moves on to the next box. Its name,
// longer than the box, reads from its beginning ("建筑…", not "…五金紧固件") once the keys have
// moved on, as it does where the list's category gives it to a new record.
TEST_F(RecordPopupKeysTest, TheCategoryIsChosenByKeys) {
    for (const CategoryRecordCase& c : CategoryRecordCases()) {
        SCOPED_TRACE(c.window);
        StoreThreeCategories(c, c.longName);
        {
            const std::unique_ptr<MasterRecordWindow> w = c.open(RecordOpen{});
            QTreeWidget* tree = ShowWithThreeCategories(*w);
            auto* box = test::Part<PopupEdit>(*w, "Box_Goodstype");
            box->setFocus();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            ASSERT_TRUE(box->isPopupVisible());
            for (int step = 0;
                 step < 5 && (!tree->currentItem() || tree->currentItem()->text(0) != c.longName);
                 ++step)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            ASSERT_NE(tree->currentItem(), nullptr);
            ASSERT_EQ(tree->currentItem()->text(0), c.longName);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            EXPECT_FALSE(box->isPopupVisible());
            EXPECT_EQ(box->text(), c.longName);
            EXPECT_EQ(box->tag(), 12);
            EXPECT_EQ(QApplication::focusWidget(), test::Part<QWidget>(*w, c.next));
            ExpectItsBeginningShown(*box);
        }
        RecordOpen open;
        open.presets = {{c.key(), 12}, {c.nameColumn(), c.longName}};
        const std::unique_ptr<MasterRecordWindow> w = c.open(open);
        test::ShowLoaded(*w);
        auto* box = test::Part<PopupEdit>(*w, "Box_Goodstype");
        ASSERT_EQ(box->text(), c.longName);
        ExpectItsBeginningShown(*box);
    }
}

// A category pop-up opened over a record's category takes the keys with no node marked: Enter
// there, or a double-click beside the nodes, chooses nothing. The box keeps its category and
// the keys move on to the next box, as they do after a choice.
TEST_F(RecordPopupKeysTest, NoMarkedCategoryLeavesTheBoxAsItWas) {
    for (const CategoryRecordCase& c : CategoryRecordCases()) {
        SCOPED_TRACE(c.window);
        StoreThreeCategories(c, QStringLiteral("二类"));
        RecordOpen open;
        open.presets = {{c.key(), 12}, {c.nameColumn(), QStringLiteral("二类")}};
        const std::unique_ptr<MasterRecordWindow> w = c.open(open);
        QTreeWidget* tree = ShowWithThreeCategories(*w);
        auto* box = test::Part<PopupEdit>(*w, "Box_Goodstype");
        QWidget* next = test::Part<QWidget>(*w, c.next);
        const auto openedWithNoMark = [&] {
            box->setFocus();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            return box->isPopupVisible() && tree->selectedItems().isEmpty();
        };
        const auto expectUnchanged = [&] {
            EXPECT_FALSE(box->isPopupVisible());
            EXPECT_EQ(box->tag(), 12);
            EXPECT_EQ(box->text(), QStringLiteral("二类"));
            EXPECT_EQ(QApplication::focusWidget(), next);
        };

        ASSERT_TRUE(openedWithNoMark());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        expectUnchanged();

        ASSERT_TRUE(openedWithNoMark());
        test::DoubleClick(tree->viewport(), QPoint(10, tree->viewport()->height() - 4));
        expectUnchanged();
    }
}

// The hints and captions the operator reads: the side column of the partner and product records,
// the product record's disuse box, the category trees of the two directories.
TEST_F(RecordPopupKeysTest, HintsAndCaptionsOfRecordsAndDirectories) {
    TFrm_AA_CompanyEdit1 company{RecordOpen{}};
    TFrm_AA_GoodsEdit1 goods{RecordOpen{}};
    TFrm_AA_StaffEdit1 staff{RecordOpen{}};
    EXPECT_EQ(test::Part<QWidget>(company, "Panel1")->toolTip(), "双击选择类别......");
    EXPECT_EQ(test::Part<QWidget>(goods, "Panel1")->toolTip(), "双击选择类别......");
    EXPECT_EQ(test::Part<QWidget>(staff, "Panel1")->toolTip(), "");
    EXPECT_EQ(test::Part<QCheckBox>(goods, "CheckBox1")->text(), "停用标志：");

    MasterListWindow products(GoodsListKind());
    MasterListWindow partners(CompanyListKind());
    EXPECT_EQ(test::Part<QTreeWidget>(products, "TreeView1")->toolTip(), "单击右键刷新类别");
    EXPECT_EQ(test::Part<QTreeWidget>(partners, "TreeView1")->toolTip(), "单击右键更多操作......");
}

} // namespace

namespace {

// A partner's or a product's record turns a ring for each of its loads at the top of its side
// column, the captions' (AID_Label) and the category tree's (AID_Tree), above the buttons; each
// is gone and still once its load is in. Until a load turns it, a ring stands still.
TEST_F(RecordPopupKeysTest, RingsTurnAtTheTopOfTheSideColumnWhileTheRecordLoads) {
    const struct {
        const char* window;
        std::function<std::unique_ptr<MasterRecordWindow>()> open;
    } cases[] = {{"company", newRecordIn<TFrm_AA_CompanyEdit1>()},
                 {"goods", newRecordIn<TFrm_AA_GoodsEdit1>()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        const std::unique_ptr<MasterRecordWindow> w = c.open();
        for (const char* name : {"AID_Label", "AID_Tree"}) {
            auto* ring = test::Part<WaitActivityIndicator>(*w, name);
            EXPECT_TRUE(!ring->isHidden() && !ring->animating()) << name << " before the show";
        }
        w->show();
        auto* side = test::Part<QWidget>(*w, "Panel1");
        auto* saveAndNew = test::Part<QPushButton>(*w, "BitBtn1");
        for (const char* name : {"AID_Label", "AID_Tree"}) {
            auto* ring = test::Part<WaitActivityIndicator>(*w, name);
            EXPECT_TRUE(ring->isVisible() && ring->animating()) << name;
            EXPECT_TRUE(side->isAncestorOf(ring)) << name;
            EXPECT_LT(ring->mapTo(w.get(), QPoint()).y(), saveAndNew->mapTo(w.get(), QPoint()).y())
                << name;
        }
        ASSERT_TRUE(test::ProcessUntil([&] { return !w->busy(); }));
        for (const char* name : {"AID_Label", "AID_Tree"}) {
            auto* ring = test::Part<WaitActivityIndicator>(*w, name);
            EXPECT_TRUE(test::ProcessUntil([&] { return !ring->isVisible(); })) << name;
            EXPECT_FALSE(ring->animating()) << name;
        }
    }
}

// The smallest record windows still hold their three buttons whole and apart.
TEST_F(RecordPopupKeysTest, EveryDictionaryEntryEditorHoldsItsButtonsWhole) {
    for (const char* name : {"计量单位", "结算账户", "销账原因"}) {
        SCOPED_TRACE(name);
        const DictionaryKindRow* kind = DictionaryKindNamed(QString::fromUtf8(name));
        ASSERT_NE(kind, nullptr);
        TFrm_AA_BaseEdit1 editor(*kind, RecordOpen{});
        editor.show();
        QCoreApplication::processEvents();
        QRect previous;
        for (const char* button : {"BitBtn1", "BitBtn2", "BitBtn3"}) {
            auto* b = test::Part<QPushButton>(editor, button);
            const QRect at(b->mapTo(&editor, QPoint(0, 0)), b->size());
            EXPECT_TRUE(editor.rect().contains(at)) << button;
            EXPECT_GE(b->height(), b->minimumHeight()) << button;
            EXPECT_FALSE(at.intersects(previous)) << button;
            previous = at;
        }
    }
}

} // namespace

namespace {

// The remark box of every record window takes text, not Tab: Tab and Shift+Tab leave it as they
// leave every other box, and no tab character lands in the remark (a box of several lines, or
// the department's one-line box).
TEST_F(RecordPopupKeysTest, TabLeavesTheRemarkBoxAndTypesNothing) {
    const struct {
        const char* window;
        std::function<std::unique_ptr<MasterRecordWindow>()> open;
        const char* remark;
    } cases[] = {
        {"company", newRecordIn<TFrm_AA_CompanyEdit1>(), "Memo1"},
        {"goods", newRecordIn<TFrm_AA_GoodsEdit1>(), "Memo1"},
        {"staff", newRecordIn<TFrm_AA_StaffEdit1>(), "Memo1"},
        {"department", newRecordIn<TFrm_Clt_DepartmentEdit1>(), "Edit3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        const std::unique_ptr<MasterRecordWindow> w = c.open();
        test::ShowLoaded(*w);
        QApplication::setActiveWindow(w.get());
        auto* remark = test::Part<QWidget>(*w, c.remark);
        for (Qt::KeyboardModifiers modifiers : {Qt::NoModifier, Qt::ShiftModifier}) {
            remark->setFocus();
            ASSERT_TRUE(remark->hasFocus());
            QTest::keyClicks(remark, "ab");
            QTest::keyClick(remark, modifiers == Qt::NoModifier ? Qt::Key_Tab : Qt::Key_Backtab,
                            modifiers);
            EXPECT_FALSE(remark->hasFocus());
            EXPECT_NE(QApplication::focusWidget(), nullptr);
        }
        EXPECT_EQ(w->ShownValues().value("remark").toString(), QStringLiteral("abab"));
    }
}

} // namespace

namespace {

// Tab walks every record window round, on each of its pages: from its first box through the
// boxes, a page strip with pages to turn (under the header's boxes), the page's controls (the
// staff's rights one stop) and the buttons, and from the last button back to the first box,
// never into a control that does not show (the hidden strip of a record without page captions).
// Every kind of record: partners, products, departments, staff and each dictionary's entry.
TEST_F(RecordPopupKeysTest, TabWalksEveryRecordWindowRoundToItsFirstBox) {
    struct Window {
        QString caption;
        const RecordKind* kind;
        std::function<std::unique_ptr<MasterRecordWindow>()> open;
    };
    std::vector<Window> windows = {
        {"往来单位资料", &CompanyRecordKind(), newRecordIn<TFrm_AA_CompanyEdit1>()},
        {"产品资料", &GoodsRecordKind(), newRecordIn<TFrm_AA_GoodsEdit1>()},
        {"部门资料", &DepartmentRecordKind(), newRecordIn<TFrm_Clt_DepartmentEdit1>()},
        {"员工资料", &StaffRecordKind(), newRecordIn<TFrm_AA_StaffEdit1>()},
    };
    for (const DictionaryKindRow& row : DictionaryKinds())
        windows.push_back({row.KindCaption, &DictionaryRecordKind(row), [&row] {
                               return std::make_unique<TFrm_AA_BaseEdit1>(row, RecordOpen{});
                           }});
    for (const Window& c : windows) {
        SCOPED_TRACE(c.caption.toStdString());
        const std::unique_ptr<MasterRecordWindow> w = c.open();
        test::ShowLoaded(*w);
        QApplication::setActiveWindow(w.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        auto* pages = test::Part<QTabWidget>(*w, "PageControl1");
        for (int page = 0; page < pages->count(); ++page) {
            SCOPED_TRACE(pages->tabText(page).toStdString());
            pages->setCurrentIndex(page);
            QCoreApplication::processEvents();
            // The first box is the kind's first field that takes the keys.
            QWidget* first = nullptr;
            for (const RecordField& field : c.kind->fields) {
                auto* box = test::Part<QWidget>(*w, field.objectName.toUtf8().constData());
                if (box->isVisible() && box->isEnabled() && (box->focusPolicy() & Qt::TabFocus)) {
                    first = box;
                    break;
                }
            }
            ASSERT_NE(first, nullptr);
            const auto inFirst = [&](const QWidget* focus) {
                return focus && (focus == first || first->isAncestorOf(focus));
            };
            first->setFocus();
            ASSERT_TRUE(test::ProcessUntil([&] { return inFirst(QApplication::focusWidget()); }));
            QWidget* previous = nullptr;
            QStringList hidden;
            bool round = false;
            // The staff's rights take a Tab a cell: 42 rows of 8.
            for (int step = 0; step < 200 + 42 * 8 && !round; ++step) {
                previous = QApplication::focusWidget();
                ASSERT_NE(previous, nullptr);
                QTest::keyClick(previous, Qt::Key_Tab);
                QWidget* focus = QApplication::focusWidget();
                ASSERT_NE(focus, nullptr);
                if (!focus->isVisible())
                    hidden << QString::fromLatin1(focus->metaObject()->className()) + " " +
                                  focus->objectName();
                round = inFirst(focus);
            }
            EXPECT_TRUE(round) << "Tab never came back to " << qPrintable(first->objectName());
            EXPECT_EQ(hidden, QStringList()) << "controls that do not show took the keys";
            EXPECT_EQ(previous, test::Part<QWidget>(*w, "BitBtn3"))
                << "came back from " << qPrintable(previous->objectName());
        }
    }
}

} // namespace
