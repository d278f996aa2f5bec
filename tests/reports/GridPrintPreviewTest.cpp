// 打印当前表格 opens the grid's print preview: on a small screen (835 x 500, 1024 x 600, the test
// platform's small panel, each at scale 1 and 2) it lies on the screen with every command of its
// tool bar in sight, none behind an extension, and each reached by Tab and run by Enter.
#include "app/ui/WorkArea.h"
#include "data/Globals.h"
#include "data/SessionState.h"
#include "data/Worker.h"
#include "platform/db/Database.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridModel.h"
#include "platform/sys/Clock.h"
#include "reports/PartnerReportKinds.h"
#include "reports/ReportFrame.h"
#include "tests/reports/PartnerFixture.h"
#include "tests/reports/ReportWindowDriver.h"
#include "tests/support/ControlsInSight.h"
#include "tests/support/PdfToText.h"
#include "tests/support/PrintDialogsInSight.h"
#include "tests/support/ShotFolder.h"
#include "tests/support/UiDriver.h"
#include "tests/support/WindowSweep.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPdfDocument>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

namespace arap {
namespace {

class GridPrintPreviewTest : public test::ReportDemoTest<test::PartnerFixture, 3, 30> {
protected:
    void SetUp() override {
        ReportDemoTest::SetUp();
        EditSession().CompanyName = QStringLiteral("某公司");
    }
    QString folder() const override { return test::ShotFolder(QStringLiteral("grid_preview")); }

    /// Opens the summary ledger's preview from the grid's menu on a middle row (the report on the
    /// small screen when `onSmallScreen`) and hands it to `check` while it is open; closes it after
    /// unless `check` did.
    void WithPreview(bool onSmallScreen, const std::function<void(QDialog&)>& check) {
        ReportFrame w(SummaryLedgerKind());
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        if (onSmallScreen) {
            QScreen* small = test::SmallScreen();
            ASSERT_NE(small, nullptr);
            w.setGeometry(QRect(small->availableGeometry().topLeft(), QSize(300, 200)));
        } else {
            w.resize(1100, 600);
        }
        w.show();
        test::WaitForRuns(w);
        if (onSmallScreen) {
            ASSERT_EQ(w.screen(), test::SmallScreen());
        }
        QTableView* view = w.grid()->view();
        ASSERT_GT(view->model()->rowCount(), 2);
        const QModelIndex middle = view->model()->index(view->model()->rowCount() / 2, 0);
        view->scrollTo(middle);
        test::RightClick(view->viewport(), view->visualRect(middle).center());
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr) << "the grid's menu";
        QAction* print = nullptr;
        for (QAction* item : menu->actions())
            if (item->text() == QStringLiteral("打印当前表格"))
                print = item;
        ASSERT_NE(print, nullptr) << menu->objectName().toStdString();
        bool busy = false, seen = false;
        const test::UiScript script([&] {
            auto* preview = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (busy || !preview || !preview->isVisible())
                return false;
            busy = true;
            seen = true;
            check(*preview);
            if (preview->isVisible())
                test::CloseModal(*preview);
            busy = false;
            return true;
        });
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(print).center());
        EXPECT_TRUE(test::ProcessUntil([&] { return script.finished(); }));
        EXPECT_TRUE(seen) << "no preview opened";
    }
};

/// The buttons of `preview` the operator gives commands by, each with its caption.
QList<QAbstractButton*> CommandButtons(QDialog& preview) {
    QList<QAbstractButton*> out;
    for (QAbstractButton* button : preview.findChildren<QAbstractButton*>())
        if (test::ShownPartOf(preview, button))
            out << button;
    return out;
}

QAbstractButton* ButtonNamed(QDialog& preview, const QString& caption) {
    for (QAbstractButton* button : CommandButtons(preview))
        if (button->text() == caption)
            return button;
    return nullptr;
}

