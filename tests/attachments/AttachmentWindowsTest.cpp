// The attachment windows driven offscreen: the gallery behind its opener, the editor in both
// modes, the viewers and the camera with a fake device.
#include "attachments/AttachmentDialogs.h"
#include "attachments/AttachmentFiles.h"
#include "attachments/AttachmentViewer.h"
#include "attachments/AttachmentsWindows.h"
#include "attachments/Clt_PicFile1.h"
#include "attachments/Clt_PicFile2.h"
#include "attachments/Clt_PicFile3.h"
#include "attachments/Clt_PicFile5.h"
#include "attachments/Clt_PicFilePDF.h"
#include "attachments/Clt_PicFileVideo.h"
#include "bills/BillFrame.h"
#include "bills/BillFrameModel.h"
#include "bills/BillKindProfile.h"
#include "bills/BillQueryHooks.h"
#include "bills/SS_SaleInfo1.h"
#include "data/AttachmentStore.h"
#include "data/ChangePacking.h"
#include "data/Clt_DM2.h"
#include "data/Globals.h"
#include "data/SessionState.h"
#include "platform/export/GifFile.h"
#include "platform/grid/DataGrid.h"
#include "platform/ini/IniFile.h"
#include "tests/attachments/AttachmentFixture.h"
#include "tests/support/LocksHeld.h"
#include "tests/support/PaintedTexts.h"
#include "tests/support/SecondProgram.h"
#include "tests/support/ShotFolder.h"
#include "tests/support/StoredOperator.h"
#include "tests/support/TransparentStamp.h"
#include "tests/support/UiDriver.h"

#include <QApplication>
#include <QAudioOutput>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMediaPlayer>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfView>
#include <QPdfWriter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTableView>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <iostream>
#include <string>

namespace arap {
namespace {

using test::MessageBoxAnswerer;
using test::Part;
using test::ProcessUntil;

/// A camera that runs at once with the resolutions given and takes blue pictures.
class FakeCamera : public CameraDevice {
public:
    FakeCamera(QObject* parent, int devices, QVector<QSize> sizes)
        : CameraDevice(parent), devices_(devices), sizes_(std::move(sizes)) {}
    int deviceCount() const override { return devices_; }
    void setDeviceIndex(int index) override { index_ = index < devices_ ? index : 0; }
    int deviceIndex() const override { return index_; }
    QString start() override {
        started_ = true;
        Q_EMIT stateChanged(State::Running);
        return QString();
    }
    bool isStarted() const override { return started_; }
    State state() const override { return started_ ? State::Running : State::Inactive; }
    QVector<QSize> resolutions() const override { return started_ ? sizes_ : QVector<QSize>{}; }
    void setResolutionIndex(int index) override { resolution = index; }
    QString capture() override {
        QImage frame(64, 48, QImage::Format_RGB32);
        frame.fill(Qt::blue);
        Q_EMIT captured(frame);
        return QString();
    }
    int resolution = -1;

private:
    int devices_;
    QVector<QSize> sizes_;
    int index_ = 0;
    bool started_ = false;
};

class AttachmentWindowsTest : public test::AttachmentTest {
protected:
    /// A PDF file under src/ with one page per entry, each line of text 400 units below the
    /// one before.
    QString pdfFile(const QString& name, const QList<QStringList>& pages) {
        const QString pdf = path(QStringLiteral("src/") + name);
        QDir().mkpath(path("src"));
        QPdfWriter writer(pdf);
        QPainter painter(&writer);
        for (int page = 0; page < pages.size(); ++page) {
            if (page > 0)
                writer.newPage();
            for (int line = 0; line < pages[page].size(); ++line)
                painter.drawText(200, 400 * (line + 1), pages[page][line]);
        }
        return pdf;
    }
    /// Puts a green picture on the clipboard and pastes it into `editor`, waiting for the row.
    static void pastePicture(TFrm_Clt_PicFile3& editor) {
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::green);
        QGuiApplication::clipboard()->setImage(picture);
        const int rows = editor.list().rowCount();
        editor.SpBtPasteClick();
        ASSERT_TRUE(ProcessUntil([&] { return !editor.busy(); }));
        ASSERT_EQ(editor.list().rowCount(), rows + 1);
    }
    /// Takes `count` snapshots with the camera of `editor` (a fake of one device).
    static void takeSnapshots(TFrm_Clt_PicFile3& editor, int count) {
        CurrentCameraDeviceFactory() = [](QObject* parent) -> CameraDevice* {
            return new FakeCamera(parent, 1, {QSize(640, 480), QSize(1280, 720)});
        };
        MessageBoxAnswerer answers;
        test::UiScript snap([&] {
            auto* camera = test::VisibleWindow<TFrm_Clt_PicFile5>();
            if (!camera)
                return false;
            for (int i = 0; i < count; ++i) {
                camera->SpeedButton4Click();
                camera->SpeedButton3Click();
            }
            camera->close();
            return true;
        });
        editor.SpBtCameraClick();
    }
    void SetUp() override {
        test::AttachmentTest::SetUp();
        EditSession().OperatorRole = QStringLiteral("管理员权限");
        EditSession().OperatorId = 1;
        savedDialogs_ = CurrentAttachmentDialogs();
        savedCamera_ = CurrentCameraDeviceFactory();
    }
    void TearDown() override {
        CurrentAttachmentDialogs() = savedDialogs_;
        CurrentCameraDeviceFactory() = savedCamera_;
        EditSession().OperatorRole.clear();
        EditSession().OperatorRights.clear();
        test::AttachmentTest::TearDown();
    }
    /// Shows the gallery of `link` and waits for its first load.
    std::unique_ptr<TFrm_Clt_PicFile1> openGallery(const AttachmentLink& link) {
        auto gallery = std::make_unique<TFrm_Clt_PicFile1>(nullptr, link,
                                                           GalleryEditRightOf(link.referBillType));
        gallery->show();
        EXPECT_TRUE(ProcessUntil([&] { return !gallery->busy(); }));
        return gallery;
    }
    /// Shows the gallery of `link` as the active window, with its first load done.
    std::unique_ptr<TFrm_Clt_PicFile1> openActiveGallery(const AttachmentLink& link) {
        auto gallery = openGallery(link);
        gallery->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(gallery.get()));
        return gallery;
    }
    static void check(TFrm_Clt_PicFile1& gallery, std::initializer_list<int> rows) {
        auto* list = Part<QListWidget>(gallery, "dxGalleryControl1");
        for (int r : rows)
            list->item(r)->setCheckState(Qt::Checked);
    }
    static QString status(QWidget& window, const char* panel) {
        return Part<QLabel>(window, panel)->text();
    }

    const AttachmentLink receivable15{.referBillType = 2, .referMasterId = 15, .referDetailId = 15};

private:
    AttachmentDialogs savedDialogs_;
    CameraDeviceFactory savedCamera_;
};

TEST_F(AttachmentWindowsTest, QueryOpenerShowsTheBillsItemsAndCounts) {
    storeAttachments(receivable15, {sourcePicture("p.png"), sourceFile("r.pdf")});
    storeAttachments({.referBillType = 3, .referMasterId = 15, .referDetailId = 15},
                     {sourceFile("other.txt")});
    QStringList captions;
    QString total;
    test::UiScript script([&] {
        auto* gallery = test::VisibleWindow<TFrm_Clt_PicFile1>();
        if (!gallery || gallery->busy())
            return false;
        auto* list = Part<QListWidget>(gallery, "dxGalleryControl1");
        for (int i = 0; i < list->count(); ++i)
            captions << list->item(i)->text();
        total = status(*gallery, "StatusPanel0");
        test::SaveShot(*gallery, "gallery");
        gallery->close();
        return true;
    });
    OpenPictureGallery(nullptr, 2, 15);
    EXPECT_EQ(captions, (QStringList{"p.png", "r.pdf"}));
    EXPECT_EQ(total, QStringLiteral("总数：2"));
}

