#include "app/ui/MessageBoxes.h"
#include "app/ui/NumberEdit.h"
#include "app/ui/WorkArea.h"
#include "data/Globals.h"
#include "data/Rights.h"
#include "data/SessionState.h"
#include "platform/db/Database.h"
#include "printing/BillPrinting.h"
#include "printing/PR_PrintCfgListModel.h"
#include "printing/PrintColumns.h"
#include "printing/PrintingWindows.h"
#include "printing/ReportDesignerCanvas.h"
#include "printing/ReportDesignerModel.h"
#include "printing/ReportDesignerWindow.h"
#include "printing/ReportFonts.h"
#include "printing/ReportFunctions.h"
#include "printing/ReportPreviewWindow.h"
#include "tests/printing/FiguresInBoxes.h"
#include "tests/printing/PrintStyleRows.h"
#include "tests/support/MenuArrowClear.h"
#include "tests/support/FileMode.h"
#include "tests/support/LocksHeld.h"
#include "tests/support/ModeWatch.h"
#include "tests/support/PaintedTexts.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/ShotFolder.h"
#include "tests/support/StoredOperator.h"
#include "tests/support/TextsAsTyped.h"
#include "tests/support/UiDriver.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QHeaderView>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QWindow>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace arap {
namespace {

/// The factory receivable template as style 900, loaded as the style's design run loads it.
class ReportDesignerTest : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        test::ProgramFolderTest::SetUp();
        // The designer's save tests the stored right of whoever runs it.
        EditSession().OperatorRole = QStringLiteral("管理员权限");
        test::StoreSessionOperator();
        BuildPrintColumnLists();
        db::Connection c(PoolDataDef);
        test::InsertPrintStyle({});
        // The factory folder holds the receivable default template.
        ASSERT_TRUE(QFile::exists(path("Print/ss_sale_s1.fr3")));
        BillPrintJob job;
        job.printcfgid = 900;
        job.design = true;
        loaded = PrepareBillPrint(c, job, {folder(), QStringLiteral("禾朗公司"), "管理员"});
        ASSERT_TRUE(loaded.refusal.isEmpty()) << loaded.refusal.toStdString();
    }

    /// Band and object index of the object `name`.
    static std::pair<int, int> find(const ReportTemplate& report, const QString& name) {
        for (int b = 0; b < report.bands.size(); ++b)
            for (int o = 0; o < report.bands.at(b).objects.size(); ++o)
                if (report.bands.at(b).objects.at(o).name == name)
                    return {b, o};
        return {-1, -1};
    }
    static int bandIndex(const ReportTemplate& report, ReportBandKind kind) {
        for (int b = 0; b < report.bands.size(); ++b)
            if (report.bands.at(b).kind == kind)
                return b;
        return -1;
    }
    static const ReportObject* printed(const PreparedReport& prepared, const QString& text) {
        for (const PreparedPage& page : prepared.pages)
            for (const ReportObject& item : page.items)
                if (item.text == text)
                    return &item;
        return nullptr;
    }

    BillPrintOutcome loaded;
};