/// Presses Tab until `button` has the keys, at most once round the window's stops.
bool TabTo(QAbstractButton* button) {
    for (int press = 0; press < 100 && QApplication::focusWidget() != button; ++press) {
        QWidget* keys = QApplication::focusWidget();
        if (!keys)
            return false;
        QTest::keyClick(keys, Qt::Key_Tab);
    }
    return QApplication::focusWidget() == button;
}

/// The modal window that Enter on `button`, which has the keys, opens, closed then: its class,
/// with " (a kind)" when it is a `kind`.
QString WhatEnterOpens(QAbstractButton* button, const char* kind) {
    QString opened;
    const QWidget* under = QApplication::activeModalWidget();
    const test::UiScript script([&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == under || !modal->isVisible())
            return false;
        opened = QString::fromLatin1(modal->metaObject()->className());
        if (modal->inherits(kind))
            opened += QStringLiteral(" (%1)").arg(QLatin1String(kind));
        test::CloseModal(*modal);
        return true;
    });
    QTest::keyClick(button, Qt::Key_Return);
    EXPECT_TRUE(test::ProcessUntil([&] { return QApplication::activeModalWidget() == under; }));
    test::ActivateAgain(*button);
    return opened;
}

/// Clicks `button` of `preview` and hands the modal window it opens to `answer`, which closes it.
void AnswerWhatOpens(QDialog& preview, QAbstractButton* button,
                     const std::function<void(QDialog&)>& answer) {
    ASSERT_NE(button, nullptr);
    bool answered = false;
    const test::UiScript script([&] {
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!modal || modal == &preview || !modal->isVisible())
            return false;
        answer(*modal);
        answered = true;
        return true;
    });
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    EXPECT_TRUE(test::ProcessUntil([&] { return answered; })) << "nothing opened";
}

/// Prints from `preview` with 打印 into the PDF file `pdf`, whatever printers the system has, and
/// waits for the preview to close.
void PrintIntoFile(QDialog& preview, const QString& pdf) {
    AnswerWhatOpens(preview, ButtonNamed(preview, QStringLiteral("打印")), [&](QDialog& print) {
        ASSERT_TRUE(qobject_cast<QPrintDialog*>(&print));
        auto* printers = test::Part<QComboBox>(print, "printers");
        const int file = printers->findText(QStringLiteral("Print to File (PDF)"));
        ASSERT_GE(file, 0);
        printers->setCurrentIndex(file);
        test::Part<QLineEdit>(print, "filename")->setText(pdf);
        print.accept();
    });
    EXPECT_TRUE(test::ProcessUntil([&] { return !preview.isVisible(); }));
}

} // namespace