// While the items are built, the bar at the left of the status bar counts the rows, a row
// without an item too; it is hidden before and after, and with no rows it shows and goes.
TEST_F(AttachmentWindowsTest, TheGalleryCountsTheRowsOnItsProgressBarWhileItBuildsTheItems) {
    storeAttachments(receivable15, {sourcePicture("p.png"), sourceFile("r.pdf"),
                                    sourcePicture("q.png")});
    const struct {
        const char* name;
        AttachmentLink link;
        QStringList steps;
    } cases[] = {{"three rows", receivable15, {"0", "shown", "1/3", "2/3", "3/3", "hidden"}},
                 {"none", {.referBillType = 2, .referMasterId = 99, .referDetailId = 99},
                  {"0", "shown", "hidden"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TFrm_Clt_PicFile1 gallery(nullptr, c.link, GalleryEditRightOf(c.link.referBillType));
        auto* panel = Part<QWidget>(gallery, "PL_Progress");
        auto* bar = Part<QProgressBar>(gallery, "PB_Progress");
        EXPECT_TRUE(panel->isHidden() && bar->isHidden());
        EXPECT_EQ(panel->width(), 100);
        EXPECT_EQ(bar->width(), 90);
        EXPECT_TRUE(Part<QLabel>(gallery, "LB_Progress")->isHidden());
        // The bar's positions, and the panel shown and hidden with the bar in it.
        QStringList steps;
        QObject::connect(bar, &QProgressBar::valueChanged, &gallery, [&](int value) {
            steps << (value == 0 ? QStringLiteral("0")
                                 : QStringLiteral("%1/%2").arg(value).arg(bar->maximum()));
        });
        struct ShowsAndHides : QObject {
            QStringList* steps;
            QWidget* bar;
            bool eventFilter(QObject* watched, QEvent* event) override {
                const bool shown = event->type() == QEvent::Show;
                if (shown || event->type() == QEvent::Hide)
                    *steps << (shown != bar->isHidden() ? QString::fromLatin1(shown ? "shown"
                                                                                     : "hidden")
                                                         : QStringLiteral("bar apart"));
                return QObject::eventFilter(watched, event);
            }
        } shows;
        shows.steps = &steps;
        shows.bar = bar;
        panel->installEventFilter(&shows);
        gallery.show();
        ASSERT_TRUE(ProcessUntil([&] { return !gallery.busy(); }));
        EXPECT_EQ(steps, c.steps);
        EXPECT_TRUE(panel->isHidden() && bar->isHidden());
    }
}

// The tool bar's separator stands between 删除 and 退出 and is drawn, as the viewers' are.
TEST_F(AttachmentWindowsTest, TheGallerysToolBarSeparatesExitFromTheCommands) {
    auto gallery = openGallery(receivable15);
    auto* remove = Part<QToolButton>(*gallery, "ToolButton3");
    auto* exit = Part<QToolButton>(*gallery, "ToolButton4");
    auto* separator = Part<QWidget>(*gallery, "ToolButton5");
    const int left = separator->mapTo(gallery.get(), QPoint()).x();
    EXPECT_GE(left, remove->mapTo(gallery.get(), QPoint()).x() + remove->width());
    EXPECT_LE(left + separator->width(), exit->mapTo(gallery.get(), QPoint()).x());
    EXPECT_GT(separator->width(), 0);
    QImage drawn(separator->size(), QImage::Format_ARGB32);
    drawn.fill(Qt::transparent);
    separator->render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
    int inked = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            inked += qAlpha(drawn.pixel(x, y)) > 0;
    EXPECT_GT(inked, drawn.height() / 2) << "a gap, not a line";
}

// The gallery over transparent stamps, a GIF and a PNG, on a yellow ground that shows through
// their thumbnails' transparent parts.
TEST_F(AttachmentWindowsTest, DISABLED_TransparentStampThumbnailsDemo) {
    const QImage stamp = test::TransparentStamp(600, QStringLiteral("财务章"));
    sourceFile("stamp.gif", GifFileBytes(stamp));
    ASSERT_TRUE(stamp.save(path("src/stamp.png")));
    storeAttachments(receivable15, {path("src/stamp.gif"), path("src/stamp.png")});
    auto gallery = openGallery(receivable15);
    gallery->resize(700, 420);
    auto* list = Part<QListWidget>(*gallery, "dxGalleryControl1");
    list->setStyleSheet(QStringLiteral("QListWidget { background: #f4e27a; }"));
    ProcessUntil([] { return false; }, 300);
    gallery->grab().save(test::ShotFolder("gif-stamp") + "/gallery.png");
    for (const QString& name : QDir(path("MyFile")).entryList(QDir::Files)) {
        QImage copy(path("MyFile/") + name);
        QImage shown(copy.size(), QImage::Format_RGB32);
        shown.fill(QColor(0xf4, 0xe2, 0x7a));
        QPainter(&shown).drawImage(0, 0, copy);
        shown.save(test::ShotFolder("gif-stamp") + "/" + name + ".png");
    }
}

// The gallery as the operator works it: a click on the middle item shows its position, the
// pop-up menu holds its commands in order, 全选 and 全清 tick and clear every item, F5 in the
// gallery loads the list again (the position back at 1, the ticks gone), and Esc closes.
TEST_F(AttachmentWindowsTest, GalleryMenuF5AndEscAsTheOperatorWorksThem) {
    storeAttachments(receivable15,
                     {sourceFile("a.txt"), sourceFile("b.txt"), sourceFile("c.txt")});
    auto gallery = openActiveGallery(receivable15);
    auto* list = Part<QListWidget>(*gallery, "dxGalleryControl1");
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(status(*gallery, "StatusPanel0"), QStringLiteral("总数：3"));
    EXPECT_EQ(status(*gallery, "StatusPanel1"), QStringLiteral("当前：1"));
    test::DesktopClick(list->viewport(), list->visualItemRect(list->item(1)).center());
    EXPECT_EQ(status(*gallery, "StatusPanel1"), QStringLiteral("当前：2"));

    auto* menu = Part<QMenu>(*gallery, "AutoResfreshPop1");
    QStringList entries;
    for (QAction* action : menu->actions())
        if (action->isVisible())
            entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(entries, (QStringList{"刷新", "-", "全选", "全清", "-", "导出图文"}));
    EXPECT_EQ(menu->actions().first()->shortcut(), QKeySequence(Qt::Key_F5));
    const auto ticked = [&] {
        int n = 0;
        for (int i = 0; i < list->count(); ++i)
            n += list->item(i)->checkState() == Qt::Checked;
        return n;
    };
    gallery->N3Click();
    EXPECT_EQ(ticked(), 3);
    gallery->N4Click();
    EXPECT_EQ(ticked(), 0);

    storeAttachments(receivable15, {sourceFile("d.txt")});
    list->item(0)->setCheckState(Qt::Checked);
    list->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    ASSERT_TRUE(ProcessUntil([&] { return !gallery->busy() && list->count() == 4; }));
    EXPECT_EQ(status(*gallery, "StatusPanel0"), QStringLiteral("总数：4"));
    EXPECT_EQ(status(*gallery, "StatusPanel1"), QStringLiteral("当前：1"));
    EXPECT_EQ(ticked(), 0);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(gallery->isVisible());
}

// A list that cannot be read is logged under A_10000 with its statement and shown to nobody:
// the gallery is idle and empty, its counts at 0.
TEST_F(AttachmentWindowsTest, AListThatCannotBeReadIsLoggedAndShowsNothing) {
    storeAttachments(receivable15, {sourceFile("a.txt")});
    execute("alter table aa_picfile rename to aa_picfile_gone");
    MessageBoxAnswerer answers;
    auto gallery = openGallery(receivable15);
    EXPECT_EQ(Part<QListWidget>(*gallery, "dxGalleryControl1")->count(), 0);
    EXPECT_EQ(status(*gallery, "StatusPanel0"), QStringLiteral("总数：0"));
    EXPECT_EQ(status(*gallery, "StatusPanel1"), QStringLiteral("当前：0"));
    EXPECT_TRUE(answers.texts.isEmpty()) << answers.texts.join('|').toStdString();
    const QString log = test::ReadTestErrorLog();
    EXPECT_EQ(log.count("[A_10000]"), 1) << log.toStdString();
    EXPECT_TRUE(log.contains("(select * from aa_picfile a where referbilltype=")) << log.toStdString();
}

TEST_F(AttachmentWindowsTest, DeleteWithOneFailureReportsAndReloads) {
    const MemTable rows = storeAttachments(
        receivable15, {sourceFile("a.txt"), sourceFile("b.txt"), sourceFile("c.txt")});
    auto gallery = openGallery(receivable15);
    execute(
        QStringLiteral("create trigger forced before delete on aa_picfile when old.picfileid=%1 "
                       "begin select raise(abort,'强制失败'); end")
            .arg(rows.integer(1, "picfileid")));
    check(*gallery, {0, 1, 2});
    MessageBoxAnswerer answers(MessageBoxAnswerer::Yes);
    gallery->DeleteAttachment();
    ASSERT_TRUE(ProcessUntil([&] { return !gallery->busy() && answers.texts.size() == 2; }));
    EXPECT_EQ(answers.texts, (QStringList{"是否确定删除数据？", "删除失败！"}));
    EXPECT_EQ(test::ReadTestErrorLog().count("A_10003"), 1);
    ASSERT_TRUE(ProcessUntil([&] { return !gallery->busy() && gallery->rows().rowCount() == 1; }));
    auto* list = Part<QListWidget>(gallery, "dxGalleryControl1");
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("b.txt"));
    EXPECT_EQ(list->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(myFiles(), QStringList{rows.text(1, "filename")});
}

TEST_F(AttachmentWindowsTest, ChangesNeedTheQueryModulesEditRight) {
    storeAttachments(receivable15, {sourceFile("a.txt")});
    EditSession().OperatorRole = QStringLiteral("其他权限");
    EditSession().OperatorRights = QString();
    test::StoreSessionOperator();
    auto gallery = openGallery(receivable15);
    check(*gallery, {0});
    MessageBoxAnswerer answers(MessageBoxAnswerer::Yes);
    gallery->ToolButton1Click();
    gallery->ToolButton7Click();
    gallery->DeleteAttachment();
    ASSERT_EQ(answers.texts.size(), 3);
    for (const QString& text : answers.texts)
        EXPECT_TRUE(text.contains(QStringLiteral("应收查询"))) << text.toStdString();
    EXPECT_EQ(scalar("select count(*) from aa_picfile").toInt(), 1);

    // With the right the edit opens the editor on the checked rows.
    EditSession().OperatorRights = GalleryEditRightOf(2).code;
    test::StoreSessionOperator();
    int editorRows = -1;
    test::UiScript closeEditor([&] {
        auto* editor = test::VisibleWindow<TFrm_Clt_PicFile3>();
        if (!editor || editor->busy())
            return false;
        editorRows = editor->list().rowCount();
        editor->close();
        return true;
    });
    gallery->ToolButton7Click();
    EXPECT_EQ(editorRows, 1);
}

// The export copies the first checked attachment under the name chosen; its end, as every
// worker's of the gallery, writes the counts again (the position back at 1), while a cancelled
// dialog leaves them as the operator's click set them.
TEST_F(AttachmentWindowsTest, ExportCopiesTheFirstCheckedOrSaysItFailed) {
    storeAttachments(receivable15, {sourceFile("a.txt", "AAA"), sourceFile("b.txt", "BBB")});
    auto gallery = openActiveGallery(receivable15);
    auto* list = Part<QListWidget>(*gallery, "dxGalleryControl1");
    QString proposed;
    QString target;
    CurrentAttachmentDialogs().saveFile = [&](QWidget*, const QString& name, const QString&) {
        proposed = name;
        return target;
    };
    test::DesktopClick(list->viewport(), list->visualItemRect(list->item(1)).center());
    ASSERT_EQ(status(*gallery, "StatusPanel1"), QStringLiteral("当前：2"));
    check(*gallery, {1});
    MessageBoxAnswerer answers(MessageBoxAnswerer::Yes);
    gallery->N10Click();
    EXPECT_FALSE(gallery->busy());
    EXPECT_EQ(status(*gallery, "StatusPanel1"), QStringLiteral("当前：2"));

    target = path("out/b-copy.txt");
    QDir().mkpath(path("out"));
    gallery->N10Click();
    ASSERT_TRUE(ProcessUntil([&] { return !gallery->busy(); }));
    EXPECT_EQ(proposed, QStringLiteral("b.txt"));
    EXPECT_EQ(status(*gallery, "StatusPanel0"), QStringLiteral("总数：2"));
    EXPECT_EQ(status(*gallery, "StatusPanel1"), QStringLiteral("当前：1"));
    QFile copy(target);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("BBB"));

    target = path("no-such-folder/x.txt");
    gallery->N10Click();
    ASSERT_TRUE(ProcessUntil([&] { return !gallery->busy(); }));
    EXPECT_EQ(answers.texts.last(), QStringLiteral("导出失败！"));
}

// The data file the program has open is never an attachment's file nor an export's target: the
// gallery's export names it under "导出失败！", the editor's 确定 names it and leaves its row
// unstored, and nothing of either opens the file outside SQLite, so it keeps its rows and the
// program its locks (a sqlite3 session that ends afterwards leaves the log in place, and the
// program's next save is seen by every other process).
TEST_F(AttachmentWindowsTest, TheOpenDataFileIsNeitherExportedOntoNorStored) {
    const QString dataFile = db::ConnectionDefs::filePath(PoolDataDef);
    storeAttachments(receivable15, {sourceFile("a.txt", "AAA")});
    db::Connection program(PoolDataDef);
    const QString rows = test::EveryRowText(program);
    const QString refusal = QStringLiteral("不能使用程序正在使用的数据文件：") + dataFile;
    auto gallery = openGallery(receivable15);
    CurrentAttachmentDialogs().saveFile = [&](QWidget*, const QString&, const QString&) {
        return dataFile;
    };
    check(*gallery, {0});
    MessageBoxAnswerer answers(MessageBoxAnswerer::Yes);
    gallery->N10Click();
    ASSERT_TRUE(ProcessUntil([&] { return !gallery->busy(); }));
    EXPECT_EQ(answers.texts, (QStringList{QStringLiteral("是否确定下载图文？"),
                                          QStringLiteral("导出失败！\n") + refusal}));
    EXPECT_EQ(test::EveryRowText(program), rows);
    EXPECT_EQ(test::LostLocks(program), "");

    QVector<qint64> states;
    int round = 0;
    test::UiScript store([&] {
        auto* editor = test::VisibleWindow<TFrm_Clt_PicFile3>();
        if (!editor || editor->busy())
            return false;
        if (round == 0) {
            ++round;
            editor->AddFiles({dataFile});
            return false;
        }
        if (round == 1 && editor->list().rowCount() == 1) {
            ++round;
            editor->ConfirmAttachments();
            return false;
        }
        if (round == 2) {
            states << editor->list().integer(0, "upstatus");
            editor->close();
            return true;
        }
        return false;
    });
    gallery->ToolButton1Click();
    EXPECT_EQ(states, QVector<qint64>{RowNotStored});
    EXPECT_EQ(answers.texts.last(), refusal);
    EXPECT_EQ(test::EveryRowText(program), rows);
    EXPECT_EQ(test::LostLocks(program), "");
}

// The PDF viewer never opens the data file the program has open behind a PDF's name: a link to
// it picked in the editor and previewed before it is stored (file mode), or in place of an
// attachment's stored copy (record mode). The page area names it, and the program keeps its
// locks.
TEST_F(AttachmentWindowsTest, ThePdfViewerShowsNoOpenDataFileAndSaysSo) {
    const QString dataFile = db::ConnectionDefs::filePath(PoolDataDef);
    const MemTable rows = storeAttachments(receivable15, {pdfFile("stored.pdf", {{"附件"}})});
    const QString stored = StoredAttachmentPath(rows.text(0, "filename"));
    ASSERT_TRUE(QFile::remove(stored));
    ASSERT_TRUE(QFile::link(dataFile, stored));
    const QString picked = path("src/账本.pdf");
    ASSERT_TRUE(QFile::link(dataFile, picked));
    db::Connection program(PoolDataDef);
    ASSERT_EQ(test::LostLocks(program), "");
    const struct {
        const char* title;
        ViewerRequest request;
        QString named;
    } cases[] = {
        {"previewed before it is stored", {.filePath = picked}, picked},
        {"stored", {.rows = rows, .picFileId = rows.integer(0, "picfileid")}, stored},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        {
            TFrm_Clt_PicFilePDF viewer(nullptr, c.request);
            viewer.show();
            ASSERT_TRUE(ProcessUntil([&] { return !viewer.busy(); }));
            EXPECT_EQ(viewer.document().pageCount(), 0);
            EXPECT_EQ(test::TextShownWithin(*viewer.view().viewport()).text,
                      QStringLiteral("不能使用程序正在使用的数据文件：") + c.named);
            test::SaveShot(viewer, "pdf-viewer-refusal");
        }
        // Closed: nothing of it holds a file any longer.
        EXPECT_EQ(test::LostLocks(program), "");
    }
}

// The picture viewer and the gallery name the data file the program has open behind a
// picture's name as the PDF viewer does, and never open it: a link to it picked in the editor
// and viewed before it is stored, a stored picture whose copy and thumbnail were replaced by
// links to it. The viewer's picture area says which file it refused; the gallery's item shows
// the reason in place of its thumbnail and names the file in its tip.
TEST_F(AttachmentWindowsTest, ThePictureViewerAndTheGalleryNameAnOpenDataFile) {
    const QString dataFile = db::ConnectionDefs::filePath(PoolDataDef);
    const MemTable rows = storeAttachments(receivable15, {sourcePicture("stored.png", 200)});
    const QString storedName = rows.text(0, "filename");
    const QString stored = StoredAttachmentPath(storedName);
    const QString thumbnail = StoredAttachmentPath(storedName, QStringLiteral("l_"));
    for (const QString& copy : {stored, thumbnail}) {
        ASSERT_TRUE(QFile::remove(copy));
        ASSERT_TRUE(QFile::link(dataFile, copy));
    }
    const QString picked = path("src/账本.jpg");
    ASSERT_TRUE(QFile::link(dataFile, picked));
    db::Connection program(PoolDataDef);
    ASSERT_EQ(test::LostLocks(program), "");
    const QString refusal = QStringLiteral("不能使用程序正在使用的数据文件：");
    const struct {
        const char* title;
        ViewerRequest request;
        QString named;
    } cases[] = {
        {"viewed before it is stored", {.filePath = picked}, picked},
        {"stored", {.rows = rows, .picFileId = rows.integer(0, "picfileid")}, stored},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        {
            TFrm_Clt_PicFile2 viewer(nullptr, c.request);
            viewer.resize(835, 500);
            viewer.show();
            ASSERT_TRUE(ProcessUntil([&] { return !viewer.busy(); }));
            EXPECT_TRUE(viewer.picture().isNull());
            EXPECT_EQ(test::TextShownWithin(*Part<QWidget>(viewer, "IMG_View")).text,
                      refusal + c.named);
            test::SaveShot(viewer, "picture-viewer-refusal");
        }
        EXPECT_EQ(test::LostLocks(program), "");
    }

    auto gallery = openGallery(receivable15);
    auto* list = Part<QListWidget>(*gallery, "dxGalleryControl1");
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->toolTip(), storedName + '\n' + refusal + thumbnail);
    EXPECT_FALSE(list->item(0)->icon().isNull());
    test::SaveShot(*gallery, "gallery-refusal");
    gallery.reset();
    EXPECT_EQ(test::LostLocks(program), "");
}