TEST_F(ReportDesignerTest, DraggedAndEditedMemoIsSavedOverTheTemplateAndPreviewed) {
    ASSERT_TRUE(loaded.data.set(0).rows.isEmpty());
    ASSERT_TRUE(loaded.data.set(0).fields.contains("单据编号"));
    ReportDesignerWindow window(nullptr, loaded);
    window.show();
    auto* canvas = test::Part<ReportDesignerCanvas>(window, "DesignerCanvas");
    const auto [band, object] = find(window.model().report(), "BillCode");
    ASSERT_GE(band, 0);
    const QRectF before = window.model().report().bands.at(band).objects.at(object).geometry;

    // A real drag: press on the memo, move with the button held, release.
    const QPoint grab = canvas->objectRect(band, object).center().toPoint();
    QTest::mousePress(canvas, Qt::LeftButton, {}, grab);
    QTest::mouseMove(canvas, grab + QPoint(20, 4));
    QTest::mouseMove(canvas, grab + QPoint(40, 8));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, grab + QPoint(40, 8));
    QTest::keyClick(canvas, Qt::Key_Right);
    const QRectF moved = before.translated(41, 8);
    ASSERT_EQ(window.model().selected()->geometry, moved);

    // The expression: a literal, then a print field inserted from the field list.
    auto* text = test::Part<QPlainTextEdit>(window, "ObjectText");
    text->setPlainText(QStringLiteral("票据号码："));
    text->moveCursor(QTextCursor::End);
    auto* fields = test::Part<QTreeWidget>(window, "FieldTree");
    const QList<QTreeWidgetItem*> hits =
        fields->findItems(QStringLiteral("单据编号"), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_FALSE(hits.isEmpty());
    Q_EMIT fields->itemDoubleClicked(hits.first(), 0);
    const QString expression = QStringLiteral("票据号码：[<frxDBDataset1.\"单据编号\">]");
    EXPECT_EQ(window.model().selected()->text, expression);

    // The preview prepares the edited template through the engine, over the empty data sets.
    const PreparedReport prepared = window.model().preview();
    const ReportObject* shown = printed(prepared, QStringLiteral("票据号码："));
    ASSERT_NE(shown, nullptr);
    const double left = loaded.report.page.leftMm * 96.0 / 25.4;
    EXPECT_DOUBLE_EQ(shown->geometry.x(), left + moved.x());
    int previewPages = -1;
    test::UiScript closePreview([&] {
        auto* preview = qobject_cast<ReportPreviewWindow*>(QApplication::activeModalWidget());
        if (!preview)
            return false;
        previewPages = preview->pageCount();
        preview->close();
        return true;
    });
    test::Part<QToolButton>(window, "PreviewButton")->click();
    EXPECT_EQ(previewPages, 1);

    test::Part<QToolButton>(window, "SaveButton")->click();
    EXPECT_TRUE(window.saved());
    EXPECT_FALSE(window.model().isModified());

    // Reopened: place and text kept, still our readable text, and no header was put in.
    const ReportTemplate reopened = LoadReportTemplate(loaded.templatePath);
    const auto [b2, o2] = find(reopened, "BillCode");
    ASSERT_GE(b2, 0);
    EXPECT_EQ(reopened.bands.at(b2).objects.at(o2).geometry, moved);
    EXPECT_EQ(reopened.bands.at(b2).objects.at(o2).text, expression);
    // Fonts this machine lacks are kept as the template names them.
    EXPECT_EQ(reopened.bands.at(b2).objects.at(o2).fontFamily, "SimSun");
    QFile file(loaded.templatePath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString stored = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(stored.startsWith("<?xml")) << stored.left(80).toStdString();
    EXPECT_TRUE(stored.contains("票据号码："));
    EXPECT_FALSE(stored.contains("禾朗公司"));
    EXPECT_FALSE(stored.contains("PrintHeader"));
}

TEST_F(ReportDesignerTest, TheStylesDesignRunOpensTheDesignerOnTheStoredTemplate) {
    EditSession().CompanyName = QStringLiteral("禾朗公司");
    QString shownTitle = QStringLiteral("unset");
    QString caption;
    int fields = 0;
    test::UiScript closeDesigner([&] {
        auto* designer = qobject_cast<ReportDesignerWindow*>(QApplication::activeModalWidget());
        if (!designer)
            return false;
        ReportTemplate report = designer->model().report();
        shownTitle = report.findObject("Title")->text;
        fields = int(designer->model().data().set(1).fields.size());
        caption = designer->windowTitle();
        designer->reject();
        return true;
    });
    BillPrintJob job;
    job.printcfgid = 900;
    job.design = true;
    EXPECT_FALSE(PrintBill(nullptr, job));
    EXPECT_TRUE(closeDesigner.finished());
    EditSession().CompanyName.clear();
    EXPECT_EQ(caption, "报表设计 - 标准");
    // The title memo keeps the template's own (empty) text: no header in design.
    EXPECT_EQ(shownTitle, "");
    EXPECT_GT(fields, 0);
    EXPECT_EQ(db::Connection(PoolDataDef).scalar("select count(*) from xt_log").toInt(), 0);
}

TEST_F(ReportDesignerTest, ClosingWithChangesAsksFirst) {
    const QByteArray original = [&] {
        QFile f(loaded.templatePath);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    const auto readBack = [&] {
        QFile f(loaded.templatePath);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    };
    struct Case {
        test::MessageBoxAnswerer::Answer answer;
        bool closes;
        bool written;
    };
    for (const Case& c : {Case{test::MessageBoxAnswerer::Cancel, false, false},
                          Case{test::MessageBoxAnswerer::No, true, false},
                          Case{test::MessageBoxAnswerer::Yes, true, true}}) {
        test::MessageBoxAnswerer boxes(c.answer);
        ReportDesignerWindow window(nullptr, loaded);
        window.show();
        window.model().select(0, 0);
        window.model().moveSelected(5, 0);
        window.reject();
        ASSERT_EQ(boxes.texts.size(), 1);
        EXPECT_EQ(boxes.texts.first(), "报表模板已修改，是否保存？");
        EXPECT_EQ(window.isVisible(), !c.closes) << int(c.answer);
        EXPECT_EQ(readBack() != original, c.written) << int(c.answer);
        EXPECT_EQ(window.saved(), c.written);
    }
}

// An administrator in another program may take the right to edit styles away while the designer
// is open: its save (the button, and the one the closing question offers) tests the right as
// stored then and, without it, writes nothing and keeps the changes.
TEST_F(ReportDesignerTest, TheSaveTestsTheRightAsStoredThen) {
    const QByteArray original = test::ReadTestFile(loaded.templatePath);
    for (const bool removed : {true, false}) {
        SCOPED_TRACE(removed ? "right removed" : "right kept");
        SessionState& s = EditSession();
        s.OperatorId = 20;
        s.OperatorName = QStringLiteral("张三");
        s.OperatorRole = QStringLiteral("其他权限");
        s.OperatorRights = PrintStyleEditRight;
        test::StoreSessionOperator();
        ReportDesignerWindow window(nullptr, loaded);
        window.show();
        window.model().select(0, 0);
        window.model().moveSelected(5, 0);
        if (removed)
            db::Connection(PoolDataDef)
                .execute("delete from xt_authoritydetail where staffid=20 and tablecode=?",
                         {PrintStyleEditRight});
        test::MessageBoxAnswerer boxes(test::MessageBoxAnswerer::Yes);
        test::Part<QToolButton>(window, "SaveButton")->click();
        const QString refusal = RightRefusalText(PrintStyleModule, RightOperation::Edit);
        EXPECT_EQ(window.saved(), !removed);
        EXPECT_EQ(window.model().isModified(), removed);
        EXPECT_EQ(test::ReadTestFile(loaded.templatePath) == original, removed);
        EXPECT_EQ(boxes.texts, removed ? QStringList{refusal} : QStringList{});
        if (removed) {
            // Asked on closing, the save is refused the same way and the window stays open.
            window.reject();
            EXPECT_EQ(
                boxes.texts,
                QStringList({refusal, QStringLiteral("报表模板已修改，是否保存？"), refusal}));
            EXPECT_TRUE(window.isVisible());
            EXPECT_EQ(test::ReadTestFile(loaded.templatePath), original);
        }
    }
}

TEST_F(ReportDesignerTest, SaveFailureIsShownAndKeepsTheChanges) {
    test::MessageBoxAnswerer boxes;
    BillPrintOutcome gone = loaded;
    gone.templatePath = path("Print/no-such-folder/ss_sale_s1.fr3");
    ReportDesignerWindow window(nullptr, gone);
    window.model().select(0, 0);
    window.model().moveSelected(5, 0);
    EXPECT_FALSE(window.saveTemplate());
    EXPECT_FALSE(window.saved());
    EXPECT_TRUE(window.model().isModified());
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_TRUE(boxes.texts.first().startsWith("保存失败！\n"));
    EXPECT_TRUE(test::ReadTestErrorLog().contains("ReportDesigner_10001"));
}

// A band clicked shows whether it grows with its texts (the factory's lines do); the box
// unticked keeps it at its height, and a save keeps that.
TEST_F(ReportDesignerTest, TheBandsPropertiesShowAndSetItsGrowing) {
    ReportDesignerWindow window(nullptr, loaded);
    window.show();
    auto* canvas = test::Part<ReportDesignerCanvas>(window, "DesignerCanvas");
    const int detail = bandIndex(window.model().report(), ReportBandKind::DetailData);
    // In the band, left of its cells.
    QTest::mouseClick(canvas, Qt::LeftButton, {},
                      (canvas->bandRect(detail).topLeft() + QPointF(4, 4)).toPoint());
    ASSERT_EQ(window.model().selectedBand(), detail);
    auto* grows = test::Part<QCheckBox>(window, "BandStretch");
    EXPECT_TRUE(grows->isChecked());
    QTest::mouseClick(grows, Qt::LeftButton, {}, QPoint(6, grows->height() / 2));
    EXPECT_FALSE(window.model().report().bands.at(detail).stretch);
    window.model().save();
    EXPECT_FALSE(LoadReportTemplate(loaded.templatePath).bands.at(detail).stretch);
}

TEST_F(ReportDesignerTest, ObjectsArePlacedByClickAndThePageIsSetUp) {
    ReportDesignerWindow window(nullptr, loaded);
    window.show();
    auto* canvas = test::Part<ReportDesignerCanvas>(window, "DesignerCanvas");
    const int footer = bandIndex(window.model().report(), ReportBandKind::PageFooter);
    test::Part<QToolButton>(window, "PlaceRectangleButton")->click();
    auto* hint = test::Part<QLabel>(window, "DesignerHint");
    EXPECT_EQ(hint->text(), QStringLiteral("在报表区中单击放置矩形"));
    const QPoint at = (canvas->bandRect(footer).topLeft() + QPointF(300, 3)).toPoint();
    QTest::mouseClick(canvas, Qt::LeftButton, {}, at);
    ASSERT_NE(window.model().selected(), nullptr);
    EXPECT_EQ(hint->text(), QString()) << "the hint ends with the placing";
    EXPECT_EQ(window.model().selected()->kind, ReportObjectKind::Rectangle);
    // Placed where clicked, as far as the band holds it.
    const QPointF inBand = QPointF(at) - canvas->bandRect(footer).topLeft();
    const QRectF placed = window.model().selected()->geometry;
    const double bandHeight = window.model().report().bands.at(footer).height;
    EXPECT_EQ(placed.topLeft(), QPointF(std::round(inBand.x()),
                                        std::max(0.0, std::min(std::round(inBand.y()),
                                                               bandHeight - placed.height()))));
    // The tool is used up: the next click selects instead of placing.
    const int objects = int(window.model().report().bands.at(footer).objects.size());
    QTest::mouseClick(canvas, Qt::LeftButton, {}, at + QPoint(200, 0));
    EXPECT_EQ(window.model().report().bands.at(footer).objects.size(), objects);

    const int widthBefore = canvas->width();
    test::UiScript pageSetup([] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog->objectName() != "PageSetupDialog")
            return false;
        test::Part<QComboBox>(dialog, "PaperBox")->setCurrentIndex(2);
        test::Part<QComboBox>(dialog, "OrientationBox")->setCurrentIndex(1);
        test::Part<QDoubleSpinBox>(dialog, "LeftMargin")->setValue(5);
        dialog->accept();
        return true;
    });
    test::Part<QToolButton>(window, "PageSetupButton")->click();
    const ReportPageSetup& page = window.model().report().page;
    EXPECT_EQ(page.widthMm, 176);
    EXPECT_EQ(page.heightMm, 250);
    EXPECT_TRUE(page.landscape);
    EXPECT_EQ(page.leftMm, 5);
    EXPECT_GT(canvas->width(), widthBefore);
}