// In the room the screen gives it (835 x 500 and 1024 x 600 given to the preview, and the small
// panel the report lies on): the preview inside the screen, every command of its tool bar shown
// whole, none behind the tool bar's extension, and each reached by Tab; Enter on 放大 and 缩小
// zooms, on 页面设置 and 打印 opens their dialogs, with the preview still open after them, and on
// 关闭 closes it.
TEST_F(GridPrintPreviewTest, EveryCommandIsInSightAndTakesTheKeysOnASmallScreen) {
    const struct {
        const char* what;
        QSize asked; // given to the preview; invalid: as it opens on the small screen
    } cases[] = {{"835x500", QSize(835, 500)},
                 {"1024x600", QSize(1024, 600)},
                 {"on the small screen", QSize()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WithPreview(!c.asked.isValid(), [&](QDialog& preview) {
            if (c.asked.isValid()) {
                // As on a screen of that size: the room it gives, from its top left corner.
                const QSize room = CappedToWorkArea(c.asked, preview);
                preview.resize(room);
                preview.move(test::ScreenAreaOf(preview).topLeft());
                EXPECT_TRUE(test::ProcessUntil([&] { return preview.size() == room; }));
            }
            QApplication::processEvents();
            SCOPED_TRACE(
                QStringLiteral("%1x%2").arg(preview.width()).arg(preview.height()).toStdString());
            EXPECT_TRUE(test::ScreenAreaOf(preview).contains(preview.frameGeometry()));
            for (QToolBar* bar : preview.findChildren<QToolBar*>())
                for (QAction* action : bar->actions()) {
                    if (action->isSeparator() || !action->isVisible())
                        continue;
                    const QWidget* shown = bar->widgetForAction(action);
                    EXPECT_TRUE(shown && shown->isVisible())
                        << action->text().toStdString() << " is behind the tool bar's extension";
                }
            EXPECT_EQ(test::ControlsOutOfSight(preview).join(", ").toStdString(), "");

            test::ActivateAgain(preview);
            QList<QWidget*> reached;
            QWidget* first = QApplication::focusWidget();
            ASSERT_NE(first, nullptr);
            for (int press = 0; press < 100; ++press) {
                QWidget* keys = QApplication::focusWidget();
                if (!keys || (press > 0 && keys == first))
                    break;
                reached << keys;
                QTest::keyClick(keys, Qt::Key_Tab);
            }
            for (QAbstractButton* button : CommandButtons(preview))
                EXPECT_TRUE(reached.contains(button))
                    << test::ControlName(button).toStdString() << " is out of Tab's reach";

            for (const char* caption : {"打印", "页面设置", "缩小", "放大", "关闭"})
                EXPECT_NE(ButtonNamed(preview, QString::fromUtf8(caption)), nullptr) << caption;
            auto* pages = preview.findChild<QPrintPreviewWidget*>();
            ASSERT_NE(pages, nullptr);
            for (const auto& [caption, larger] : {std::pair{"放大", true}, {"缩小", false}}) {
                QAbstractButton* zoom = ButtonNamed(preview, QString::fromUtf8(caption));
                if (!zoom)
                    continue;
                const qreal before = pages->zoomFactor();
                ASSERT_TRUE(TabTo(zoom)) << caption;
                QTest::keyClick(zoom, Qt::Key_Return);
                EXPECT_EQ(pages->zoomFactor() > before, larger) << caption;
                EXPECT_NE(pages->zoomFactor(), before) << caption;
            }
            const struct {
                const char* caption;
                const char* opens;
            } dialogs[] = {{"页面设置", "QPageSetupDialog"}, {"打印", "QPrintDialog"}};
            for (const auto& d : dialogs) {
                QAbstractButton* button = ButtonNamed(preview, QString::fromUtf8(d.caption));
                if (!button)
                    continue;
                ASSERT_TRUE(TabTo(button)) << d.caption;
                const QString opened = WhatEnterOpens(button, d.opens);
                EXPECT_TRUE(opened.endsWith(QStringLiteral(" (%1)").arg(QLatin1String(d.opens))))
                    << d.caption << " opened " << opened.toStdString();
                EXPECT_TRUE(preview.isVisible()) << "after " << d.caption;
            }
            if (QAbstractButton* close = ButtonNamed(preview, QStringLiteral("关闭"))) {
                ASSERT_TRUE(TabTo(close));
                QTest::keyClick(close, Qt::Key_Return);
                EXPECT_TRUE(test::ProcessUntil([&] { return !preview.isVisible(); }));
            }
        });
    }
}

// 页面设置 lays the pages out again as the operator set them up (portrait for the wide summary),
// and 打印 prints them as the preview shows them: into the file the print dialog names, with no
// failure shown, the preview closed.
TEST_F(GridPrintPreviewTest, ThePrintHasThePagesAsSetUpInThePreview) {
    const QString pdf = path("preview print.pdf");
    test::MessageBoxAnswerer answer;
    int shownPages = 0;
    WithPreview(false, [&](QDialog& preview) {
        auto* pages = preview.findChild<QPrintPreviewWidget*>();
        ASSERT_NE(pages, nullptr);
        ASSERT_EQ(pages->orientation(), QPageLayout::Landscape) << "a grid wider than the page";
        AnswerWhatOpens(preview, ButtonNamed(preview, QStringLiteral("页面设置")),
                        [](QDialog& setup) {
                            ASSERT_TRUE(qobject_cast<QPageSetupDialog*>(&setup));
                            test::Part<QRadioButton>(setup, "portrait")->click();
                            setup.accept();
                        });
        EXPECT_EQ(pages->orientation(), QPageLayout::Portrait);
        shownPages = pages->pageCount();
        EXPECT_TRUE(test::Part<QLabel>(preview, "ZoomText")
                        ->text()
                        .endsWith(QStringLiteral("共%1页").arg(shownPages)));
        PrintIntoFile(preview, pdf);
    });
    EXPECT_EQ(answer.texts, QStringList());
    QPdfDocument printed;
    ASSERT_EQ(printed.load(pdf), QPdfDocument::Error::None);
    EXPECT_EQ(printed.pageCount(), shownPages);
    ASSERT_GT(printed.pageCount(), 0);
    const QSizeF paper = printed.pagePointSize(0);
    EXPECT_LT(paper.width(), paper.height()) << "portrait";
    EXPECT_TRUE(printed.getAllText(0).text().contains(QStringLiteral("某公司应收应付汇总账")));
}

// At grid font 16 the summary's partner columns (往来单位, 类别, 业务员, 业务部门, frozen) are
// wider than half of the page: its print still begins every page with them, narrowed on paper, so
// that every page names the rows it prints, each partner's long name whole. The pages of a run of
// rows (one for each run of amount columns) name the same partners, and the runs every partner of
// the grid once.
TEST_F(GridPrintPreviewTest, AtGridFont16EveryPageOfTheSummaryNamesItsRows) {
    db::Connection(PoolDataDef)
        .execute("update aa_company set name=name||?",
                 {QStringLiteral("华东区第一批发市场五金建材日用百货综合经营部")});
    dm_->GridDataFontSize = 16;
    const QString pdf = path("summary at 16.pdf");
    QStringList names; // the partners the grid shows
    WithPreview(false, [&](QDialog& preview) {
        const auto* report = qobject_cast<ReportFrame*>(preview.parentWidget());
        ASSERT_NE(report, nullptr);
        const GridModel* m = report->grid()->model();
        const int name = m->columnOfField(QStringLiteral("name"));
        for (int d = 0; d < m->dataRowCount(); ++d)
            names << m->displayText(m->tableRowAtDataPosition(d), name);
        PrintIntoFile(preview, pdf);
    });
    dm_->GridDataFontSize = 9;
    ASSERT_GT(names.size(), 10);
    QString failure;
    const QStringList pages = test::PdfPagesInDrawingOrder(pdf, &failure);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    ASSERT_GT(pages.size(), 2);
    // Each page's partners, and the runs of pages that name the same ones.
    QVector<QStringList> runs;
    int pagesOfARun = 0;
    for (int page = 0; page < pages.size(); ++page) {
        SCOPED_TRACE(page + 1);
        const QString text = QString(pages[page]).remove(QRegularExpression(QStringLiteral("\\s")));
        QStringList named;
        for (const QString& partner : names)
            if (text.contains(partner))
                named << partner;
        EXPECT_FALSE(named.isEmpty()) << pages[page].toStdString();
        if (runs.isEmpty() || runs.last() != named) {
            if (runs.size() == 1)
                pagesOfARun = page;
            runs << named;
        }
    }
    if (runs.size() == 1)
        pagesOfARun = int(pages.size());
    ASSERT_GT(pagesOfARun, 1) << "the summary across pages";
    EXPECT_EQ(runs.size() * pagesOfARun, pages.size()) << "every run on as many pages";
    QStringList all;
    for (const QStringList& run : runs)
        all += run;
    std::sort(all.begin(), all.end());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(all, names);
}

// 页面设置 and 打印 open Qt's dialogs, as large as the program's face and texts make them, over the
// preview on a small screen (the test platform's small panel, 800 x 500 at scale 2, and a
// desktop's 835 x 500 and 1024 x 600 that frame them): each lies inside the screen with its buttons
// in sight as it opens, every control of it comes into sight and is reached by Tab; so with the
// print dialog's options shown and in the printer's properties it opens.
TEST_F(GridPrintPreviewTest, ItsPrintDialogsLieInsideTheScreenWithEveryButtonInSight) {
    const test::ProgramLook look;
    WithPreview(true, [&](QDialog& preview) {
        const struct {
            const char* caption;
            const char* opens;
        } cases[] = {{"页面设置", "QPageSetupDialog"}, {"打印", "QPrintDialog"}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.caption);
            QAbstractButton* button = ButtonNamed(preview, QString::fromUtf8(c.caption));
            ASSERT_NE(button, nullptr);
            const int opened = test::CheckWhatOpens(
                {QString::fromUtf8(c.caption), button}, [&](QWidget& window, const QString&) {
                    auto* dialog = qobject_cast<QDialog*>(&window);
                    ASSERT_TRUE(dialog && dialog->inherits(c.opens)) << test::WindowNameOf(&window);
                    const QStringList faults =
                        qobject_cast<QPrintDialog*>(dialog)
                            ? test::PrintDialogOutOfReach(*dialog)
                            : test::OutOfReachAs(*dialog, QStringLiteral("as it opens"));
                    EXPECT_EQ(faults.join(QStringLiteral("\n")).toStdString(), "");
                });
            EXPECT_EQ(opened, 1);
            EXPECT_TRUE(preview.isVisible());
        }
    });
}