TEST_F(AttachmentWindowsTest, DoubleClickOpensTheViewerOfTheType) {
    storeAttachments(receivable15, {sourcePicture("p.PNG"), sourceFile("r.PDF", "%PDF-1.4 broken"),
                                    sourceFile("v.Mp4", "no video"), sourceFile("w.docx")});
    auto gallery = openGallery(receivable15);
    auto* list = Part<QListWidget>(gallery, "dxGalleryControl1");
    ASSERT_EQ(list->count(), 4);
    QStringList opened;
    test::UiScript closeViewers([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* viewer = dynamic_cast<AttachmentViewer*>(w);
                viewer && viewer->isVisible() && !viewer->busy()) {
                opened << viewer->objectName() << QString::number(viewer->paging().position());
                viewer->close();
            }
        return false;
    });
    MessageBoxAnswerer answers(MessageBoxAnswerer::No);
    for (int i = 0; i < 4; ++i) {
        gallery->N4Click();
        check(*gallery, {i});
        gallery->dxGalleryControl1DblClick();
    }
    EXPECT_EQ(opened, (QStringList{"TFrm_Clt_PicFile2", "1", "TFrm_Clt_PicFilePDF", "1",
                                   "TFrm_Clt_PicFileVideo", "1"}));
    EXPECT_EQ(answers.texts, QStringList{"该文档需下载后浏览，是否继续？"});

    // With the PDF file checked, a double-click with the mouse on the picture, or beside the
    // items, opens the PDF file; with nothing checked nothing opens.
    opened.clear();
    gallery->N4Click();
    check(*gallery, {1});
    QWidget* area = list->viewport();
    const QPoint beside(area->width() - 5, area->height() - 5);
    ASSERT_FALSE(list->indexAt(beside).isValid());
    const QPoint onPicture = list->visualItemRect(list->item(0)).center();
    QWindow* window = gallery->windowHandle();
    for (const QPoint& at : {onPicture, beside})
        QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, area->mapTo(gallery.get(), at));
    gallery->N4Click();
    QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, area->mapTo(gallery.get(), beside));
    EXPECT_EQ(opened, (QStringList{"TFrm_Clt_PicFilePDF", "1", "TFrm_Clt_PicFilePDF", "1"}));
}

TEST_F(AttachmentWindowsTest, PictureViewerPagesZoomsAndShowsBadFilesClearly) {
    const MemTable rows =
        storeAttachments(receivable15, {sourcePicture("a.png", 200), sourceFile("doc.txt"),
                                        sourcePicture("b.png", 300)});
    // The stored copy of the second picture is damaged afterwards.
    QFile damaged(StoredAttachmentPath(rows.text(1, "filename")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("broken");
    damaged.close();
    TFrm_Clt_PicFile2 viewer(nullptr, {.rows = rows, .picFileId = rows.integer(0, "picfileid")});
    // The tool bar's buttons and separators ("|") from left to right.
    const auto toolBar = [](QWidget& window) {
        auto* bar = Part<QToolBar>(window, "ToolBar1");
        QStringList items;
        for (QAction* action : bar->actions())
            if (action->isSeparator())
                items << QStringLiteral("|");
            else if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action)))
                items << button->text().trimmed();
        return items.join(' ');
    };
    EXPECT_EQ(toolBar(viewer),
              QStringLiteral("首张(&F) 上一张(&P) 下一张(&N) 尾张(&E) | 原图 放大 缩小 | 导出 | 退出"));
    viewer.show();
    ASSERT_TRUE(ProcessUntil([&] { return !viewer.busy(); }));
    EXPECT_EQ(status(viewer, "StatusPanel0"), QStringLiteral("总张数：2"));
    EXPECT_EQ(viewer.picture().size(), QSize(200, 200));
    EXPECT_FALSE(Part<QToolButton>(viewer, "SpBtPrior")->isEnabled());
    viewer.ToolButton2Click();
    EXPECT_NEAR(viewer.zoom().currentScale(), 1.1, 1e-9);
    test::SaveShot(viewer, "picture-viewer");
    Part<QToolButton>(viewer, "SpBtNext")->click();
    ASSERT_TRUE(ProcessUntil([&] { return !viewer.busy(); }));
    EXPECT_EQ(status(viewer, "StatusPanel1"), QStringLiteral("当前张：2"));
    EXPECT_TRUE(viewer.picture().isNull());
    EXPECT_FALSE(Part<QToolButton>(viewer, "SpBtNext")->isEnabled());

    // A file named .png that holds text, in single-file mode.
    TFrm_Clt_PicFile2 single(nullptr, {.filePath = sourceFile("text.png", "not a picture")});
    EXPECT_EQ(toolBar(single), QStringLiteral("原图 放大 缩小 | 退出"));
    single.show();
    ASSERT_TRUE(ProcessUntil([&] { return !single.busy(); }));
    EXPECT_TRUE(single.picture().isNull());
    EXPECT_FALSE(Part<QWidget>(single, "RichEdit1")->isVisible());
}