// The wheel turned over any drop-down of the designer (the object's font and alignments, the page
// setup's paper and orientation), focused or not, changes no choice: the template stays as
// loaded and closing asks nothing.
TEST_F(ReportDesignerTest, TheWheelOverADropDownChangesNothing) {
    test::MessageBoxAnswerer boxes(test::MessageBoxAnswerer::Cancel);
    ReportDesignerWindow window(nullptr, loaded);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const auto [band, object] = find(window.model().report(), QStringLiteral("BillCode"));
    ASSERT_GE(band, 0);
    auto* canvas = test::Part<ReportDesignerCanvas>(window, "DesignerCanvas");
    QTest::mouseClick(canvas, Qt::LeftButton, {},
                      canvas->objectRect(band, object).center().toPoint());
    ASSERT_NE(window.model().selected(), nullptr);
    const QString font = window.model().selected()->fontFamily;
    // Each list, turned first while another box has the keys and then with the keys itself.
    const auto turnEvery = [](QWidget& form, QWidget* elsewhere) {
        int turned = 0;
        for (QComboBox* list : form.findChildren<QComboBox*>()) {
            if (!list->isVisible() || !list->isEnabled())
                continue;
            SCOPED_TRACE(list->objectName().toStdString() + " " +
                         list->currentText().toStdString());
            const QString chosen = list->currentText();
            for (QWidget* focused : {elsewhere, static_cast<QWidget*>(list)}) {
                focused->setFocus();
                for (int notches : {1, -1, -2})
                    test::TurnWheel(list, notches);
                EXPECT_EQ(list->currentText(), chosen);
            }
            ++turned;
        }
        return turned;
    };
    EXPECT_EQ(turnEvery(window, canvas), 3);
    EXPECT_EQ(window.model().selected()->fontFamily, font);

    int pageLists = 0;
    test::UiScript pageSetup([&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog->objectName() != "PageSetupDialog" || !dialog->isVisible())
            return false;
        pageLists = turnEvery(*dialog, test::Part<QWidget>(dialog, "LeftMargin"));
        dialog->reject();
        return true;
    });
    test::Part<QToolButton>(window, "PageSetupButton")->click();
    EXPECT_EQ(pageLists, 2);

    EXPECT_FALSE(window.model().isModified());
    window.reject();
    EXPECT_EQ(boxes.texts, QStringList());
    EXPECT_FALSE(window.isVisible());
}