/// Saves the screen with each of Qt's print dialogs that the preview opens over it, as
/// ItsPrintDialogs… works them, for looking at them: run with --gtest_also_run_disabled_tests on
/// a desktop's display (as the "@desktop" variants run) or at --scale-factor=2; the pictures are
/// written to the shot folder "grid_preview".
TEST_F(GridPrintPreviewTest, DISABLED_PrintDialogsDemo) {
    const test::ProgramLook look;
    const auto save = [&](QDialog& dialog, const QString& as) {
        test::LetItSettle(dialog);
        // Once the screen shows what it paints; the offscreen platform shows no screen: the
        // dialog alone then.
        EXPECT_TRUE(test::ShownOnScreen(dialog)) << as.toStdString();
        QScreen* screen = dialog.screen();
        const QPixmap shot = QGuiApplication::platformName() == QStringLiteral("offscreen")
                                 ? dialog.grab()
                                 : screen->grabWindow(0);
        shot.save(QStringLiteral("%1/%2 %3 %4x%5@%6x.png")
                      .arg(folder(), QString::fromLatin1(dialog.metaObject()->className()), as)
                      .arg(screen->geometry().width())
                      .arg(screen->geometry().height())
                      .arg(qRound(dialog.devicePixelRatioF())));
    };
    WithPreview(true, [&](QDialog& preview) {
        for (const char* caption : {"页面设置", "打印"})
            test::CheckWhatOpens(
                {QString::fromUtf8(caption), ButtonNamed(preview, QString::fromUtf8(caption))},
                [&](QWidget& window, const QString&) {
                    auto* dialog = qobject_cast<QDialog*>(&window);
                    ASSERT_NE(dialog, nullptr);
                    if (qobject_cast<QPrintDialog*>(dialog))
                        EXPECT_EQ(test::WorkPrintDialog(*dialog, save), QStringList());
                    else
                        save(*dialog, QStringLiteral("as it opens"));
                });
    });
}

/// Saves the preview at 835 x 500 and at 1024 x 600 (within the screen's room) for looking at
/// it: run with --gtest_also_run_disabled_tests (and --scale-factor=2); the pictures are written
/// to the shot folder "grid_preview".
TEST_F(GridPrintPreviewTest, DISABLED_PreviewDemo) {
    const QString scale = QString::number(qRound(qApp->devicePixelRatio()));
    for (const QSize asked : {QSize(835, 500), QSize(1024, 600)})
        WithPreview(false, [&](QDialog& preview) {
            preview.resize(CappedToWorkArea(asked, preview));
            test::ProcessUntil([&] { return preview.size() == CappedToWorkArea(asked, preview); });
            QApplication::processEvents();
            preview.grab().save(QStringLiteral("%1/preview-%2x%3@%4x.png")
                                    .arg(folder())
                                    .arg(asked.width())
                                    .arg(asked.height())
                                    .arg(scale));
        });
}

} // namespace arap