// Each viewer beside a stored attachment shows its information panel and its bottom strip, the
// PDF viewer's strip empty; beside a file alone it shows neither.
TEST_F(AttachmentWindowsTest, EachViewerShowsItsPanelsByItsMode) {
    const QString picture = sourcePicture("p.png");
    const QString pdf = pdfFile("r.pdf", {{"附件"}});
    const MemTable rows = storeAttachments(receivable15, {picture, pdf});
    const auto keyOf = [&](const char* type) {
        for (int r = 0; r < rows.rowCount(); ++r)
            if (rows.text(r, "filetype") == QLatin1String(type))
                return rows.integer(r, "picfileid");
        return qint64(0);
    };
    const struct {
        const char* title;
        std::function<AttachmentViewer*()> open;
        bool panels;
        QString strip;
    } cases[] = {
        {"picture, stored",
         [&] { return new TFrm_Clt_PicFile2(nullptr, {.rows = rows, .picFileId = keyOf(".png")}); },
         true, QStringLiteral("总张数：1当前张：1")},
        {"picture, file", [&] { return new TFrm_Clt_PicFile2(nullptr, {.filePath = picture}); },
         false, QString()},
        {"PDF, stored",
         [&] { return new TFrm_Clt_PicFilePDF(nullptr, {.rows = rows, .picFileId = keyOf(".pdf")}); },
         true, QString()},
        {"PDF, file", [&] { return new TFrm_Clt_PicFilePDF(nullptr, {.filePath = pdf}); }, false,
         QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        std::unique_ptr<AttachmentViewer> viewer(c.open());
        viewer->show();
        ASSERT_TRUE(ProcessUntil([&] { return !viewer->busy(); }));
        auto* strip = Part<QWidget>(*viewer, "Panel3");
        EXPECT_EQ(Part<QWidget>(*viewer, "RichEdit1")->isVisible(), c.panels);
        EXPECT_EQ(strip->isVisible(), c.panels);
        if (!c.panels)
            continue;
        EXPECT_EQ(strip->height(), 21);
        EXPECT_EQ(test::TextShownWithin(*strip).text, c.strip);
    }
}

// A picture the viewer cannot show is named with the reason its reader gave: damage, or a bound
// it is past, as an MNG of 250 bytes whose image claims 40000×40000 is.
TEST_F(AttachmentWindowsTest, ThePictureViewerSaysWhyAPictureIsRefusedAndNamesTheFile) {
    QFile mng(QStringLiteral(ARAP_TEST_DATA_DIR
                             "/../platform/corpus/pictures/image-past-bound-in-small-frame.mng"));
    ASSERT_TRUE(mng.open(QIODevice::ReadOnly));
    const struct {
        const char* name;
        QByteArray bytes;
        const char* why;
    } cases[] = {{"text.png", "not a picture", "图片已损坏或不是图片"},
                 {"动画.mng", mng.readAll(), "图片超过3000万像素"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = sourceFile(QString::fromUtf8(c.name), c.bytes);
        TFrm_Clt_PicFile2 viewer(nullptr, {.filePath = file});
        viewer.resize(835, 500);
        viewer.show();
        ASSERT_TRUE(ProcessUntil([&] { return !viewer.busy(); }));
        EXPECT_TRUE(viewer.picture().isNull());
        // The lines as drawn, joined.
        EXPECT_EQ(test::TextShownWithin(*Part<QWidget>(viewer, "IMG_View")).text,
                  QStringLiteral("无图片或图片格式错误！") + QString::fromUtf8(c.why) +
                      QStringLiteral("：") + file);
    }
}

// A zoomed picture larger than the box shows its middle, after every step in or out; 原图 fits
// it again.
TEST_F(AttachmentWindowsTest, ZoomShowsThePicturesMiddle) {
    const MemTable rows = storeAttachments(receivable15, {sourcePicture("big.png", 2000)});
    TFrm_Clt_PicFile2 viewer(nullptr, {.rows = rows, .picFileId = rows.integer(0, "picfileid")});
    viewer.show();
    ASSERT_TRUE(ProcessUntil([&] { return !viewer.busy(); }));
    auto* box = Part<QScrollArea>(viewer, "ScrollBox1");
    auto* view = Part<QWidget>(viewer, "IMG_View");
    const auto middleShown = [&] {
        const QPoint middle = view->mapTo(box->viewport(), view->rect().center());
        const QPoint boxMiddle = box->viewport()->rect().center();
        return (middle - boxMiddle).manhattanLength() <= 2;
    };
    for (auto step : {&TFrm_Clt_PicFile2::ToolButton2Click, &TFrm_Clt_PicFile2::ToolButton2Click,
                      &TFrm_Clt_PicFile2::ToolButton6Click}) {
        (viewer.*step)();
        SCOPED_TRACE(viewer.zoom().currentScale());
        EXPECT_GT(view->width(), box->viewport()->width());
        EXPECT_TRUE(middleShown());
    }
    viewer.ToolButton9Click();
    EXPECT_TRUE(ProcessUntil([&] { return view->size() == box->viewport()->size(); }, 5000));
}

// 预览文件 from a row of the editor, paged by the arrows and closed by Esc, leaves the editor on
// the row of the picture shown last, the rows between them stepped over whatever they hold.
TEST_F(AttachmentWindowsTest, TheEditorIsOnThePictureTheViewerShowedLast) {
    const MemTable stored =
        storeAttachments(receivable15, {sourcePicture("a.png", 60), sourcePicture("b.png", 70),
                                        sourceFile("doc.txt"), sourcePicture("c.png", 80)});
    QVector<qint64> keys;
    for (int r = 0; r < stored.rowCount(); ++r)
        keys << stored.integer(r, "picfileid");
    const struct {
        int startRow;
        QVector<Qt::Key> keys;
        const char* shownLast;
        int editorRow;
    } cases[] = {{0, {Qt::Key_Right, Qt::Key_Right}, "当前张：3", 3},
                 {1, {Qt::Key_Right, Qt::Key_Left, Qt::Key_Left}, "当前张：1", 0},
                 {3, {Qt::Key_Left}, "当前张：2", 1},
                 {1, {}, "当前张：2", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.startRow);
        TFrm_Clt_PicFile3 editor(nullptr, {.link = receivable15,
                                           .EditMode = 1,
                                           .SaveToDatabase = 1,
                                           .ListCondition = EditListCondition(keys)});
        editor.show();
        ASSERT_TRUE(ProcessUntil([&] { return !editor.busy() && editor.list().rowCount() == 4; }));
        auto* grid = Part<DataGrid>(editor, "cxGrid1");
        grid->view()->setFocus();
        for (int r = 0; r < c.startRow; ++r)
            QTest::keyClick(grid->view(), Qt::Key_Down);
        ASSERT_EQ(grid->currentRow(), c.startRow);
        int pressed = 0;
        QString shown;
        test::UiScript page([&] {
            auto* viewer = test::VisibleWindow<TFrm_Clt_PicFile2>();
            if (!viewer || viewer->busy() || !viewer->isActiveWindow())
                return false;
            QWidget* keys = QApplication::focusWidget();
            if (pressed < c.keys.size()) {
                QTest::keyClick(keys, c.keys[pressed++]);
                return false;
            }
            shown = status(*viewer, "StatusPanel1");
            QTest::keyClick(keys, Qt::Key_Escape);
            return true;
        });
        test::DesktopClick(Part<QToolButton>(editor, "SpBtPreview"));
        ASSERT_TRUE(page.finished());
        EXPECT_EQ(shown, QString::fromUtf8(c.shownLast));
        EXPECT_EQ(grid->currentRow(), c.editorRow);
        EXPECT_EQ(editor.list().rowCount(), 4);
    }
}

// The information panel shows the name and the remark as stored, in lines: blanks, tabs, line
// breaks and what looks like markup kept, an empty line between the groups (and before them in
// the PDF viewer), in a bold face 13 pixels high, the labels in the window's text colour and the
// values in red.
TEST_F(AttachmentWindowsTest, TheInformationPanelShowsTheTextsAsStored) {
    MemTable rows =
        storeAttachments(receivable15, {sourcePicture("a.png", 60), pdfFile("b.pdf", {{"附件"}})});
    const QString name = QStringLiteral("  前导空格<b>粗.png");
    const QString remark =
        QStringLiteral("第一行\n第二行  两个空格\t制表\r\n  <i>第三行</i>&amp;  ");
    const QString remarkLines =
        QStringLiteral("第一行\n第二行  两个空格\t制表\n  <i>第三行</i>&amp;  ");
    for (int r = 0; r < rows.rowCount(); ++r) {
        rows.setValue(r, "username", name);
        rows.setValue(r, "remark", remark);
    }
    const auto picture = [&] {
        return std::unique_ptr<AttachmentViewer>(new TFrm_Clt_PicFile2(
            nullptr, {.rows = rows, .picFileId = rows.integer(0, "picfileid")}));
    };
    const auto pdf = [&] {
        return std::unique_ptr<AttachmentViewer>(new TFrm_Clt_PicFilePDF(
            nullptr, {.rows = rows, .picFileId = rows.integer(1, "picfileid")}));
    };
    const struct {
        const char* what;
        std::function<std::unique_ptr<AttachmentViewer>()> open;
        QString lead;
        int row;
    } viewers[] = {{"picture", picture, QStringLiteral("图片名称："), 0},
                   {"pdf", pdf, QStringLiteral("\n文件名称："), 1}};
    for (const auto& v : viewers) {
        SCOPED_TRACE(v.what);
        std::unique_ptr<AttachmentViewer> viewer = v.open();
        viewer->show();
        ASSERT_TRUE(ProcessUntil([&] { return !viewer->busy(); }));
        auto* panel = Part<QTextEdit>(*viewer, "RichEdit1");
        const QString size = rows.text(v.row, "filesize");
        EXPECT_EQ(panel->toPlainText(),
                  v.lead + "\n" + name + "\n\n备注：\n" + remarkLines + "\n\n文件大小：\n" + size);
        const QColor text = panel->palette().color(QPalette::WindowText);
        const QSet<QString> labels{"图片名称：", "文件名称：", "备注：", "文件大小："};
        for (QTextBlock block = panel->document()->begin(); block.isValid(); block = block.next()) {
            if (block.text().isEmpty())
                continue;
            SCOPED_TRACE(block.text().toStdString());
            for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
                const QTextCharFormat format = fragment.fragment().charFormat();
                EXPECT_EQ(format.foreground().color(),
                          labels.contains(block.text()) ? text : QColor(255, 0, 0));
                EXPECT_EQ(format.fontWeight(), QFont::Bold);
            }
        }
        EXPECT_EQ(panel->font().pixelSize(), 13);
        test::SaveShot(*viewer, v.row == 0 ? "picture-viewer-texts" : "pdf-viewer-texts");
    }
}

// Each load leaves the keys in the information panel at its start, also after Alt+N paged from
// a button that had them.
TEST_F(AttachmentWindowsTest, TheInformationPanelTakesTheKeysAfterEachLoad) {
    const MemTable rows =
        storeAttachments(receivable15, {sourcePicture("a.png", 60), sourcePicture("b.png", 70)});
    TFrm_Clt_PicFile2 viewer(nullptr, {.rows = rows, .picFileId = rows.integer(0, "picfileid")});
    viewer.show();
    viewer.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&viewer));
    ASSERT_TRUE(ProcessUntil([&] { return !viewer.busy(); }));
    auto* panel = Part<QTextEdit>(viewer, "RichEdit1");
    EXPECT_EQ(QApplication::focusWidget(), panel);
    Part<QToolButton>(viewer, "SpBtLast")->setFocus();
    // The accelerator clicks its button a moment later, as a click that shows.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::AltModifier);
    ASSERT_TRUE(ProcessUntil([&] {
        return !viewer.busy() && status(viewer, "StatusPanel1") == QStringLiteral("当前张：2");
    }));
    EXPECT_EQ(QApplication::focusWidget(), panel);
    EXPECT_EQ(panel->textCursor().position(), 0);
}