/// Object edits on the memo "BillCode" (0, 62, 300 × 20) and the page footer's line.
TEST_F(ReportDesignerTest, ObjectEditsKeepToTheBandAndTheSmallestSize) {
    struct Case {
        const char* what;
        const char* object;
        std::function<void(ReportDesignerModel&)> edit;
        QRectF expected;
    };
    const Case cases[] = {
        {"right arrow", "BillCode", [](auto& m) { m.moveSelected(1, 0); }, {1, 62, 300, 20}},
        {"left arrow at the edge",
         "BillCode",
         [](auto& m) { m.moveSelected(-1, 0); },
         {0, 62, 300, 20}},
        {"ctrl down", "BillCode", [](auto& m) { m.moveSelected(0, 10); }, {0, 72, 300, 20}},
        {"up past the top", "BillCode", [](auto& m) { m.moveSelected(0, -100); }, {0, 0, 300, 20}},
        {"shift right", "BillCode", [](auto& m) { m.resizeSelected(1, 0); }, {0, 62, 301, 20}},
        {"shrunk below the smallest",
         "BillCode",
         [](auto& m) { m.resizeSelected(-400, -400); },
         {0, 62, 4, 4}},
        {"dragged to a place",
         "BillCode",
         [](auto& m) {
             m.setSelectedGeometry({-7, 30, 120, 24});
         },
         {0, 30, 120, 24}},
        {"a line stays flat", "", [](auto& m) { m.resizeSelected(-10, -5); }, {0, 2, 708, 0}},
    };
    for (const Case& c : cases) {
        ReportDesignerModel model(loaded.report, loaded.templatePath, loaded.data);
        auto [band, object] = find(model.report(), QString::fromUtf8(c.object));
        if (*c.object == 0) {
            band = bandIndex(model.report(), ReportBandKind::PageFooter);
            object = 0;
        }
        model.select(band, object);
        ASSERT_NE(model.selected(), nullptr) << c.what;
        const QRectF before = model.selected()->geometry;
        c.edit(model);
        EXPECT_EQ(model.selected()->geometry, c.expected) << c.what;
        // A step that cannot move the object leaves nothing to save.
        EXPECT_EQ(model.isModified(), c.expected != before) << c.what;
    }
}

// An object dragged below its band's bottom or past the page's right edge stays inside its band,
// where the designer shows it under the band's strip; on paper the next band follows the band
// directly, so an object left below it would print over that band, elsewhere than shown.
TEST_F(ReportDesignerTest, AnObjectAtItsBandsBottomPrintsWhereTheDesignerShowsIt) {
    ReportDesignerWindow window(nullptr, loaded);
    window.show();
    ReportDesignerModel& model = window.model();
    auto* canvas = test::Part<ReportDesignerCanvas>(window, "DesignerCanvas");
    const auto [band, object] = find(model.report(), QStringLiteral("BillCode"));
    model.select(band, object);
    const ReportBand& shown = model.report().bands.at(band);
    // Another object of the band, unmoved, tells where the band prints.
    int other = 0;
    while (other == object)
        ++other;
    ASSERT_LT(other, shown.objects.size());
    model.setSelectedGeometry(model.selected()->geometry.translated(2000, 1000));
    const QRectF moved = model.selected()->geometry;
    EXPECT_EQ(moved.bottom(), shown.height);
    EXPECT_NEAR(moved.right(), model.contentWidth(), 1e-9);
    EXPECT_TRUE(canvas->bandRect(band).contains(canvas->objectRect(band, object)));

    const PreparedReport printed = model.preview();
    ASSERT_FALSE(printed.pages.isEmpty());
    const auto item = [&](const QString& name) {
        for (const ReportObject& i : printed.pages.front().items)
            if (i.name == name)
                return i.geometry;
        return QRectF();
    };
    const QRectF otherPrinted = item(shown.objects.at(other).name);
    ASSERT_FALSE(otherPrinted.isNull());
    const QPointF bandTop = otherPrinted.topLeft() - shown.objects.at(other).geometry.topLeft();
    EXPECT_EQ(item(QStringLiteral("BillCode")), moved.translated(bandTop));

    // A band made lower takes its objects up with its bottom.
    model.setBandHeight(band, shown.height - 10);
    EXPECT_EQ(model.selected()->geometry.bottom(), model.report().bands.at(band).height);
}

