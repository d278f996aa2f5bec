// The shared picture lists: every picture a window names, drawn sharp at the screen's own pixel
// ratio, one icon per picture.
#include "platform/ribbon/ImageLists.h"
#include "tests/support/ShotFolder.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <gtest/gtest.h>

#include <vector>

using namespace arap;

namespace {

struct Named {
    ImageList list;
    int index;
    const char* caption;
};

// The pictures the windows name, by the captions that carry them.
const std::vector<Named>& namedPictures() {
    using L = ImageList;
    static const std::vector<Named> named{
        {L::SpeedButtons, 0, "新增"},       {L::SpeedButtons, 1, "修改"},
        {L::SpeedButtons, 2, "删除"},       {L::SpeedButtons, 4, "退出"},
        {L::SpeedButtons, 5, "打印"},       {L::SpeedButtons, 6, "查询"},
        {L::SpeedButtons, 9, "保存"},       {L::SpeedButtons, 10, "导出"},
        {L::SpeedButtons, 11, "选择文件"},  {L::SpeedButtons, 12, "选择文件夹"},
        {L::SpeedButtons, 13, "复制图文"},  {L::SpeedButtons, 14, "粘贴图片"},
        {L::SpeedButtons, 15, "清空"},      {L::SpeedButtons, 16, "图像采集"},
        {L::SpeedButtons, 17, "预览文件"},  {L::SpeedButtons, 21, "确定"},
        {L::SpeedButtons, 29, "导入样式"},  {L::SpeedButtons, 30, "恢复"},
        {L::Toolbar, 0, "新增"},            {L::Toolbar, 1, "修改"},
        {L::Toolbar, 2, "删除"},            {L::Toolbar, 3, "退出"},
        {L::Toolbar, 4, "首条"},            {L::Toolbar, 5, "上一条"},
        {L::Toolbar, 6, "下一条"},          {L::Toolbar, 7, "尾条"},
        {L::Toolbar, 8, "导出"},            {L::Toolbar, 9, "未上传"},
        {L::Toolbar, 10, "已上传"},         {L::Toolbar, 11, "上传失败"},
        {L::Toolbar, 12, "放大"},           {L::Toolbar, 13, "缩小"},
        {L::Toolbar, 14, "操作日志"},       {L::Toolbar, 15, "刷新"},
        {L::Toolbar, 16, "选择"},           {L::Toolbar, 18, "原图"},
        {L::Tree, 0, "节点"},               {L::Tree, 1, "选中的节点"},
        {L::PrintStatus, 0, "待打印"},      {L::BillStatus, 2, "已作废"},
        {L::BackupEntries, 0, "数据文件"},  {L::BackupEntries, 1, "打印样式"},
    };
    return named;
}

QImage drawn(const QIcon& icon, int side, qreal ratio, QIcon::Mode mode = QIcon::Normal) {
    return icon.pixmap(QSize(side, side), ratio, mode)
        .toImage()
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

int paintedPixels(const QImage& image) {
    int painted = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            painted += qAlpha(image.pixel(x, y)) > 0;
    return painted;
}

// Each picture is drawn for the pixel ratio of the screen it shows on, in as many pixels as the
// screen has for it, never shrunk or blown up from a drawing made for another ratio; a disabled
// button's picture is greyed, not left in colour.
TEST(ImageLists, EveryNamedPictureIsDrawnAtTheScreensOwnPixelRatio) {
    for (const Named& n : namedPictures()) {
        SCOPED_TRACE(n.caption);
        const QIcon icon = ListImage(n.list, n.index);
        ASSERT_FALSE(icon.isNull());
        const int side = ListImageSide(n.list);
        const QImage twice = drawn(icon, side, 2.0);
        ASSERT_EQ(twice.size(), QSize(side, side) * 2);
        EXPECT_GT(paintedPixels(twice), side * side / 4) << "hardly anything drawn";
        for (const qreal ratio : {1.0, 1.25, 1.5}) {
            SCOPED_TRACE(ratio);
            const QPixmap shown = icon.pixmap(QSize(side, side), ratio);
            EXPECT_EQ(shown.size(), QSize(side, side) * ratio);
            EXPECT_DOUBLE_EQ(shown.devicePixelRatio(), ratio);
            const QImage own = shown.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
            EXPECT_NE(own, twice.scaled(shown.size(), Qt::IgnoreAspectRatio,
                                        Qt::SmoothTransformation))
                << "shrunk from the drawing for 200 %";
        }
        const QImage once = drawn(icon, side, 1.0);
        EXPECT_NE(twice, once.scaled(twice.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation))
            << "blown up from the drawing for 100 %";
        const QImage greyed = drawn(icon, side, 1.0, QIcon::Disabled);
        EXPECT_NE(greyed, once);
        EXPECT_TRUE(greyed.convertToFormat(QImage::Format_Grayscale8)
                        .convertToFormat(QImage::Format_ARGB32_Premultiplied) == greyed ||
                    greyed.allGray())
            << "a disabled picture keeps its colours";
    }
}

// An index means one picture: asked twice it is the same icon, pictures of different commands
// differ, and an index the list holds no picture at shows none rather than another's.
TEST(ImageLists, EachIndexIsItsOwnPicture) {
    const auto& named = namedPictures();
    for (const Named& n : named)
        EXPECT_EQ(ListImage(n.list, n.index).cacheKey(), ListImage(n.list, n.index).cacheKey())
            << n.caption;
    for (size_t a = 0; a < named.size(); ++a)
        for (size_t b = a + 1; b < named.size(); ++b) {
            if (named[a].list != named[b].list)
                continue;
            EXPECT_NE(drawn(ListImage(named[a].list, named[a].index), 24, 1.0),
                      drawn(ListImage(named[b].list, named[b].index), 24, 1.0))
                << named[a].caption << " and " << named[b].caption << " look alike";
        }
    for (const auto& [list, index] : {std::pair{ImageList::SpeedButtons, 3},
                                      {ImageList::SpeedButtons, 99},
                                      {ImageList::SpeedButtons, -1},
                                      {ImageList::BillStatus, 0},
                                      {ImageList::PrintStatus, 1}})
        EXPECT_TRUE(ListImage(list, index).isNull()) << index;
}

// A button given a picture shows that icon at its list's side; a tree node shows picture 0 and,
// selected, picture 1.
TEST(ImageLists, ButtonsAndTreeNodesShowTheirListsPictures) {
    QPushButton button(QStringLiteral("查询"));
    ShowListImage(button, ImageList::SpeedButtons, 6);
    EXPECT_EQ(button.icon().cacheKey(), ListImage(ImageList::SpeedButtons, 6).cacheKey());
    EXPECT_EQ(button.iconSize(), QSize(24, 24));

    const QIcon node = TreeNodeIcon();
    EXPECT_EQ(drawn(node, 16, 2.0), drawn(ListImage(ImageList::Tree, 0), 16, 2.0));
    EXPECT_EQ(drawn(node, 16, 2.0, QIcon::Selected),
              drawn(ListImage(ImageList::Tree, 1), 16, 2.0));
}

// Saves every picture at 100 % and 200 % into one sheet per scale, to look at.
TEST(ImageLists, DISABLED_PicturesDemo) {
    for (const qreal ratio : {1.0, 2.0}) {
        const int cell = 40;
        const auto& named = namedPictures();
        QImage sheet(QSize(cell * 8, cell * int((named.size() + 7) / 8)) * ratio,
                     QImage::Format_ARGB32_Premultiplied);
        sheet.setDevicePixelRatio(ratio);
        sheet.fill(Qt::white);
        QPainter p(&sheet);
        for (size_t i = 0; i < named.size(); ++i) {
            const QRect at(int(i % 8) * cell + 4, int(i / 8) * cell + 4, 24, 24);
            ListImage(named[i].list, named[i].index).paint(&p, at);
            ListImage(named[i].list, named[i].index)
                .paint(&p, at.translated(26, 0).adjusted(0, 0, -14, -14), Qt::AlignCenter,
                       QIcon::Disabled);
        }
        p.end();
        sheet.save(test::ShotFolder(QStringLiteral("pictures")) +
                   QStringLiteral("/pictures@%1x.png").arg(ratio));
    }
}

} // namespace