// 导出 of the picture viewer writes the picture whole under the name chosen, in the format its
// extension names (the stored picture's own without one), or leaves the file there as it was:
// a name whose format cannot be written, and the data file the program has open, which it
// names and never opens.
TEST_F(AttachmentWindowsTest, PictureExportWritesThePictureWholeOrLeavesTheFile) {
    const MemTable rows = storeAttachments(receivable15, {sourcePicture("a.png", 200)});
    const QString dataFile = db::ConnectionDefs::filePath(PoolDataDef);
    QDir().mkpath(path("out"));
    QFile old(path("out/old.doc"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("the operator's document");
    old.close();
    db::Connection program(PoolDataDef);
    const QString dataRows = test::EveryRowText(program);
    TFrm_Clt_PicFile2 viewer(nullptr, {.rows = rows, .picFileId = rows.integer(0, "picfileid")});
    viewer.show();
    ASSERT_TRUE(ProcessUntil([&] { return !viewer.busy(); }));
    const struct {
        const char* title;
        QString target;
        QString message;   // empty: none
        QByteArray starts; // what the target starts with afterwards
    } cases[] = {
        {"no extension", path("out/picture"), QString(), QByteArray("\x89PNG")},
        {"as named", path("out/picture.bmp"), QString(), QByteArray("BM")},
        {"no writer", path("out/old.doc"), QStringLiteral("导出失败！"),
         QByteArray("the operator's document")},
        // Read through SQLite alone, below.
        {"the data file", dataFile,
         QStringLiteral("导出失败！\n不能使用程序正在使用的数据文件：") + dataFile, QByteArray()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        CurrentAttachmentDialogs().saveFile = [&](QWidget*, const QString&, const QString&) {
            return c.target;
        };
        MessageBoxAnswerer answers;
        Part<QToolButton>(viewer, "ToolButton5")->click();
        EXPECT_EQ(answers.texts, c.message.isEmpty() ? QStringList() : QStringList{c.message});
        if (c.starts.isEmpty())
            continue;
        QFile written(c.target);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_TRUE(written.readAll().startsWith(c.starts));
        if (c.message.isEmpty()) {
            EXPECT_EQ(QImage(c.target).size(), QSize(200, 200));
        }
    }
    // Nothing written beside a target stays.
    EXPECT_EQ(QDir(path("out")).entryList(QDir::Files),
              (QStringList{"old.doc", "picture", "picture.bmp"}));
    EXPECT_EQ(QDir(folder()).entryList({QFileInfo(dataFile).fileName() + ".*"}, QDir::Files),
              QStringList());
    EXPECT_EQ(test::EveryRowText(program), dataRows);
    EXPECT_EQ(test::LostLocks(program), "");
}

TEST_F(AttachmentWindowsTest, PdfViewerLoadsAtFullSizeAndLeavesBadFilesEmpty) {
    TFrm_Clt_PicFilePDF viewer(nullptr, {.filePath = pdfFile("real.pdf", {{"附件"}})});
    viewer.show();
    ASSERT_TRUE(ProcessUntil([&] { return !viewer.busy(); }));
    EXPECT_EQ(viewer.document().pageCount(), 1);
    EXPECT_DOUBLE_EQ(viewer.view().zoomFactor(), 1.0);
    test::SaveShot(viewer, "pdf-viewer");

    TFrm_Clt_PicFilePDF bad(nullptr, {.filePath = sourceFile("text.pdf", "no pdf at all")});
    bad.show();
    ASSERT_TRUE(ProcessUntil([&] { return !bad.busy(); }));
    EXPECT_EQ(bad.document().pageCount(), 0);
}

// A stored PDF shows with its tool bar (刷新, 退出) and the information panel; a file shown alone,
// before it is stored, shows in the viewer alone, and Esc or the close box closes the window.
TEST_F(AttachmentWindowsTest, ThePdfViewerOfAFileShowsTheViewerAloneAndClosesByItsKeys) {
    const MemTable rows = storeAttachments(receivable15, {pdfFile("stored.pdf", {{"附件"}})});
    const struct {
        const char* what;
        ViewerRequest request;
        bool stored;
        std::function<void(TFrm_Clt_PicFilePDF&)> close;
    } cases[] = {
        {"stored, 退出",
         {.rows = rows, .picFileId = rows.integer(0, "picfileid")},
         true,
         [](TFrm_Clt_PicFilePDF& viewer) {
             QTest::mouseClick(Part<QToolButton>(viewer, "ToolButton4"), Qt::LeftButton);
         }},
        {"a file, Esc",
         {.filePath = pdfFile("a.pdf", {{"附件"}})},
         false,
         [](TFrm_Clt_PicFilePDF&) {
             QWidget* keys = QApplication::focusWidget();
             ASSERT_NE(keys, nullptr);
             QTest::keyPress(keys, Qt::Key_Escape);
             QTest::keyRelease(keys, Qt::Key_Escape);
         }},
        {"a file, the close box",
         {.filePath = pdfFile("b.pdf", {{"附件"}})},
         false,
         [](TFrm_Clt_PicFilePDF& viewer) {
             EXPECT_TRUE(viewer.windowFlags().testFlag(Qt::WindowCloseButtonHint));
             viewer.windowHandle()->close();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TFrm_Clt_PicFilePDF viewer(nullptr, c.request);
        viewer.show();
        viewer.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&viewer));
        ASSERT_TRUE(ProcessUntil([&] { return !viewer.busy(); }));
        EXPECT_EQ(viewer.document().pageCount(), 1);
        EXPECT_EQ(Part<QToolBar>(viewer, "ToolBar1")->isVisible(), c.stored);
        EXPECT_EQ(Part<QToolButton>(viewer, "ToolButton4")->isVisible(), c.stored);
        EXPECT_EQ(Part<QTextEdit>(viewer, "RichEdit1")->isVisible(), c.stored);
        EXPECT_EQ(Part<QWidget>(viewer, "Panel3")->isVisible(), c.stored);
        EXPECT_TRUE(Part<QWidget>(viewer, "dxPDFViewer1")->isVisible());
        if (c.stored) {
            EXPECT_TRUE(Part<QToolButton>(viewer, "ToolButton5")->isVisible());
        }
        c.close(viewer);
        EXPECT_TRUE(ProcessUntil([&] { return !viewer.isVisible(); }));
    }
}

// While a document opens, the page area says so in its own small face; the text goes when the
// load ends, whatever came of it: a document shown, a file that is no PDF, a stored file gone.
TEST_F(AttachmentWindowsTest, PdfViewerSaysItIsOpeningUntilTheLoadEnds) {
    const MemTable rows = storeAttachments(receivable15, {pdfFile("gone.pdf", {{"附件"}})});
    ASSERT_TRUE(QFile::remove(StoredAttachmentPath(rows.text(0, "filename"))));
    const struct {
        const char* title;
        ViewerRequest request;
        int pages;
    } cases[] = {
        {"a document", {.filePath = pdfFile("real.pdf", {{"附件"}})}, 1},
        {"no PDF", {.filePath = sourceFile("text.pdf", "no pdf at all")}, 0},
        {"stored file gone", {.rows = rows, .picFileId = rows.integer(0, "picfileid")}, 0},
    };
    const QString opening = QStringLiteral("正在打开文件，请稍候.......");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        TFrm_Clt_PicFilePDF viewer(nullptr, c.request);
        viewer.show();
        ASSERT_TRUE(viewer.busy());
        QWidget& pages = *viewer.view().viewport();
        EXPECT_EQ(test::TextShownWithin(pages).text, opening);
        test::SaveShot(viewer, "pdf-viewer-opening");
        test::PaintedTexts painted;
        pages.render(&painted);
        for (const test::PaintedTexts::Piece& piece : painted.pieces()) {
            EXPECT_EQ(piece.font.family(), QStringLiteral("Tahoma")) << qPrintable(piece.text);
            EXPECT_EQ(piece.font.pixelSize(), 12) << qPrintable(piece.text);
        }
        ASSERT_TRUE(ProcessUntil([&] { return !viewer.busy(); }));
        EXPECT_EQ(viewer.document().pageCount(), c.pages);
        EXPECT_EQ(test::TextShownWithin(pages).text, QString());
    }
}

// The viewer destroyed on its second page while its thumbnails have the keys and a key is on its
// way: the document it closes as it goes takes the view back to the first page, and nothing of
// the viewer that has gone follows it (under the sanitizers' build such a call stops the test).
TEST_F(AttachmentWindowsTest, PdfViewerDestroyedOnALaterPageFollowsNothing) {
    auto* viewer = new TFrm_Clt_PicFilePDF(
        nullptr, {.filePath = pdfFile("pages.pdf", {{"Alpha"}, {"Bravo"}, {"Charlie"}})});
    viewer->resize(835, 500);
    viewer->show();
    ASSERT_TRUE(ProcessUntil([&] { return !viewer->busy(); }));
    ASSERT_EQ(viewer->document().pageCount(), 3);
    auto* thumbnails = Part<QListView>(*viewer, "Thumbnails");
    Q_EMIT thumbnails->clicked(thumbnails->model()->index(1, 0));
    ASSERT_EQ(viewer->currentPage(), 1);
    viewer->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(viewer));
    thumbnails->setFocus();
    ASSERT_TRUE(ProcessUntil([&] { return thumbnails->hasFocus(); }));
    QCoreApplication::postEvent(thumbnails,
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier));
    const QPointer<QListView> list = thumbnails;
    delete viewer;
    QCoreApplication::processEvents();
    EXPECT_TRUE(list.isNull());
}

// The viewer's own commands: a thumbnail per page that goes to its page, zoom in and out, fit
// to the width, and the find panel going from place to place and clearing its text on close.
TEST_F(AttachmentWindowsTest, PdfViewerZoomsFindsAndShowsThumbnails) {
    TFrm_Clt_PicFilePDF viewer(nullptr,
                               {.filePath = pdfFile("pages.pdf", {{"Alpha"}, {"Bravo", "Bravo"}})});
    viewer.resize(1000, 700);
    viewer.show();
    ASSERT_TRUE(ProcessUntil([&] { return !viewer.busy(); }));
    ASSERT_EQ(viewer.document().pageCount(), 2);

    auto* thumbnails = Part<QListView>(viewer, "Thumbnails");
    ASSERT_EQ(thumbnails->model()->rowCount(), 2);
    Q_EMIT thumbnails->clicked(thumbnails->model()->index(1, 0));
    EXPECT_EQ(viewer.currentPage(), 1);

    Part<QToolButton>(viewer, "ZoomIn")->click();
    EXPECT_DOUBLE_EQ(viewer.view().zoomFactor(), 1.25);
    EXPECT_EQ(Part<QLabel>(viewer, "ZoomText")->text(), QStringLiteral("125%"));
    Part<QToolButton>(viewer, "ZoomOut")->click();
    EXPECT_DOUBLE_EQ(viewer.view().zoomFactor(), 1.0);
    Part<QToolButton>(viewer, "ZoomWidth")->click();
    EXPECT_EQ(viewer.view().zoomMode(), QPdfView::ZoomMode::FitToWidth);

    Part<QToolButton>(viewer, "FindOpen")->click();
    auto* panel = Part<QWidget>(viewer, "FindPanel");
    EXPECT_TRUE(panel->isVisible());
    Part<QLineEdit>(viewer, "FindText")->setText(QStringLiteral("Bravo"));
    ASSERT_TRUE(ProcessUntil([&] { return viewer.foundCount() == 2; }));
    Q_EMIT thumbnails->clicked(thumbnails->model()->index(0, 0));
    Part<QToolButton>(viewer, "FindNext")->click();
    EXPECT_EQ(viewer.currentPage(), 1);
    EXPECT_EQ(Part<QLabel>(viewer, "FindPosition")->text(), QStringLiteral("第1/2处"));
    Part<QToolButton>(viewer, "FindPrevious")->click();
    EXPECT_EQ(Part<QLabel>(viewer, "FindPosition")->text(), QStringLiteral("第2/2处"));
    test::SaveShot(viewer, "pdf-viewer-tools");
    Part<QToolButton>(viewer, "FindClose")->click();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(Part<QLineEdit>(viewer, "FindText")->text(), QString());
}