// A resize past the band's bottom or the page's right edge stops there, by the keys (Shift,
// Ctrl+Shift for steps of ten) and by the corner handle alike, and the object's top left corner
// stays where it was: a memo grown over its band's bottom would otherwise climb over the memos
// above it. A move past an edge keeps the object's size. The factory memos: 备注 (380, 52,
// 338 × 40) in the summary band 96 high, 合计金额 (0, 0, 718 × 24) as wide as the page, 开单人
// (0, 6, 240 × 20) in the page footer 28 high.
TEST_F(ReportDesignerTest, AResizeStopsAtTheBandsEdgeAndKeepsTheOppositeEdges) {
    using Edit = std::function<void(ReportDesignerCanvas*, QRectF shown)>;
    const auto keys = [](Qt::Key key, Qt::KeyboardModifiers modifiers, int times) -> Edit {
        return [=](ReportDesignerCanvas* canvas, QRectF) {
            for (int i = 0; i < times; ++i)
                QTest::keyClick(canvas, key, modifiers);
        };
    };
    // A drag of the handle at the object's bottom right corner by `by`, in steps.
    const auto handle = [](QPoint by) -> Edit {
        return [=](ReportDesignerCanvas* canvas, QRectF shown) {
            const QPoint grab = shown.bottomRight().toPoint();
            QTest::mousePress(canvas, Qt::LeftButton, {}, grab);
            QTest::mouseMove(canvas, grab + by / 2);
            QTest::mouseMove(canvas, grab + by);
            QTest::mouseRelease(canvas, Qt::LeftButton, {}, grab + by);
        };
    };
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier,
                                tens = Qt::ShiftModifier | Qt::ControlModifier;
    const double page = 190 * 96 / 25.4; // the content width of A4 with margins of 10 mm
    const struct {
        const char* what;
        const char* object;
        Edit edit;
        QRectF expected;
    } cases[] = {
        {"Shift+Down past the bottom", "Remark", keys(Qt::Key_Down, shift, 10), {380, 52, 338, 44}},
        {"Ctrl+Shift+Down past the bottom",
         "Remark",
         keys(Qt::Key_Down, tens, 3),
         {380, 52, 338, 44}},
        {"Shift+Right at the page's edge",
         "Remark",
         keys(Qt::Key_Right, shift, 2),
         {380, 52, page - 380, 40}},
        {"Shift+Right on a memo as wide as the page",
         "TotalAmount",
         keys(Qt::Key_Right, shift, 1),
         {0, 0, page, 24}},
        {"the handle dragged below the band", "Operator", handle({0, 60}), {0, 6, 240, 22}},
        {"the handle dragged past the page", "Operator", handle({600, 0}), {0, 6, page, 20}},
        {"the handle dragged past both", "Remark", handle({200, 200}), {380, 52, page - 380, 44}},
        {"Ctrl+Down moves to the bottom",
         "Remark",
         keys(Qt::Key_Down, Qt::ControlModifier, 2),
         {380, 56, 338, 40}},
        {"Right moves to the page's edge",
         "Operator",
         keys(Qt::Key_Right, Qt::ControlModifier, 60),
         {page - 240, 6, 240, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ReportDesignerWindow window(nullptr, loaded);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        auto* canvas = test::Part<ReportDesignerCanvas>(window, "DesignerCanvas");
        const auto [band, object] = find(window.model().report(), QString::fromUtf8(c.object));
        ASSERT_GE(band, 0);
        // Pressed on, the object is selected; the keys go to the canvas.
        const QRectF shown = canvas->objectRect(band, object);
        QTest::mouseClick(canvas, Qt::LeftButton, {}, shown.center().toPoint());
        ASSERT_EQ(window.model().selected(),
                  &window.model().report().bands.at(band).objects.at(object));
        c.edit(canvas, canvas->objectRect(band, object));
        const QRectF g = window.model().selected()->geometry;
        EXPECT_NEAR(g.x(), c.expected.x(), 1e-9);
        EXPECT_NEAR(g.y(), c.expected.y(), 1e-9);
        EXPECT_NEAR(g.width(), c.expected.width(), 1e-9);
        EXPECT_NEAR(g.height(), c.expected.height(), 1e-9);
    }
}

// A font size outside 1–200 typed into the box is refused with a message and leaves the memo's
// size as it was: never the last fitting prefix ("99" of "999") nor the size before.
TEST_F(ReportDesignerTest, AFontSizeOutOfRangeIsRefusedAndChangesNothing) {
    test::MessageBoxAnswerer boxes;
    ReportDesignerWindow window(nullptr, loaded);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const auto [band, object] = find(window.model().report(), QStringLiteral("BillCode"));
    window.model().select(band, object);
    Q_EMIT test::Part<ReportDesignerCanvas>(window, "DesignerCanvas")->selectionChanged();
    const double size = window.model().selected()->fontSize;
    auto* box = test::Part<NumberEdit>(window, "FontSize");
    const struct {
        const char* typed;
        Qt::Key ending; // Enter, or Tab to the next box
        bool refused;
    } cases[] = {{"999", Qt::Key_Return, true},
                 {"0", Qt::Key_Tab, true},
                 {"201", Qt::Key_Tab, true},
                 {"16", Qt::Key_Return, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        box->setFocus();
        ASSERT_TRUE(test::ProcessUntil([&] { return box->hasFocus(); }));
        box->selectAll();
        const qsizetype said = boxes.texts.size();
        QTest::keyClicks(box, QString::fromLatin1(c.typed));
        QTest::keyClick(QApplication::focusWidget(), c.ending);
        if (c.refused) {
            ASSERT_TRUE(test::ProcessUntil([&] { return boxes.texts.size() == said + 1; }));
            EXPECT_EQ(boxes.texts.back(),
                      QStringLiteral("字号“%1”超出允许的数值范围！").arg(c.typed));
            EXPECT_EQ(window.model().selected()->fontSize, size);
            EXPECT_EQ(box->value(), size);
            EXPECT_EQ(box->text(), QString::number(size));
        } else {
            EXPECT_EQ(window.model().selected()->fontSize, 16);
            EXPECT_EQ(boxes.texts.size(), said);
        }
    }
}

TEST_F(ReportDesignerTest, ObjectsAreAddedNamedRenamedAndRemoved) {
    ReportDesignerModel model(loaded.report, loaded.templatePath, loaded.data);
    const int title = bandIndex(model.report(), ReportBandKind::ReportTitle);
    const int first = model.addObject(title, ReportObjectKind::Memo, {10.4, 5.6});
    EXPECT_EQ(model.selected()->name, "Memo1");
    EXPECT_EQ(model.selected()->geometry, QRectF(10, 6, 100, 20));
    model.addObject(title, ReportObjectKind::Memo, {0, 0});
    EXPECT_EQ(model.selected()->name, "Memo2");
    EXPECT_EQ(model.objectAt(title, {5, 5}), model.selectedObject());

    ReportObject renamed = *model.selected();
    renamed.name = QStringLiteral("billdate");
    EXPECT_EQ(model.updateSelected(renamed), "对象名称“billdate”已存在！");
    EXPECT_EQ(model.selected()->name, "Memo2");
    renamed.name = QStringLiteral("Stamp");
    EXPECT_TRUE(model.updateSelected(renamed).isEmpty());
    EXPECT_GE(find(model.report(), "Stamp").first, 0);

    model.select(title, first);
    EXPECT_TRUE(model.removeSelected());
    EXPECT_EQ(find(model.report(), "Memo1").first, -1);
    EXPECT_EQ(model.selectedBand(), title);
    EXPECT_FALSE(model.removeSelected());
}

// The style's name in the title and a band's name in the question before its removal show as
// typed, markup and "[*]" alike, and the picture the band's name holds is never read: it is the
// data file, whose locks the program keeps.
TEST_F(ReportDesignerTest, NamesOfTheStyleAndItsTemplateShowAsTyped) {
    db::Connection program(PoolDataDef);
    const QString picture = QStringLiteral("<img src=\"%1\">").arg(program.filePath());
    loaded.style.stylename = QStringLiteral("<b>样式</b>[*]") + picture;
    const int summary = bandIndex(loaded.report, ReportBandKind::ReportSummary);
    const QString band = picture + QStringLiteral("<font size=\"7\">合计</font>");
    loaded.report.bands[summary].name = band;
    ReportDesignerWindow window(nullptr, loaded);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.windowHandle()->title(),
              QStringLiteral("报表设计 - ") + loaded.style.stylename);
    EXPECT_EQ(test::LabelsNotShowingAsTyped(window, {band, loaded.style.stylename}), QStringList());

    window.model().select(summary);
    const MessageHandler answerer = SetMessageHandler({});
    QString asked;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        asked = test::MessageShown(*box);
        box->button(QMessageBox::No)->click();
    });
    test::Part<QToolButton>(window, "RemoveBandButton")->click();
    SetMessageHandler(answerer);
    EXPECT_TRUE(test::PaintedAsTyped(asked, QStringLiteral("确定删除报表区“%1”").arg(band)))
        << asked.toStdString();
    EXPECT_EQ(window.model().report().bands.size(), loaded.report.bands.size());
    EXPECT_EQ(test::LostLocks(program), "");
}

TEST_F(ReportDesignerTest, BandsAreAddedInPrintOrderRemovedAndHidden) {
    struct Case {
        const char* what;
        std::function<void(ReportDesignerModel&)> edit;
        QStringList bands;
    };
    const QStringList factory = {"ReportTitle", "PageHeader", "DetailData", "ReportSummary",
                                 "PageFooter"};
    const Case cases[] = {
        {"master band goes before the lines",
         [](auto& m) { EXPECT_EQ(m.addBand(ReportBandKind::MasterData), 2); },
         {"ReportTitle", "PageHeader", "MasterData", "DetailData", "ReportSummary", "PageFooter"}},
        {"a second title is refused",
         [](auto& m) { EXPECT_EQ(m.addBand(ReportBandKind::ReportTitle), -1); }, factory},
        {"page header removed with its objects",
         [](auto& m) { EXPECT_TRUE(m.removeBand(1)); },
         {"ReportTitle", "DetailData", "ReportSummary", "PageFooter"}},
        {"removed band added back in its place",
         [](auto& m) {
             m.removeBand(4);
             EXPECT_EQ(m.addBand(ReportBandKind::PageFooter), 4);
         },
         factory},
    };
    for (const Case& c : cases) {
        ReportDesignerModel model(loaded.report, loaded.templatePath, loaded.data);
        c.edit(model);
        QStringList kinds;
        for (const ReportBand& band : model.report().bands)
            kinds << ReportBandKindName(band.kind);
        EXPECT_EQ(kinds, c.bands) << c.what;
    }

    // A hidden band stays in the file but prints nothing; its height is kept as set.
    ReportDesignerModel model(loaded.report, loaded.templatePath, loaded.data);
    const int summary = bandIndex(model.report(), ReportBandKind::ReportSummary);
    ASSERT_NE(printed(model.preview(), "合计金额："), nullptr);
    model.setBandVisible(summary, false);
    model.setBandHeight(summary, 120);
    EXPECT_EQ(printed(model.preview(), "合计金额："), nullptr);
    // The factory's lines grow with their texts; a designer may keep them at their height.
    const int detail = bandIndex(model.report(), ReportBandKind::DetailData);
    EXPECT_TRUE(model.report().bands.at(detail).stretch);
    model.setBandStretch(detail, false);
    {
        const test::CommonUmask umask022;
        QFile::remove(loaded.templatePath); // written anew, not over the factory's copy
        test::ModeWatch watch({QFileInfo(loaded.templatePath).absolutePath()});
        model.save();
        EXPECT_EQ(watch.faults(), QStringList());
    }
    EXPECT_EQ(test::FileMode(loaded.templatePath), 0600);
    const ReportTemplate reopened = LoadReportTemplate(loaded.templatePath);
    EXPECT_FALSE(reopened.bands.at(summary).visible);
    EXPECT_FALSE(reopened.bands.at(detail).stretch);
    EXPECT_EQ(reopened.bands.at(summary).height, 120);
    EXPECT_EQ(reopened.bands.at(summary).objects.size(),
              loaded.report.bands.at(summary).objects.size());
}

// The preview prints a figure as the bill's print does: whole inside its box, however far it
// runs past it in its own face.
TEST_F(ReportDesignerTest, ThePreviewShowsEveryFigureWholeInItsBox) {
    db::Connection c(PoolDataDef);
    test::InsertBillsOfLargeFigures(c);
    BillPrintJob job;
    job.billKey = test::kLargeFiguresSale + 1;
    job.printcfgid = 900;
    job.design = true;
    const BillPrintOutcome bill = PrepareBillPrint(c, job, {folder(), "禾朗公司", "管理员"});
    ASSERT_TRUE(bill.refusal.isEmpty()) << bill.refusal.toStdString();
    const ReportDesignerModel model(bill.report, bill.templatePath, bill.data);
    QTemporaryDir dir;
    test::ExpectFiguresWholeInTheirBoxes(model.preview(), dir.filePath("preview.pdf"));
}

TEST_F(ReportDesignerTest, FieldsAndFunctionsAreInsertedAsTheEngineReadsThem) {
    EXPECT_EQ(ReportFieldToken("frxDBDataset2", "金额"), "[<frxDBDataset2.\"金额\">]");
    QStringList tokens;
    for (const ReportFunctionDeclaration& function : ReportFunctionDeclarations())
        tokens << ReportFunctionToken(function);
    EXPECT_EQ(tokens,
              QStringList({"[AmtToCN()]", "[NumToCN()]", "[AmtToNum()]", "[DefineDataSort()]"}));

    // An inserted field prints through the engine.
    ReportDesignerModel model(loaded.report, loaded.templatePath, loaded.data);
    const int title = bandIndex(model.report(), ReportBandKind::ReportTitle);
    model.addObject(title, ReportObjectKind::Memo, {0, 0});
    ReportObject memo = *model.selected();
    memo.text = QStringLiteral("金额") + ReportFieldToken("frxDBDataset1", "总金额") +
                QStringLiteral("[AmtToCN(12.5)]");
    model.updateSelected(memo);
    EXPECT_NE(printed(model.preview(), "金额壹拾贰元伍角"), nullptr);
}