// The gallery's position and the PDF viewer's page follow the keys as they follow a click: the
// arrows (and End) in the gallery show the item's position, in the thumbnails go to the page.
TEST_F(AttachmentWindowsTest, GalleryAndThumbnailsFollowTheKeys) {
    storeAttachments(receivable15,
                     {sourcePicture("a.png"), sourceFile("b.pdf"), sourceFile("c.txt")});
    auto gallery = openActiveGallery(receivable15);
    auto* items = Part<QListWidget>(*gallery, "dxGalleryControl1");
    items->setFocus();
    items->setCurrentRow(0);
    const std::pair<Qt::Key, const char*> steps[] = {
        {Qt::Key_Right, "当前：2"}, {Qt::Key_End, "当前：3"}, {Qt::Key_Left, "当前：2"}};
    for (const auto& [key, position] : steps) {
        QTest::keyClick(QApplication::focusWidget(), key);
        EXPECT_EQ(status(*gallery, "StatusPanel1"), QString::fromUtf8(position));
    }
    gallery.reset();

    TFrm_Clt_PicFilePDF viewer(
        nullptr, {.filePath = pdfFile("pages.pdf", {{"Alpha"}, {"Bravo"}, {"Charlie"}})});
    viewer.resize(1000, 700);
    viewer.show();
    ASSERT_TRUE(ProcessUntil([&] { return !viewer.busy(); }));
    viewer.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&viewer));
    auto* thumbnails = Part<QListView>(viewer, "Thumbnails");
    thumbnails->setFocus();
    const std::pair<Qt::Key, int> pages[] = {
        {Qt::Key_Down, 1}, {Qt::Key_End, 2}, {Qt::Key_Up, 1}, {Qt::Key_Home, 0}};
    for (const auto& [key, page] : pages) {
        QTest::keyClick(QApplication::focusWidget(), key);
        EXPECT_TRUE(ProcessUntil([&] { return viewer.currentPage() == page; })) << page;
        EXPECT_EQ(thumbnails->currentIndex().row(), page);
        EXPECT_EQ(QApplication::focusWidget(), thumbnails);
    }
}

/// Whether a pixel is drawn text (black, or black under the find mark's tint).
bool IsInk(QRgb pixel) {
    return qRed(pixel) + qGreen(pixel) + qBlue(pixel) < 330;
}

// Finding as the operator does: Ctrl+F, the word typed, Enter and Enter again. Each Enter goes
// to the next place, round the end; the place gone to is marked on the page over the word
// itself, and the thumbnail of the page shown becomes the pane's current one.
TEST_F(AttachmentWindowsTest, PdfFindMarksThePlaceEnterStepsOnAndThumbnailsFollow) {
    TFrm_Clt_PicFilePDF viewer(
        nullptr, {.filePath = pdfFile("find.pdf", {{"Alpha", "Bravo"}, {"Charlie"}, {"Bravo"}})});
    viewer.resize(1000, 700);
    viewer.show();
    viewer.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&viewer));
    ASSERT_TRUE(ProcessUntil([&] { return !viewer.busy(); }));
    ASSERT_EQ(viewer.document().pageCount(), 3);
    auto* thumbnails = Part<QListView>(viewer, "Thumbnails");
    EXPECT_EQ(thumbnails->currentIndex().row(), 0);

    QTest::keyClick(&viewer, Qt::Key_F, Qt::ControlModifier);
    auto* box = Part<QLineEdit>(viewer, "FindText");
    ASSERT_TRUE(box->hasFocus());
    QTest::keyClicks(box, "Bravo");
    EXPECT_EQ(viewer.foundIndex(), -1);
    EXPECT_TRUE(viewer.foundMark().isEmpty());
    // Enter straight away, before the search behind the panel has found anything.
    ASSERT_EQ(viewer.foundCount(), 0);
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_TRUE(ProcessUntil([&] { return viewer.foundCount() == 2; }));

    const struct {
        bool enter; ///< false: the step of the Enter above
        int index;
        int page;
        const char* position;
    } steps[] = {{false, 0, 0, "第1/2处"}, {true, 1, 2, "第2/2处"}, {true, 0, 0, "第1/2处"}};
    QWidget* pages = viewer.view().viewport();
    for (const auto& step : steps) {
        SCOPED_TRACE(step.position);
        if (step.enter)
            QTest::keyClick(box, Qt::Key_Return);
        ASSERT_TRUE(viewer.isVisible());
        EXPECT_TRUE(box->hasFocus());
        EXPECT_EQ(viewer.foundIndex(), step.index);
        EXPECT_EQ(viewer.currentPage(), step.page);
        EXPECT_EQ(thumbnails->currentIndex().row(), step.page);
        EXPECT_EQ(Part<QLabel>(viewer, "FindPosition")->text(), QString::fromUtf8(step.position));

        const QRect mark = viewer.foundMark();
        ASSERT_FALSE(mark.isEmpty());
        EXPECT_TRUE(pages->rect().contains(mark));
        // Wait for the page's picture, then look: the word's ink lies inside the mark, none in
        // a band around it, and the mark is tinted.
        QImage shown;
        ASSERT_TRUE(ProcessUntil([&] {
            shown = pages->grab().toImage();
            for (int y = mark.top(); y <= mark.bottom(); ++y)
                for (int x = mark.left(); x <= mark.right(); ++x)
                    if (IsInk(shown.pixel(x, y)))
                        return true;
            return false;
        }));
        const QRect band = mark.adjusted(-5, -5, 5, 5);
        int inkOutside = 0;
        for (int y = band.top(); y <= band.bottom(); ++y)
            for (int x = band.left(); x <= band.right(); ++x)
                if (!mark.adjusted(-1, -1, 1, 1).contains(x, y) && IsInk(shown.pixel(x, y)))
                    ++inkOutside;
        EXPECT_EQ(inkOutside, 0);
        const QRgb paper = shown.pixel(mark.left() + 1, mark.top() + 1);
        EXPECT_GT(qRed(paper), qBlue(paper) + 40) << "the mark is tinted";
    }
    test::SaveShot(viewer, "pdf-find-mark");

    // Scrolling to the last page makes its thumbnail the current one.
    const_cast<QPdfView&>(viewer.view())
        .verticalScrollBar()
        ->setValue(viewer.view().verticalScrollBar()->maximum());
    EXPECT_EQ(viewer.currentPage(), 2);
    EXPECT_EQ(thumbnails->currentIndex().row(), 2);

    // Esc in the find box clears it, then closes the panel; the viewer stays open throughout.
    auto* panel = Part<QWidget>(viewer, "FindPanel");
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_TRUE(viewer.isVisible());
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(box->text(), QString());
    EXPECT_TRUE(box->hasFocus());
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_TRUE(viewer.isVisible());
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(box->hasFocus());
}

/// A WAV file of `ms` milliseconds of silence (8 kHz, mono, 16 bits).
QByteArray silentWave(int ms) {
    const quint32 samples = 8 * quint32(ms);
    const quint32 dataBytes = samples * 2;
    QByteArray wave;
    const auto put32 = [&wave](quint32 v) {
        for (int i = 0; i < 4; ++i)
            wave.append(char((v >> (8 * i)) & 0xff));
    };
    const auto put16 = [&wave](quint16 v) {
        wave.append(char(v & 0xff));
        wave.append(char(v >> 8));
    };
    wave.append("RIFF");
    put32(36 + dataBytes);
    wave.append("WAVEfmt ");
    put32(16);
    put16(1);
    put16(1);
    put32(8000);
    put32(16000);
    put16(2);
    put16(16);
    wave.append("data");
    put32(dataBytes);
    wave.append(QByteArray(int(dataBytes), '\0'));
    return wave;
}

// Key preview: the picture viewer and the player page by → and ← whichever of their controls has
// the keys (a tool button, the information panel, the picture, the player's buttons and bars),
// from a middle item to the next and back.
TEST_F(AttachmentWindowsTest, ViewersPageByTheArrowsWhicheverControlHasTheKeys) {
    const MemTable pictures =
        storeAttachments(receivable15, {sourcePicture("a.png", 60), sourcePicture("b.png", 70),
                                        sourcePicture("c.png", 80)});
    const MemTable media = storeAttachments(
        {.referBillType = 3, .referMasterId = 16, .referDetailId = 16},
        {sourceFile("a.wav", silentWave(300)), sourceFile("b.wav", silentWave(300)),
         sourceFile("c.wav", silentWave(300))});
    const auto pictureViewer = [&] {
        return std::unique_ptr<AttachmentViewer>(new TFrm_Clt_PicFile2(
            nullptr, {.rows = pictures, .picFileId = pictures.integer(1, "picfileid")}));
    };
    const auto player = [&] {
        return std::unique_ptr<AttachmentViewer>(
            new TFrm_Clt_PicFileVideo(nullptr, {.rows = media,
                                                .picFileId = media.integer(1, "picfileid"),
                                                .fileName = media.text(1, "filename")}));
    };
    const struct {
        const char* what;
        std::function<std::unique_ptr<AttachmentViewer>()> open;
        const char* position;
    } viewers[] = {{"原始图片", pictureViewer, "当前张："}, {"在线播放", player, "当前条："}};
    for (const auto& v : viewers) {
        SCOPED_TRACE(v.what);
        std::unique_ptr<AttachmentViewer> viewer = v.open();
        viewer->show();
        viewer->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(viewer.get()));
        ASSERT_TRUE(ProcessUntil([&] { return !viewer->busy(); }));
        const QString middle = QString::fromUtf8(v.position) + '2';
        ASSERT_EQ(status(*viewer, "StatusPanel1"), middle);
        QList<QWidget*> controls;
        for (QWidget* w : viewer->findChildren<QWidget*>())
            if (w->window() == viewer.get() && w->isVisible() && w->isEnabled() &&
                w->focusPolicy() != Qt::NoFocus && !w->focusProxy())
                controls << w;
        ASSERT_GE(controls.size(), 5);
        for (QWidget* control : controls) {
            SCOPED_TRACE(control->objectName().isEmpty() ? control->metaObject()->className()
                                                         : qPrintable(control->objectName()));
            control->setFocus();
            ASSERT_EQ(QApplication::focusWidget(), control);
            const std::pair<Qt::Key, char> steps[] = {{Qt::Key_Right, '3'}, {Qt::Key_Left, '2'}};
            for (const auto& [key, reached] : steps) {
                QTest::keyClick(QApplication::focusWidget(), key);
                ASSERT_TRUE(ProcessUntil([&] { return !viewer->busy(); }));
                EXPECT_EQ(status(*viewer, "StatusPanel1"),
                          QString::fromUtf8(v.position) + QLatin1Char(reached));
            }
        }
    }
}

// The player's controls: the position bar spans the file, the volume bar sets the volume, 播放
// plays and pauses, 重播 starts again; Esc leaves the window open.
TEST_F(AttachmentWindowsTest, PlayerControlsPlayPauseSeekVolumeAndKeepsEsc) {
    const MemTable rows =
        storeAttachments(receivable15, {sourceFile("tone.wav", silentWave(3000))});
    TFrm_Clt_PicFileVideo player(nullptr, {.rows = rows,
                                           .picFileId = rows.integer(0, "picfileid"),
                                           .fileName = rows.text(0, "filename")});
    player.show();
    ASSERT_TRUE(ProcessUntil([&] { return !player.busy(); }));
    auto* media = player.findChild<QMediaPlayer*>();
    ASSERT_NE(media, nullptr);
    ASSERT_TRUE(ProcessUntil([&] { return media->duration() > 0; }));
    auto* positionBar = Part<QSlider>(player, "PositionBar");
    EXPECT_EQ(positionBar->maximum(), int(media->duration()));
    EXPECT_TRUE(Part<QLabel>(player, "PlayTime")->text().endsWith(QStringLiteral("/ 00:03")));

    Part<QSlider>(player, "VolumeBar")->setValue(30);
    EXPECT_NEAR(player.findChild<QAudioOutput*>()->volume(), 0.3, 0.001);

    auto* playButton = Part<QPushButton>(player, "PlayPause");
    if (media->playbackState() != QMediaPlayer::PlayingState)
        playButton->click();
    ASSERT_TRUE(ProcessUntil([&] { return media->playbackState() == QMediaPlayer::PlayingState; }));
    EXPECT_EQ(playButton->text(), QStringLiteral("暂停"));
    playButton->click();
    EXPECT_EQ(media->playbackState(), QMediaPlayer::PausedState);
    EXPECT_EQ(playButton->text(), QStringLiteral("播放"));
    // No button is the window's default: Enter in the information panel plays nothing.
    QTest::keyClick(Part<QWidget>(player, "RichEdit1"), Qt::Key_Return);
    EXPECT_EQ(media->playbackState(), QMediaPlayer::PausedState);
    positionBar->setValue(2000);
    EXPECT_EQ(media->position(), 2000);
    Part<QPushButton>(player, "Replay")->click();
    EXPECT_EQ(media->playbackState(), QMediaPlayer::PlayingState);
    EXPECT_LT(media->position(), 2000);
    test::SaveShot(player, "player-controls");

    QTest::keyClick(&player, Qt::Key_Escape);
    EXPECT_TRUE(player.isVisible());
}

// Pages turned while the player still loads a file end on the file of the page shown, loaded
// and playing, and a player closed while it loads closes: Qt's player, given a new file or
// stopped or deleted while its pipeline adds the streams of a file, locked up with its streaming
// thread or crashed, one turn in some thousands on a busy machine, so the turns are many.
TEST_F(AttachmentWindowsTest, PagesTurnedWhileAFileLoadsPlayTheFileOfThePageShown) {
    const MemTable media = storeAttachments(
        {.referBillType = 3, .referMasterId = 16, .referDetailId = 16},
        {sourceFile("a.wav", silentWave(300)), sourceFile("b.wav", silentWave(300)),
         sourceFile("c.wav", silentWave(300))});
    const auto open = [&] {
        auto player = std::make_unique<TFrm_Clt_PicFileVideo>(
            nullptr, ViewerRequest{.rows = media,
                                   .picFileId = media.integer(0, "picfileid"),
                                   .fileName = media.text(0, "filename")});
        player->show();
        player->activateWindow();
        return player;
    };
    const auto turn = [](TFrm_Clt_PicFileVideo& player, Qt::Key key) {
        EXPECT_TRUE(ProcessUntil([&] { return !player.busy(); }));
        QTest::keyClick(QApplication::focusWidget(), key);
    };
    {
        const auto player = open();
        ASSERT_TRUE(QTest::qWaitForWindowActive(player.get()));
        auto* engine = player->findChild<QMediaPlayer*>();
        ASSERT_NE(engine, nullptr);
        for (int round = 0; round < 10; ++round)
            for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Left, Qt::Key_Left})
                turn(*player, key);
        for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Left, Qt::Key_Right})
            turn(*player, key);
        ASSERT_TRUE(ProcessUntil([&] { return !player->busy(); }));
        EXPECT_EQ(status(*player, "StatusPanel1"), QStringLiteral("当前条：3"));
        EXPECT_TRUE(player->playbackFile().endsWith(media.text(2, "filename")))
            << qPrintable(player->playbackFile());
        const QList<QMediaPlayer::MediaStatus> played = {
            QMediaPlayer::LoadedMedia, QMediaPlayer::BufferingMedia, QMediaPlayer::BufferedMedia,
            QMediaPlayer::EndOfMedia};
        ASSERT_TRUE(ProcessUntil([&] {
            return engine->source() == QUrl::fromLocalFile(player->playbackFile()) &&
                   played.contains(engine->mediaStatus());
        })) << qPrintable(engine->source().toString()) << ' ' << int(engine->mediaStatus()) << ' '
            << qPrintable(engine->errorString());
        EXPECT_GT(engine->duration(), 0);
    }
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const auto player = open();
        ASSERT_TRUE(QTest::qWaitForWindowActive(player.get()));
        turn(*player, Qt::Key_Right);
        ASSERT_TRUE(ProcessUntil([&] { return !player->busy(); }));
        // Closed the moment the page's file has been given to the player (its stop may wait out
        // Qt's own second for a load that can go on only once the close has returned).
    }
}

TEST_F(AttachmentWindowsTest, PlayerCopiesTheCurrentRowAndExportsIt) {
    const MemTable rows = storeAttachments(
        receivable15, {sourceFile("one.mp4", "first"), sourceFile("two.SWF", "second")});
    TFrm_Clt_PicFileVideo player(nullptr, {.rows = rows,
                                           .picFileId = rows.integer(0, "picfileid"),
                                           .fileName = rows.text(0, "filename")});
    player.show();
    ASSERT_TRUE(ProcessUntil([&] { return !player.busy(); }));
    EXPECT_TRUE(QFileInfo::exists(path("MyWeb/video.html")));
    test::SaveShot(player, "player");
    Part<QToolButton>(player, "SpBtNext")->click();
    ASSERT_TRUE(ProcessUntil([&] { return !player.busy(); }));
    // The copy of the second row carries the second row's name and content.
    EXPECT_TRUE(player.playbackFile().endsWith(rows.text(1, "filename")));
    QString filter;
    CurrentAttachmentDialogs().saveFile = [&](QWidget*, const QString&, const QString& f) {
        filter = f;
        return path("exported.swf");
    };
    MessageBoxAnswerer answers;
    Part<QLabel>(player, "ExportLink")->linkActivated(QStringLiteral("ShowForm_DC"));
    ASSERT_TRUE(ProcessUntil([&] { return !player.busy(); }));
    QFile exported(path("exported.swf"));
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    EXPECT_EQ(exported.readAll(), QByteArray("second"));
    EXPECT_TRUE(filter.contains("*.swf") && filter.contains("*.SWF"));
    QFile::remove(player.playbackFile());
    player.ToolButton5Click();
    EXPECT_EQ(answers.texts, QStringList{"视频不存在！"});
}

TEST_F(AttachmentWindowsTest, NewBillsAttachmentCommandHandsTheConfirmedRowsBack) {
    RegisterAttachmentsWindows();
    const auto unhook = qScopeGuard([] {
        BillFrame::SetAttachmentEditorHook({});
        SetPictureGalleryHook(nullptr);
    });
    // The bill queries' 图文管理 shows once the area has registered.
    EXPECT_TRUE(bool(PictureGalleryHook()));
    TFrm_SS_SaleInfo1 frame(1, 0);
    bool header = false, lines = false;
    QObject::connect(&frame, &BillFrame::headerLoaded, [&] { header = true; });
    QObject::connect(&frame, &BillFrame::linesLoaded, [&] { lines = true; });
    frame.ApplyBillType();
    ASSERT_TRUE(ProcessUntil([&] { return header && lines && !frame.isBusy(); }));

    const QString photo = sourcePicture("photo.jpg");
    const QString note = sourceFile("note.txt");
    test::UiScript addAndConfirm([&] {
        auto* editor = test::VisibleWindow<TFrm_Clt_PicFile3>();
        if (!editor || editor->busy())
            return false;
        if (editor->list().rowCount() == 0) {
            editor->AddFiles({photo, note});
            return false;
        }
        test::SaveShot(*editor, "editor-return");
        Part<QPushButton>(editor, "BitBtn4")->click();
        return true;
    });
    frame.SpdBillCntClick();
    const MemTable& files = frame.FDM_File;
    ASSERT_EQ(files.rowCount(), 2);
    EXPECT_EQ(files.text(0, "filepath"), photo);
    EXPECT_EQ(files.integer(0, "referbilltype"), 3);
    EXPECT_EQ(files.integer(0, "refermasterid"), 0);
    EXPECT_EQ(files.integer(1, "showflag"), 0);
    EXPECT_EQ(scalar("select count(*) from aa_picfile").toInt(), 0);
    EXPECT_TRUE(myFiles().isEmpty());

    // Leaving without a confirmation keeps the rows as they were.
    test::UiScript leave([&] {
        auto* editor = test::VisibleWindow<TFrm_Clt_PicFile3>();
        if (!editor)
            return false;
        EXPECT_EQ(editor->list().rowCount(), 2);
        editor->close();
        return true;
    });
    frame.SpdBillCntClick();
    EXPECT_EQ(frame.FDM_File.rowCount(), 2);
}

TEST_F(AttachmentWindowsTest, EditorStoresRowsShowsTheirStatesAndRetries) {
    auto gallery = openGallery(receivable15);
    const QString good = sourcePicture("good.png");
    const QString bad = sourceFile("bad.txt");
    execute("create trigger forced before insert on aa_picfile when new.username='bad.txt' "
            "begin select raise(abort,'强制失败'); end");
    QVector<qint64> states;
    int round = 0;
    MessageBoxAnswerer answers;
    test::UiScript store([&] {
        auto* editor = test::VisibleWindow<TFrm_Clt_PicFile3>();
        if (!editor || editor->busy())
            return false;
        const MemTable& list = editor->list();
        if (round == 0) {
            ++round;
            editor->AddFiles({good, bad, sourceFile("later-gone.txt")});
            return false;
        }
        if (round == 1 && list.rowCount() == 3) {
            ++round;
            QFile::remove(path("src/later-gone.txt"));
            editor->ConfirmAttachments();
            return false;
        }
        if (round == 2) {
            ++round;
            for (int r = 0; r < list.rowCount(); ++r)
                states << list.integer(r, "upstatus");
            test::SaveShot(*editor, "editor-states");
            execute("drop trigger forced");
            editor->ConfirmAttachments();
            return false;
        }
        if (round == 3) {
            for (int r = 0; r < list.rowCount(); ++r)
                states << list.integer(r, "upstatus");
            editor->close();
            return true;
        }
        return false;
    });
    gallery->ToolButton1Click();
    EXPECT_EQ(states, (QVector<qint64>{1, 2, 0, 1, 1, 0}));
    // Each 确定 names the file that has gone; its row stays unstored.
    EXPECT_EQ(answers.texts, QStringList(2, MissingAttachmentText(path("src/later-gone.txt"))));
    ASSERT_TRUE(ProcessUntil([&] { return !gallery->busy() && gallery->rows().rowCount() == 2; }));
    EXPECT_EQ(Part<QListWidget>(gallery, "dxGalleryControl1")->count(), 2);
}

// After 确定 in database mode the list has the keys on its first row, wherever they were, so
// that the operator reads the rows' states from the top.
TEST_F(AttachmentWindowsTest, StoringLeavesTheListOnItsFirstRowWithTheKeys) {
    TFrm_Clt_PicFile3 editor(nullptr, {.link = receivable15,
                                       .EditMode = 0,
                                       .SaveToDatabase = 1,
                                       .ListCondition = {QStringLiteral("picfileid<0"), {}}});
    editor.show();
    ASSERT_TRUE(ProcessUntil([&] { return !editor.busy(); }));
    editor.AddFiles({sourceFile("a.txt"), sourceFile("b.txt"), sourceFile("c.txt")});
    ASSERT_TRUE(ProcessUntil([&] { return !editor.busy() && editor.list().rowCount() == 3; }));
    auto* grid = Part<DataGrid>(editor, "cxGrid1");
    grid->view()->setFocus();
    for (int r = 0; r < 2; ++r)
        QTest::keyClick(grid->view(), Qt::Key_Down);
    ASSERT_EQ(grid->currentRow(), 2);
    auto* ok = Part<QPushButton>(editor, "BitBtn4");
    test::DesktopClick(ok);
    ASSERT_TRUE(ProcessUntil([&] { return !editor.busy() && editor.Saved == 1; }));
    EXPECT_EQ(editor.list().integer(2, "upstatus"), 1);
    EXPECT_EQ(grid->currentRow(), 0);
    EXPECT_TRUE(grid->view()->hasFocus());
}