/// A picture of the designer on the receivable template, for looking at (not run by ctest).
// The font box lists the families of the print table, which the page draws them with; a pick
// or a typed name goes into the memo, and a stored name outside the list stays as it is.
TEST_F(ReportDesignerTest, TheFontBoxOffersThePrintTableFamilies) {
    ReportDesignerWindow window(nullptr, loaded);
    window.show();
    const auto [band, object] = find(window.model().report(), "BillCode");
    auto* canvas = test::Part<ReportDesignerCanvas>(window, "DesignerCanvas");
    QTest::mouseClick(canvas, Qt::LeftButton, {},
                      canvas->objectRect(band, object).center().toPoint());
    auto* box = test::Part<QComboBox>(window, "FontFamily");
    QStringList listed;
    for (int i = 0; i < box->count(); ++i)
        listed << box->itemText(i);
    EXPECT_EQ(listed, ReportFontFamilies());
    EXPECT_EQ(box->currentText(), "SimSun");
    const auto family = [&] {
        return window.model().report().bands.at(band).objects.at(object).fontFamily;
    };
    box->setCurrentIndex(int(ReportFontFamilies().indexOf("黑体")));
    EXPECT_EQ(family(), "黑体");
    box->setEditText("Courier New");
    Q_EMIT box->lineEdit()->editingFinished();
    EXPECT_EQ(family(), "Courier New");
}

// The designer at the size it takes on the screen it opens on (1280 x 820 on the test platform's
// desktop). With ARAP_DEMO_HOLD=SECONDS it stays that long after the picture, for a picture of
// the whole screen, as on a display of 835 x 500 with a window manager:
//   xvfb-run -s "-screen 0 835x500x24" tests/support/with-window-manager printing_tests
//     --gtest_also_run_disabled_tests --gtest_filter='ReportDesignerTest.*ShotDemo'
TEST_F(ReportDesignerTest, DISABLED_ShotDemo) {
    ReportDesignerWindow window(nullptr, loaded);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const auto [band, object] = find(window.model().report(), "BillCode");
    auto* canvas = test::Part<ReportDesignerCanvas>(window, "DesignerCanvas");
    const QPoint grab = canvas->objectRect(band, object).center().toPoint();
    QTest::mouseClick(canvas, Qt::LeftButton, {}, grab);
    auto* fields = test::Part<QTreeWidget>(window, "FieldTree");
    fields->setCurrentItem(
        fields->findItems(QStringLiteral("单据编号"), Qt::MatchExactly | Qt::MatchRecursive)
            .value(0));
    test::ProcessUntil([] { return false; }, 200);
    const QString shot = qEnvironmentVariable(
        "ARAP_SHOT", test::ShotFolder(QStringLiteral("printing")) + "/report-designer.png");
    EXPECT_TRUE(window.grab().save(shot));
    test::ProcessUntil([] { return false; }, qEnvironmentVariableIntValue("ARAP_DEMO_HOLD") * 1000);
}

// On a 1366×768 screen the designer opens 1280 wide: its view holds the page's whole width, so
// each object's corner handle can be brought into sight by the page's own scrolling down alone,
// and a drag from it resizes the object rather than moving it (合计金额 is as wide as the page).
TEST_F(ReportDesignerTest, OnA1366By768ScreenEveryHandleLiesInTheView) {
    ReportDesignerWindow window(nullptr, loaded);
    window.resize(1280, 738);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    ReportDesignerModel& model = window.model();
    auto* canvas = test::Part<ReportDesignerCanvas>(window, "DesignerCanvas");
    auto* page = test::Part<QScrollArea>(window, "DesignerPage");
    EXPECT_EQ(page->horizontalScrollBar()->maximum(), 0) << "the page is wider than its view";
    // The band menu's arrow beside its caption, not over it.
    EXPECT_EQ(test::MenuArrowOverCaption(*test::Part<QToolButton>(window, "AddBandButton")),
              QString());
    for (int b = 0; b < model.report().bands.size(); ++b)
        for (int o = 0; o < model.report().bands.at(b).objects.size(); ++o) {
            SCOPED_TRACE(model.report().bands.at(b).objects.at(o).name.toStdString());
            const QPoint handle = canvas->objectRect(b, o).bottomRight().toPoint();
            page->ensureVisible(handle.x(), handle.y(), 8, 8);
            EXPECT_TRUE(page->viewport()
                            ->rect()
                            .adjusted(3, 3, -3, -3)
                            .contains(canvas->mapTo(page->viewport(), handle)));
        }
    const auto [band, object] = find(model.report(), "TotalAmount");
    ASSERT_GE(band, 0);
    const QRectF before = model.report().bands.at(band).objects.at(object).geometry;
    QRectF shown = canvas->objectRect(band, object);
    QTest::mouseClick(canvas, Qt::LeftButton, {}, shown.center().toPoint());
    ASSERT_EQ(model.selected(), &model.report().bands.at(band).objects.at(object));
    const QPoint grab = shown.bottomRight().toPoint();
    page->ensureVisible(grab.x(), grab.y(), 8, 8);
    QTest::mousePress(canvas, Qt::LeftButton, {}, grab);
    QTest::mouseMove(canvas, grab + QPoint(-20, 0));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, grab + QPoint(-20, 0));
    EXPECT_EQ(model.selected()->geometry, before.adjusted(0, 0, -20, 0));
}

// "已保存" stands while nothing changed since the save: choosing another object keeps it, a
// move takes it away, the next save brings it back, and so does every later change take it.
TEST_F(ReportDesignerTest, TheHintSaysSavedOnlyWhileNothingChangedSinceTheSave) {
    ReportDesignerWindow window(nullptr, loaded);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* canvas = test::Part<ReportDesignerCanvas>(window, "DesignerCanvas");
    auto* hint = test::Part<QLabel>(window, "DesignerHint");
    const auto click = [&](const char* name) {
        const auto [band, object] = find(window.model().report(), QString::fromUtf8(name));
        QTest::mouseClick(canvas, Qt::LeftButton, {},
                          canvas->objectRect(band, object).center().toPoint());
    };
    click("BillCode");
    ASSERT_TRUE(window.saveTemplate());
    EXPECT_EQ(hint->text(), QStringLiteral("已保存"));
    click("Operator");
    EXPECT_EQ(hint->text(), QStringLiteral("已保存")) << "a choice changes nothing";
    QTest::keyClick(canvas, Qt::Key_Right);
    EXPECT_EQ(hint->text(), QString());
    ASSERT_TRUE(window.saveTemplate());
    EXPECT_EQ(hint->text(), QStringLiteral("已保存"));
    test::Part<QToolButton>(window, "DeleteObjectButton")->click();
    EXPECT_EQ(hint->text(), QString());
    EXPECT_TRUE(window.model().isModified());
}