// The note, the commands and the buttons keep their panels' heights at the window's design
// size and at its least, the list taking what is left.
TEST_F(AttachmentWindowsTest, TheEditorsPanelsKeepTheirHeightsAtEverySize) {
    TFrm_Clt_PicFile3 editor(nullptr, {.link = {.referBillType = 2}});
    editor.show();
    for (const QSize size : {QSize(1189, 532), QSize(835, 500)}) {
        editor.resize(size);
        ASSERT_TRUE(test::ProcessUntil([&] { return editor.size() == size; }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        for (const auto& [part, height] : {std::pair{"Label1", 70}, std::pair{"SpBtAdd_File", 60},
                                           std::pair{"BitBtn4", 60}}) {
            SCOPED_TRACE(std::string(part) + " at " + std::to_string(size.height()));
            QWidget* panel = Part<QWidget>(editor, part)->parentWidget();
            ASSERT_NE(panel, &editor);
            EXPECT_EQ(panel->height(), height);
        }
        auto* grid = Part<QWidget>(editor, "cxGrid1");
        EXPECT_GT(grid->height(), 200);
    }
}

TEST_F(AttachmentWindowsTest, PasteTakesTheClipboardPicture) {
    TFrm_Clt_PicFile3 editor(nullptr, {.link = {.referBillType = 2}});
    editor.show();
    pastePicture(editor);
    EXPECT_TRUE(editor.list().text(0, "filepath").startsWith(folder() + "/T_Paste/"));
    EXPECT_EQ(editor.list().text(0, "filetype"), QStringLiteral(".jpg"));
    EXPECT_EQ(editor.list().integer(0, "showflag"), 1);

    QGuiApplication::clipboard()->clear();
    MessageBoxAnswerer answers;
    editor.SpBtPasteClick();
    EXPECT_EQ(answers.texts, QStringList{"粘贴板为空！"});
}

/// A program that starts on the folder of its argument (its data module empties the work
/// folders of what nobody holds), says "started" and waits to be told "quit".
int startOnTheFolder(const QStringList& arguments) {
    InitProgramGlobals(arguments.value(0));
    TClt_DM1 dm;
    std::cout << "started" << std::endl;
    std::string line;
    while (std::getline(std::cin, line) && line != "quit") {
    }
    return 0;
}

const bool startRegistered = test::RegisterSecondProgram("start-on-the-folder", &startOnTheFolder);

// A colleague's program starting on the folder while a bill is open leaves the bill's pasted
// and camera pictures, and the bill then saves them; what a killed program left in the same
// work folders goes.
TEST_F(AttachmentWindowsTest, PicturesOfAnOpenBillOutliveAnotherProgramsStart) {
    TFrm_Clt_PicFile3 editor(nullptr, {.link = {.referBillType = 2}});
    editor.show();
    pastePicture(editor);
    takeSnapshots(editor, 1);
    const MemTable files = editor.list();
    ASSERT_EQ(files.rowCount(), 2);
    const QStringList leftOvers{path("T_Paste/killed.jpg"), path("T_Camera/killed.png")};
    for (const QString& left : leftOvers) {
        QFile file(left);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << left.toStdString();
    }

    test::SecondProgram colleague("start-on-the-folder", {folder()});
    ASSERT_EQ(colleague.answer(), QStringLiteral("started"));
    ASSERT_TRUE(colleague.finish());
    for (const QString& left : leftOvers)
        EXPECT_FALSE(QFileInfo::exists(left)) << left.toStdString();
    for (int r = 0; r < files.rowCount(); ++r)
        ASSERT_TRUE(QFileInfo(files.text(r, "filepath")).isFile()) << r;

    execute("insert into aa_company(companyid,tablecode,name,khflag,csflag) "
            "values(1,'K1','甲商行',1,0)");
    SaleSaveInput bill;
    bill.profile = &BillKindProfileOf(0);
    bill.lines = ReadBillLines(*bill.profile, 0);
    bill.header.billdate = QDate(2026, 3, 5);
    bill.header.actdate = QDate(2026, 3, 5);
    bill.header.billcode = QStringLiteral("YS-0001");
    bill.header.tax = TaxChoice::Untaxed;
    bill.header.company_name = QStringLiteral("甲商行");
    bill.header.companyid = 1;
    bill.header.amount = 35;
    bill.totals = ValidateSaleBill(bill.header, bill.lines, false).totals;
    PackAttachmentRows(bill.attachments, files, bill.profile->referBillType);
    const SaveResult saved = SaveSaleBill(bill, SaveRecordOptions::ForSession(SessionSnapshot()));
    ASSERT_TRUE(saved.saved()) << saved.msg.toStdString();
    EXPECT_EQ(
        scalar("select count(*) from aa_picfile where refermasterid=?", {saved.m_pkid}).toInt(), 2);
    for (int r = 0; r < files.rowCount(); ++r) {
        QFile source(files.text(r, "filepath"));
        QFile stored(path("MyFile/") + files.text(r, "filename"));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly) && stored.open(QIODevice::ReadOnly)) << r;
        EXPECT_EQ(stored.readAll(), source.readAll()) << r;
    }
}

TEST_F(AttachmentWindowsTest, ThreeSnapshotsBecomeThreeRows) {
    TFrm_Clt_PicFile3 editor(nullptr, {.link = {.referBillType = 4}});
    editor.show();
    takeSnapshots(editor, 3);
    ASSERT_EQ(editor.list().rowCount(), 3);
    for (int r = 0; r < 3; ++r) {
        EXPECT_TRUE(editor.list().text(r, "filepath").startsWith(folder() + "/T_Camera/"));
        EXPECT_EQ(editor.list().integer(r, "defaultflag"), -1);
    }
}

// Closed, the window sets the device back to the first, and keeps the stored resolution where
// no camera gave it a list to choose from.
TEST_F(AttachmentWindowsTest, CameraWithoutDeviceSaysSoAndKeepsItsResolution) {
    CurrentCameraDeviceFactory() = [](QObject* parent) -> CameraDevice* {
        return new FakeCamera(parent, 0, {});
    };
    IniFile(path("config.ini")).writeInteger("Camera_Cfg", "DeviceIndex", 1);
    IniFile(path("config.ini")).writeInteger("Camera_Cfg", "ResolutionIndex", 3);
    MessageBoxAnswerer answers;
    {
        TFrm_Clt_PicFile5 camera(nullptr);
        camera.show();
        EXPECT_EQ(Part<QLabel>(camera, "dxCameraControl1")->text(),
                  TFrm_Clt_PicFile5::NoCameraText());
        test::SaveShot(camera, "camera-none");
        camera.SpeedButton1Click();
        camera.SpeedButton4Click();
        camera.SpeedButton3Click();
        camera.close();
        EXPECT_FALSE(camera.SnapshotSaved());
    }
    EXPECT_EQ(answers.texts.value(0),
              QStringLiteral("开启摄像头失败！详细信息：") + TFrm_Clt_PicFile5::NoCameraText());
    EXPECT_EQ(answers.texts.value(1), QStringLiteral("当前无图像！"));
    EXPECT_EQ(ReadCameraSettings().DeviceIndex, 0);
    EXPECT_EQ(ReadCameraSettings().ResolutionIndex, 3);
}

// The camera window's top bar is 60 high with 退出 (80 by 36) at its right end, 4 from the left
// and 12 from the top of its end panel; the snapshot shows a hand over it.
TEST_F(AttachmentWindowsTest, CameraTopBarCarriesExitAtItsRightEnd) {
    CurrentCameraDeviceFactory() = [](QObject* parent) -> CameraDevice* {
        return new FakeCamera(parent, 0, {});
    };
    TFrm_Clt_PicFile5 camera(nullptr);
    camera.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&camera));
    camera.resize(835, 500);
    ASSERT_TRUE(test::ProcessUntil([&] { return camera.size() == QSize(835, 500); }));
    camera.layout()->activate();
    auto* bar = Part<QWidget>(camera, "Panel1");
    auto* end = Part<QWidget>(camera, "Panel2");
    auto* exit = Part<QPushButton>(camera, "SpBtClose");
    EXPECT_EQ(bar->height(), 60);
    EXPECT_EQ(end->width(), 100);
    EXPECT_EQ(end->mapTo(&camera, QPoint(end->width(), 0)).x(),
              bar->mapTo(&camera, QPoint(bar->width(), 0)).x());
    EXPECT_EQ(exit->parentWidget(), end);
    EXPECT_EQ(exit->geometry(), QRect(4, 12, 80, 36));
    // The three steps stand one under the other between a fifth and three fifths of the pictures'
    // height.
    const QRect live = Part<QLabel>(camera, "dxCameraControl1")->geometry();
    int above = live.top() + live.height() / 5 - 1;
    for (const char* name : {"SpeedButton1", "SpeedButton4", "SpeedButton3"}) {
        const QRect step = Part<QPushButton>(camera, name)->geometry();
        EXPECT_GT(step.top(), above) << name;
        EXPECT_GE(step.height(), 36) << name;
        above = step.bottom();
    }
    EXPECT_LE(above, live.top() + live.height() * 3 / 5 + 1);
    EXPECT_EQ(Part<QLabel>(camera, "cxImage1")->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_NE(Part<QLabel>(camera, "dxCameraControl1")->cursor().shape(),
              Qt::PointingHandCursor);
}

// The stored device is the camera's for one opening: closed, the window writes the first device
// and the resolution chosen.
TEST_F(AttachmentWindowsTest, CameraListsResolutionsUsesTheStoredDeviceOnceAndStopsAtAHundred) {
    FakeCamera* device = nullptr;
    CurrentCameraDeviceFactory() = [&](QObject* parent) -> CameraDevice* {
        device = new FakeCamera(parent, 2, {QSize(640, 480), QSize(1280, 720), QSize(1920, 1080)});
        return device;
    };
    IniFile(path("config.ini")).writeInteger("Camera_Cfg", "DeviceIndex", 1);
    IniFile(path("config.ini")).writeInteger("Camera_Cfg", "ResolutionIndex", 3);
    MessageBoxAnswerer answers;
    TFrm_Clt_PicFile5 camera(nullptr);
    camera.show();
    auto* box = Part<QComboBox>(camera, "Box_Resolutions");
    ASSERT_EQ(box->count(), 4);
    EXPECT_EQ(box->itemText(0), QString());
    EXPECT_EQ(box->itemText(2), QStringLiteral("1280 x 720"));
    EXPECT_EQ(box->currentIndex(), 3);
    EXPECT_EQ(device->resolution, 2);
    EXPECT_EQ(device->deviceIndex(), 1);
    box->setCurrentIndex(1);
    EXPECT_EQ(device->resolution, 0);
    box->setCurrentIndex(2);
    EXPECT_EQ(device->resolution, 1);
    for (int i = 0; i < 101; ++i) {
        camera.SpeedButton4Click();
        camera.SpeedButton3Click();
    }
    EXPECT_EQ(camera.SavedSnapshots().size(), 100);
    EXPECT_EQ(answers.texts.last(), QStringLiteral("不能超过100张图像！"));
    camera.SpeedButton3Click();
    EXPECT_EQ(answers.texts.last(), QStringLiteral("不能超过100张图像！"));
    camera.close();
    EXPECT_EQ(ReadCameraSettings().DeviceIndex, 0);
    EXPECT_EQ(ReadCameraSettings().ResolutionIndex, 2);
    EXPECT_EQ(ExistingSnapshots(camera.SavedSnapshots()).size(), 100);
}

} // namespace
} // namespace arap