// The field tree is how a field gets onto the page: in the room a small screen leaves (835 x 500,
// 1024 x 600, less at scale 2) it shows its caption and every name of the data sets, their
// fields and the function kinds whole, on one line inside its view, and the page's view, which
// keeps the most of the width, scrolls for what it cannot show. The properties are not squeezed.
TEST_F(ReportDesignerTest, TheFieldTreeShowsEveryNameWholeAtEverySize) {
    for (const QSize asked : {QSize(835, 500), QSize(1024, 600), QSize(1280, 738)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(asked.width()).arg(asked.height()).toStdString());
        ReportDesignerWindow window(nullptr, loaded);
        // As the window's set-up leaves it on a screen of that size.
        const QSize room = CappedToWorkArea(asked, window);
        window.setMinimumSize(window.minimumSize().boundedTo(room));
        window.resize(room);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
        auto* fields = test::Part<QTreeWidget>(window, "FieldTree");
        QWidget* view = fields->viewport();
        const auto shownWhole = [&](const QString& text, const test::PaintedTexts& painted,
                                    const QRectF& row, double right) {
            const QVector<test::PaintedTexts::Line> lines =
                painted.linesIn(QRectF(-4000, row.top(), 8000, row.height()));
            return lines.size() == 1 && lines.first().text == text &&
                   lines.first().box.left() >= -0.5 && lines.first().box.right() <= right + 0.5;
        };
        test::PaintedTexts caption;
        fields->header()->render(&caption);
        EXPECT_TRUE(shownWhole(fields->headerItem()->text(0), caption,
                               QRectF(fields->header()->rect()), view->width()));
        int names = 0;
        for (int top = 0; top < fields->topLevelItemCount(); ++top) {
            QTreeWidgetItem* branch = fields->topLevelItem(top);
            QList<QTreeWidgetItem*> items{branch};
            for (int row = 0; row < branch->childCount(); ++row)
                items << branch->child(row);
            for (QTreeWidgetItem* item : items) {
                fields->scrollToItem(item);
                test::PaintedTexts painted;
                view->render(&painted);
                EXPECT_TRUE(
                    shownWhole(item->text(0), painted, fields->visualItemRect(item), view->width()))
                    << item->text(0).toStdString() << " in a view " << view->width() << " wide";
                ++names;
            }
        }
        EXPECT_GE(names, 40);
        auto* page = test::Part<QScrollArea>(window, "DesignerPage");
        EXPECT_GT(page->width(), fields->width()) << "the page keeps the most of the width";
        if (page->widget()->width() > page->viewport()->width()) {
            EXPECT_GT(page->horizontalScrollBar()->maximum(), 0);
        }
        auto* properties = test::Part<QScrollArea>(window, "PropertyScroller");
        EXPECT_GE(properties->widget()->width(), properties->widget()->minimumSizeHint().width());
    }
}

// On a small screen the designer's dialog may scroll as a whole: a wheel turned over its
// properties, over a drop-down and over the text box among them, scrolls the properties (down
// to their end and past it) and never the dialog, so the commands above stay where they were.
TEST_F(ReportDesignerTest, OnASmallScreenTheWheelOverThePropertiesLeavesTheCommandsInView) {
    QScreen* small = test::SmallScreen();
    ASSERT_NE(small, nullptr);
    QWidget owner;
    owner.setGeometry(QRect(small->availableGeometry().topLeft(), QSize(300, 200)));
    owner.show();
    ReportDesignerWindow window(&owner, loaded);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    ASSERT_EQ(window.screen(), small);
    auto* canvas = test::Part<ReportDesignerCanvas>(window, "DesignerCanvas");
    const auto [band, object] = find(window.model().report(), "BillCode");
    QTest::mouseClick(canvas, Qt::LeftButton, {},
                      canvas->objectRect(band, object).center().toPoint());
    ASSERT_TRUE(test::Part<QComboBox>(window, "FontFamily")->isEnabled());
    auto* dialog = window.findChild<QScrollArea*>(QStringLiteral("DialogScroller"));
    const QPoint dialogAt = dialog ? QPoint(dialog->horizontalScrollBar()->value(),
                                            dialog->verticalScrollBar()->value())
                                   : QPoint();
    QStringList commands;
    for (QToolButton* button : window.findChildren<QToolButton*>())
        if (button->visibleRegion().boundingRect().size() == button->size())
            commands << button->objectName();
    ASSERT_TRUE(commands.contains("SaveButton") && commands.contains("PreviewButton"))
        << commands.join(", ").toStdString();
    auto* properties = test::Part<QScrollArea>(window, "PropertyScroller");
    QScrollBar* down = properties->verticalScrollBar();
    for (QWidget* under :
         {static_cast<QWidget*>(properties), test::Part<QWidget>(window, "FontFamily"),
          test::Part<QWidget>(window, "ObjectText"), static_cast<QWidget*>(properties)}) {
        SCOPED_TRACE(under->objectName().toStdString());
        const int before = down->value();
        test::TurnWheel(under, -3);
        QCoreApplication::processEvents();
        if (before < down->maximum()) {
            EXPECT_GT(down->value(), before) << "the properties did not scroll";
        }
        if (dialog) {
            EXPECT_EQ(dialog->horizontalScrollBar()->value(), dialogAt.x());
            EXPECT_EQ(dialog->verticalScrollBar()->value(), dialogAt.y());
        }
        for (const QString& name : commands) {
            auto* button = test::Part<QToolButton>(window, name.toLatin1().constData());
            EXPECT_EQ(button->visibleRegion().boundingRect().size(), button->size())
                << name.toStdString() << " went out of sight";
        }
    }
    // Past the end of the properties, also where the dialog scrolls up and down (on a screen
    // shorter still than this one).
    if (dialog) {
        window.setMinimumSize(0, 0);
        window.resize(window.width(), window.height() / 3);
        ASSERT_TRUE(test::ProcessUntil([&] { return dialog->verticalScrollBar()->maximum() > 0; }));
        dialog->verticalScrollBar()->setValue(0);
    }
    for (int turn = 0; turn < 10; ++turn)
        test::TurnWheel(properties, -5);
    QCoreApplication::processEvents();
    EXPECT_EQ(down->value(), down->maximum());
    if (dialog) {
        EXPECT_EQ(dialog->verticalScrollBar()->value(), 0);
    }
}

} // namespace
} // namespace arap
