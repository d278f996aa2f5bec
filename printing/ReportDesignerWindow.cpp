/*
 * Runs the template designer as a modal dialog: a field tree, the page canvas and a property panel
 * side by side over one ReportDesignerModel. Canvas signals lead to showSelection, which fills the
 * panel from the model; the panel's own signals lead to applyProperties and applyBandProperties,
 * which write back to the model and refresh the canvas. The flag showing_ keeps the first path
 * from setting off the second. Edits of the bands or the page end in layoutChanged, which resizes
 * the canvas and shares out the pane widths again. Closing goes through reject(), which offers to
 * save, and OpenReportDesigner reports whether a save succeeded.
 */
#include "printing/ReportDesignerWindow.h"
#include "app/ui/DialogSetup.h"
#include "app/ui/FileDialog.h"
#include "app/ui/MessageBoxes.h"
#include "app/ui/ModalRun.h"
#include "app/ui/NumberEdit.h"
#include "app/ui/PartsLetGo.h"
#include "app/ui/ScrollingPart.h"
#include "app/ui/StoredRight.h"
#include "app/ui/WidgetNames.h"
#include "data/ErrorLog.h"
#include "data/Rights.h"
#include "platform/ribbon/Ribbon.h"
#include "platform/sys/PictureFile.h"
#include "printing/BillPrinting.h"
#include "printing/PR_PrintCfgListModel.h"
#include "printing/ReportDesignerCanvas.h"
#include "printing/ReportDesignerModel.h"
#include "printing/ReportFonts.h"
#include "printing/ReportFunctions.h"
#include "printing/ReportPreviewWindow.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFontInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace arap {

namespace {

const QString DesignerSaveFailureCode = QStringLiteral("ReportDesigner_10001");
const QString PreviewFailureCode = QStringLiteral("ReportDesigner_10002");

/// The property panel's own scroller: as high as the window leaves it, as wide as the panel
/// with its scroll bar, so that nothing in it is squeezed. A wheel over the panel scrolls the
/// panel and goes no further, also at its ends: on a small screen the dialog scrolls as a whole,
/// and the wheel would take the commands above the panes out of sight.
class PropertyScroller : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

    // givePageItsWidth takes the panel's least width from here. The horizontal scroll bar is
    // switched off, so whatever a narrower pane cut off could not be scrolled to.
    QSize minimumSizeHint() const override {
        return {ScrollingWidth(*this), QScrollArea::minimumSizeHint().height()};
    }

protected:
    void wheelEvent(QWheelEvent* event) override {
        // accept() comes after the base call, which may leave the event ignored when there is
        // nothing more to scroll; an ignored wheel event goes on to the parent.
        QScrollArea::wheelEvent(event);
        event->accept();
    }
};

/// Tree items that insert into the text carry their token under this role.
constexpr int TokenRole = Qt::UserRole + 1;
// The text the label under the tree shows for the current item. Branches carry none, so the label
// is empty on them.
constexpr int HelpRole = Qt::UserRole + 2;

// The position in `papers` is also the index in the paper list of editPage, and the first index
// past the table is the entry for a custom size.
struct Paper {
    const char* caption;
    double widthMm;
    double heightMm;
};

/// Paper the page setup offers; the continuous forms are those of dot-matrix bill printers.
const Paper papers[] = {
    {"A4", 210, 297},
    {"A5", 148, 210},
    {"B5", 176, 250},
    {"Letter", 215.9, 279.4},
    {"241×280（一等分）", 241, 280},
    {"241×140（二等分）", 241, 140},
    {"241×93（三等分）", 241, 93},
};

/// A length of the page in millimetres (its caption names the unit).
NumberEdit* millimetres(QWidget* parent, double value, double low, const char* name,
                        const char* caption) {
    auto* box = new NumberEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setRefusalName(QString::fromUtf8(caption));
    box->setNumberFormat(QStringLiteral("0.0"));
    // The range comes before the value: a QDoubleSpinBox starts with a maximum of 99.99 and would
    // cut a paper width such as 210 to it.
    box->setRange(low, 2000);
    box->setValue(value);
    return box;
}

/// The page setup dialog; true when the operator confirmed a changed page.
bool editPage(QWidget* parent, ReportPageSetup& page) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("PageSetupDialog"));
    SetUpDialog(dialog, {.caption = QStringLiteral("页面设置"),
                         .border = DialogBorder::Fixed,
                         .fixedSize = QSize(340, 300)});
    auto* form = new QFormLayout(&dialog);
    auto* paper = new QComboBox(&dialog);
    paper->setObjectName(QStringLiteral("PaperBox"));
    for (const Paper& p : papers)
        paper->addItem(QString::fromUtf8(p.caption));
    paper->addItem(QStringLiteral("自定义"));
    auto* width = millimetres(&dialog, page.widthMm, 10, "PaperWidth", "宽度");
    auto* height = millimetres(&dialog, page.heightMm, 10, "PaperHeight", "高度");
    auto* orientation = new QComboBox(&dialog);
    orientation->setObjectName(QStringLiteral("OrientationBox"));
    orientation->addItems({QStringLiteral("纵向"), QStringLiteral("横向")});
    orientation->setCurrentIndex(page.landscape ? 1 : 0);
    auto* left = millimetres(&dialog, page.leftMm, 0, "LeftMargin", "左边距");
    auto* top = millimetres(&dialog, page.topMm, 0, "TopMargin", "上边距");
    auto* right = millimetres(&dialog, page.rightMm, 0, "RightMargin", "右边距");
    auto* bottom = millimetres(&dialog, page.bottomMm, 0, "BottomMargin", "下边距");
    form->addRow(QStringLiteral("纸张："), paper);
    form->addRow(QStringLiteral("宽度(mm)："), width);
    form->addRow(QStringLiteral("高度(mm)："), height);
    form->addRow(QStringLiteral("方向："), orientation);
    form->addRow(QStringLiteral("左边距(mm)："), left);
    form->addRow(QStringLiteral("上边距(mm)："), top);
    form->addRow(QStringLiteral("右边距(mm)："), right);
    form->addRow(QStringLiteral("下边距(mm)："), bottom);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

    // The list shows the paper the sizes match; choosing a paper sets the sizes.
    const auto showPaper = [&] {
        // Without the block, selecting the match would run the handler below, which writes the
        // table's sizes over what was typed: a width of 210.04 counts as A4 and would jump back to
        // 210.
        const QSignalBlocker block(paper);
        // Starts at the entry for a custom size, which stays when no paper matches. The tolerance
        // of 0.05 is half of the one decimal the boxes show. The orientation plays no part in the
        // match.
        int match = int(std::size(papers));
        for (int i = 0; i < int(std::size(papers)); ++i)
            if (std::abs(papers[i].widthMm - width->value()) < 0.05 &&
                std::abs(papers[i].heightMm - height->value()) < 0.05)
                match = i;
        paper->setCurrentIndex(match);
    };
    showPaper();
    QObject::connect(paper, &QComboBox::currentIndexChanged, &dialog, [&](int index) {
        if (index < 0 || index >= int(std::size(papers)))
            return;
        // Going from A4 to A5, this first call already runs showPaper, with 148 by 297, and the
        // list shows the custom entry for a moment; the height then completes the match. `index`
        // is a copy, so the second call still uses the paper that was chosen.
        width->setValue(papers[index].widthMm);
        height->setValue(papers[index].heightMm);
    });
    QObject::connect(width, &QDoubleSpinBox::valueChanged, &dialog, showPaper);
    QObject::connect(height, &QDoubleSpinBox::valueChanged, &dialog, showPaper);

    // `page` is written only after the dialog was accepted, so cancelling leaves the caller's
    // values alone. The handlers above hold references to locals of this function, which works
    // because the dialog runs to its end in here.
    if (RunModal(dialog) != QDialog::Accepted)
        return false;
    page.widthMm = width->value();
    page.heightMm = height->value();
    page.landscape = orientation->currentIndex() == 1;
    page.leftMm = left->value();
    page.topMm = top->value();
    page.rightMm = right->value();
    page.bottomMm = bottom->value();
    return true;
}

QString caption(const BillPrintOutcome& loaded) {
    const QString style = loaded.style.stylename;
    return style.isEmpty() ? QStringLiteral("报表设计")
                           : QStringLiteral("报表设计 - %1").arg(style);
}

} // namespace

bool OpenReportDesigner(QWidget* owner, const BillPrintOutcome& loaded) {
    ReportDesignerWindow window(owner, loaded);
    RunModal(window);
    // True once a save succeeded, also when later edits were then thrown away on closing.
    return window.saved();
}

// The model takes the template and the data sets by value, so edits do not reach `loaded`; they
// leave the window through the model's save.
ReportDesignerWindow::ReportDesignerWindow(QWidget* parent, const BillPrintOutcome& loaded)
    : QDialog(parent), model_(std::make_unique<ReportDesignerModel>(
                           loaded.report, loaded.templatePath, loaded.data)) {
    setObjectName(QStringLiteral("ReportDesignerWindow"));
    SetUpDialog(
        *this,
        {.caption = caption(loaded), .minimumSize = QSize(900, 600), .size = QSize(1280, 820)});
    auto* layout = new QVBoxLayout(this);
    // Comes first because it creates hint_, which the change listener and the selection handler
    // below use, and because its bar is to stand above the panes.
    buildCommands(layout);

    // "已保存" holds only while nothing changed since the save.
    model_->setChangeListener([this] {
        if (hint_->text() == QStringLiteral("已保存"))
            hint_->clear();
    });

    canvas_ = new ReportDesignerCanvas(*model_, this);
    page_ = new QScrollArea(this);
    page_->setObjectName(QStringLiteral("DesignerPage"));
    page_->setWidget(canvas_);
    page_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    panes_ = new QSplitter(Qt::Horizontal, this);
    // The order fixes the pane indices 0, 1 and 2 for tree, page and properties, by which
    // fieldTreeWidth and givePageItsWidth address them.
    panes_->addWidget(buildFieldTree());
    panes_->addWidget(page_);
    panes_->addWidget(buildPropertyPanel());
    // The page alone has a stretch factor, so it takes the width a larger window brings.
    panes_->setStretchFactor(1, 1);
    panes_->setSizes({200, 800, 280});
    layout->addWidget(panes_, 1);

    connect(canvas_, &ReportDesignerCanvas::selectionChanged, this, [this] {
        // The hint to place an object ends with the placing.
        if (placingHint_ && !canvas_->placing()) {
            hint_->clear();
            placingHint_ = false;
        }
        showSelection();
    });
    connect(canvas_, &ReportDesignerCanvas::geometryChanged, this,
            &ReportDesignerWindow::showSelection);
    // Nothing is selected yet, so this shows an empty object and disables both property groups.
    showSelection();
}

ReportDesignerWindow::~ReportDesignerWindow() {
    // The canvas keeps a reference to *model_. Child widgets still there after this body are
    // deleted by the QWidget base, and by then the member model_ is already gone, so this call has
    // to stand here.
    LetGoOfParts(*this);
}

void ReportDesignerWindow::buildCommands(QVBoxLayout* layout) {
    auto* bar = new QHBoxLayout;
    const auto button = [&](const char* name, const QString& text, auto slot) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        connect(b, &QToolButton::clicked, this, slot);
        bar->addWidget(b);
        return b;
    };
    button("SaveButton", QStringLiteral("保存"), [this] { saveTemplate(); });
    button("PreviewButton", QStringLiteral("预览"), [this] { showPreview(); });
    button("PageSetupButton", QStringLiteral("页面设置"), [this] { showPageSetup(); });
    bar->addSpacing(16);
    const struct {
        const char* name;
        const char* text;
        ReportObjectKind kind;
    } placers[] = {{"PlaceMemoButton", "文本", ReportObjectKind::Memo},
                   {"PlaceLineButton", "直线", ReportObjectKind::Line},
                   {"PlaceRectangleButton", "矩形", ReportObjectKind::Rectangle},
                   {"PlacePictureButton", "图片", ReportObjectKind::Picture}};
    for (const auto& placer : placers) {
        // Kind and caption are copied for the lambda: `placers` is local to this function and gone
        // by the time the button is clicked.
        const ReportObjectKind kind = placer.kind;
        const QString what = QString::fromUtf8(placer.text);
        button(placer.name, what, [this, kind, what] {
            canvas_->placeNext(kind);
            hint_->setText(QStringLiteral("在报表区中单击放置%1").arg(what));
            // Marks the hint as belonging to the placing, so that the canvas's selectionChanged
            // handler clears this text and no other once the canvas is no longer armed.
            placingHint_ = true;
        });
    }
    button("DeleteObjectButton", QStringLiteral("删除对象"), [this] { removeObject(); });
    bar->addSpacing(16);
    // The click itself does nothing; with InstantPopup a press on the button opens the menu set
    // below.
    QToolButton* add = button("AddBandButton", QStringLiteral("添加报表区"), [] {});
    add->setPopupMode(QToolButton::InstantPopup);
    auto* bands = new QMenu(add);
    // Counts through the enum, which needs its values to run from 0 without gaps and PageFooter to
    // be the last. A kind added behind it would not appear in the menu.
    for (int kind = 0; kind <= int(ReportBandKind::PageFooter); ++kind)
        bands->addAction(ReportBandCaption(ReportBandKind(kind)), this,
                         [this, kind] { addBand(kind); });
    add->setMenu(bands);
    // Polishing applies the style's font and padding, which the size hint on the next line depends
    // on; the room for the menu arrow is added to that width.
    add->ensurePolished();
    add->setMinimumWidth(add->sizeHint().width() + MenuArrowRoom(*add));
    button("RemoveBandButton", QStringLiteral("删除报表区"), [this] { removeBand(); });
    hint_ = new QLabel(this);
    hint_->setObjectName(QStringLiteral("DesignerHint"));
    bar->addSpacing(16);
    bar->addWidget(hint_);
    bar->addStretch();
    button("CloseButton", QStringLiteral("关闭"), [this] { reject(); });
    layout->addLayout(bar);
}

QWidget* ReportDesignerWindow::buildFieldTree() {
    auto* holder = new QWidget(this);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    fieldTree_ = new QTreeWidget(holder);
    fieldTree_->setObjectName(QStringLiteral("FieldTree"));
    fieldTree_->setHeaderLabel(QStringLiteral("打印字段与函数（双击插入）"));
    // A declaration longer than the tree is as wide scrolls into sight rather than ending in
    // "…"; the help under the tree shows it whole as well.
    fieldTree_->header()->setStretchLastSection(false);
    fieldTree_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    const auto branch = [this](const QString& text) {
        // The item is created with the tree as its parent, because setExpanded has an effect only
        // on an item that is already in a tree.
        auto* item = new QTreeWidgetItem(fieldTree_, {text});
        item->setExpanded(true);
        return item;
    };
    const QString setCaptions[] = {QStringLiteral("单据（%1）"), QStringLiteral("明细（%1）")};
    for (int s = 0; s < 2; ++s) {
        // Set 0 goes under the bill caption and set 1 under the detail caption, so both arrays are
        // read in the same order.
        const ReportDataSet& set = model_->data().set(s);
        QTreeWidgetItem* top = branch(setCaptions[s].arg(set.name));
        for (const QString& field : set.fields) {
            auto* item = new QTreeWidgetItem(top, {field});
            item->setData(0, TokenRole, ReportFieldToken(set.name, field));
            item->setData(0, HelpRole, ReportFieldToken(set.name, field));
        }
    }
    QTreeWidgetItem* functions = branch(QStringLiteral("报表函数"));
    QHash<QString, QTreeWidgetItem*> categories;
    for (const ReportFunctionDeclaration& function : ReportFunctionDeclarations()) {
        // A reference to the hash's slot: operator[] puts a null pointer there for a category not
        // met before, and the first function of that category fills it with a new branch. Later
        // functions find the branch, even when the categories are mixed in the list.
        QTreeWidgetItem*& category = categories[function.category];
        if (!category) {
            category = new QTreeWidgetItem(functions, {function.category});
            category->setExpanded(true);
        }
        auto* item = new QTreeWidgetItem(category, {function.declaration});
        item->setData(0, TokenRole, ReportFunctionToken(function));
        item->setData(0, HelpRole, function.declaration + u'\n' + function.description);
        item->setToolTip(0, function.description);
    }
    fieldHelp_ = new QLabel(holder);
    fieldHelp_->setObjectName(QStringLiteral("FieldHelp"));
    fieldHelp_->setWordWrap(true);
    fieldHelp_->setMinimumHeight(48);
    fieldHelp_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(fieldTree_, 1);
    layout->addWidget(fieldHelp_);
    connect(fieldTree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        fieldHelp_->setText(item ? item->data(0, HelpRole).toString() : QString());
    });
    connect(fieldTree_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        const QString token = item->data(0, TokenRole).toString();
        // Branches have no token, so a double click on one inserts nothing and just folds or
        // unfolds it.
        if (!token.isEmpty())
            insertIntoText(token);
    });
    return holder;
}

QWidget* ReportDesignerWindow::buildPropertyPanel() {
    auto* panel = new QWidget(this);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);

    objectGroup_ = new QGroupBox(QStringLiteral("对象属性"), panel);
    auto* form = new QFormLayout(objectGroup_);
    objectName_ = new QLineEdit(objectGroup_);
    objectText_ = new QPlainTextEdit(objectGroup_);
    objectText_->setMinimumHeight(90);
    // The families of the print table only, each shown in the face it prints with, so that a
    // template drawn here prints alike on every machine; a stored name stays as it is.
    fontFamily_ = new QComboBox(objectGroup_);
    fontFamily_->setEditable(true);
    // Otherwise Enter in the editable box would add whatever was typed to the list of families.
    fontFamily_->setInsertPolicy(QComboBox::NoInsert);
    for (const QString& family : ReportFontFamilies()) {
        fontFamily_->addItem(family);
        fontFamily_->setItemData(
            fontFamily_->count() - 1,
            ReportFont(family, QFontInfo(fontFamily_->font()).pixelSize(), false, false),
            Qt::FontRole);
    }
    fontSize_ = new NumberEdit(objectGroup_);
    fontSize_->setNumberFormat(QStringLiteral("0.#"));
    fontSize_->setRange(1, 200);
    fontSize_->setRefusalName(QStringLiteral("字号"));
    bold_ = new QCheckBox(QStringLiteral("粗体"), objectGroup_);
    italic_ = new QCheckBox(QStringLiteral("斜体"), objectGroup_);
    horizontalAlign_ = new QComboBox(objectGroup_);
    // The second argument is the value kept in the template and the first only its caption.
    // showSelection finds the entry by that value and applyProperties reads it back, so a caption
    // can be reworded without touching stored templates.
    horizontalAlign_->addItem(QStringLiteral("左对齐"), QStringLiteral("left"));
    horizontalAlign_->addItem(QStringLiteral("居中"), QStringLiteral("center"));
    horizontalAlign_->addItem(QStringLiteral("右对齐"), QStringLiteral("right"));
    verticalAlign_ = new QComboBox(objectGroup_);
    verticalAlign_->addItem(QStringLiteral("顶端"), QStringLiteral("top"));
    verticalAlign_->addItem(QStringLiteral("居中"), QStringLiteral("middle"));
    verticalAlign_->addItem(QStringLiteral("底端"), QStringLiteral("bottom"));
    wordWrap_ = new QCheckBox(QStringLiteral("自动换行"), objectGroup_);
    auto* frame = new QGridLayout;
    const char* sideNames[] = {"左", "上", "右", "下"};
    // The order left, top, right, bottom has to match the letters "ltrb" that showSelection and
    // applyProperties index by the same number. The grid puts left and top in the first row, right
    // and bottom in the second.
    for (int i = 0; i < 4; ++i) {
        frameSides_[i] = new QCheckBox(QString::fromUtf8(sideNames[i]), objectGroup_);
        frame->addWidget(frameSides_[i], i / 2, i % 2);
    }
    displayFormat_ = new QLineEdit(objectGroup_);
    displayFormat_->setPlaceholderText(QStringLiteral("如 #,##0.00"));
    objectVisible_ = new QCheckBox(QStringLiteral("可见"), objectGroup_);
    pictureButton_ = new QPushButton(QStringLiteral("选择图片…"), objectGroup_);
    // Two to a row, so that the panel keeps narrow enough to leave the page its width.
    auto* style = new QGridLayout;
    style->addWidget(bold_, 0, 0);
    style->addWidget(italic_, 0, 1);
    style->addWidget(wordWrap_, 1, 0, 1, 2);
    form->addRow(QStringLiteral("名称："), objectName_);
    form->addRow(QStringLiteral("文本："), objectText_);
    form->addRow(QStringLiteral("字体："), fontFamily_);
    form->addRow(QStringLiteral("字号："), fontSize_);
    form->addRow(QString(), style);
    form->addRow(QStringLiteral("水平对齐："), horizontalAlign_);
    form->addRow(QStringLiteral("垂直对齐："), verticalAlign_);
    form->addRow(QStringLiteral("边框："), frame);
    form->addRow(QStringLiteral("显示格式："), displayFormat_);
    form->addRow(QString(), objectVisible_);
    form->addRow(QStringLiteral("图片："), pictureButton_);

    bandGroup_ = new QGroupBox(QStringLiteral("报表区属性"), panel);
    auto* bandForm = new QFormLayout(bandGroup_);
    bandKind_ = new QLabel(bandGroup_);
    bandHeight_ = new NumberEdit(bandGroup_);
    bandHeight_->setNumberFormat(QStringLiteral("0"));
    bandHeight_->setRange(0, 5000);
    bandHeight_->setRefusalName(QStringLiteral("报表区高度"));
    // A new height keeps the band's objects inside it: taken only when the typing ends, or
    // typing "120" would pass through 1 and squash every object on the way.
    bandHeight_->setKeyboardTracking(false);
    bandVisible_ = new QCheckBox(QStringLiteral("可见"), bandGroup_);
    bandForm->addRow(QStringLiteral("类型："), bandKind_);
    bandForm->addRow(QStringLiteral("高度："), bandHeight_);
    bandForm->addRow(QString(), bandVisible_);
    // The rows of a bill grow with their longest text, whose cells are to wrap (自动换行).
    bandStretch_ = new QCheckBox(QStringLiteral("随内容增高"), bandGroup_);
    bandForm->addRow(QString(), bandStretch_);

    layout->addWidget(objectGroup_);
    layout->addWidget(bandGroup_);
    layout->addStretch();

    NameParts({{objectName_, "ObjectName"},
               {objectText_, "ObjectText"},
               {fontFamily_, "FontFamily"},
               {fontSize_, "FontSize"},
               {bold_, "FontBold"},
               {italic_, "FontItalic"},
               {horizontalAlign_, "HorizontalAlign"},
               {verticalAlign_, "VerticalAlign"},
               {wordWrap_, "WordWrap"},
               {displayFormat_, "DisplayFormat"},
               {objectVisible_, "ObjectVisible"},
               {pictureButton_, "PictureButton"},
               {bandHeight_, "BandHeight"},
               {bandVisible_, "BandVisible"},
               {bandStretch_, "BandStretch"}});

    const auto apply = [this] { applyProperties(); };
    // The name is taken when its editing ends, the text at each keystroke. Taken letter by letter,
    // typing "Memo12" would pass through "Memo1" and be refused if another object has that name.
    connect(objectName_, &QLineEdit::editingFinished, this, [this] { applyProperties(true); });
    connect(objectText_, &QPlainTextEdit::textChanged, this, apply);
    connect(fontFamily_, &QComboBox::currentIndexChanged, this, apply);
    // A family picked from the list arrives through currentIndexChanged, a typed one here, when
    // the editing ends.
    connect(fontFamily_->lineEdit(), &QLineEdit::editingFinished, this, apply);
    connect(fontSize_, &QDoubleSpinBox::valueChanged, this, apply);
    for (QCheckBox* box : {bold_, italic_, wordWrap_, objectVisible_})
        connect(box, &QCheckBox::toggled, this, apply);
    for (QCheckBox* box : frameSides_)
        connect(box, &QCheckBox::toggled, this, apply);
    for (QComboBox* box : {horizontalAlign_, verticalAlign_})
        connect(box, &QComboBox::currentIndexChanged, this, apply);
    connect(displayFormat_, &QLineEdit::textChanged, this, apply);
    connect(pictureButton_, &QPushButton::clicked, this, &ReportDesignerWindow::choosePicture);
    connect(bandHeight_, &QDoubleSpinBox::valueChanged, this,
            &ReportDesignerWindow::applyBandProperties);
    for (QCheckBox* box : {bandVisible_, bandStretch_})
        connect(box, &QCheckBox::toggled, this, &ReportDesignerWindow::applyBandProperties);
    auto* scroller = new PropertyScroller(this);
    scroller->setObjectName(QStringLiteral("PropertyScroller"));
    scroller->setFrameShape(QFrame::NoFrame);
    // Lets the panel fill the scroller's width; where its height does not fit, the vertical bar
    // takes over.
    scroller->setWidgetResizable(true);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->viewport()->setBackgroundRole(QPalette::Window);
    scroller->setWidget(panel);
    return scroller;
}

void ReportDesignerWindow::showSelection() {
    // Setting the widgets below fires the same signals as the operator's edits. Without this flag
    // the first of them would run applyProperties while the others still held the previous
    // object's values, and those would be written into the newly selected object.
    showing_ = true;
    const ReportObject* object = model_->selected();
    // With no object selected the widgets show the defaults of an empty ReportObject rather than
    // the last object's values.
    const ReportObject shown = object ? *object : ReportObject();
    const bool memo = object && object->kind == ReportObjectKind::Memo;
    const bool picture = object && object->kind == ReportObjectKind::Picture;
    objectGroup_->setEnabled(object);
    objectName_->setText(shown.name);
    // setPlainText puts the cursor back to the start and drops the undo history, so it is called
    // only when the text differs.
    if (objectText_->toPlainText() != shown.text)
        objectText_->setPlainText(shown.text);
    objectText_->setEnabled(object && object->kind != ReportObjectKind::Line &&
                            object->kind != ReportObjectKind::Rectangle);
    // The stored family stays in the box even when the list lacks it (as "SimSun"), so editing
    // another property never swaps the template's font for another.
    fontFamily_->setCurrentIndex(fontFamily_->findText(shown.fontFamily, Qt::MatchFixedString));
    // Comes after setCurrentIndex, which overwrites the edit text: for a family that is not in the
    // list the index is -1 and the text would be left empty.
    fontFamily_->setEditText(shown.fontFamily);
    fontSize_->setValue(shown.fontSize);
    bold_->setChecked(shown.bold);
    italic_->setChecked(shown.italic);
    // findData gives -1 for a stored value the list does not know; the box then shows its first
    // entry instead of none.
    horizontalAlign_->setCurrentIndex(
        std::max(0, horizontalAlign_->findData(shown.horizontalAlign)));
    verticalAlign_->setCurrentIndex(std::max(0, verticalAlign_->findData(shown.verticalAlign)));
    wordWrap_->setChecked(shown.wordWrap);
    const QString sides = QStringLiteral("ltrb");
    // A frame of "lb" ticks the boxes for left and bottom.
    for (int i = 0; i < 4; ++i)
        frameSides_[i]->setChecked(shown.frame.contains(sides.at(i)));
    displayFormat_->setText(shown.displayFormat);
    objectVisible_->setChecked(shown.visible);
    // Mostly the widgets applyProperties reads for a memo alone; the two lists have to be kept in
    // step, or a widget could be edited without effect.
    for (QWidget* memoOnly : std::initializer_list<QWidget*>{
             fontFamily_, fontSize_, bold_, italic_, horizontalAlign_, verticalAlign_, wordWrap_,
             displayFormat_, frameSides_[0], frameSides_[1], frameSides_[2], frameSides_[3]})
        memoOnly->setEnabled(memo);
    pictureButton_->setEnabled(picture);

    const int band = model_->selectedBand();
    // An object is selected together with its band, so this group stays enabled while an object is
    // being edited.
    bandGroup_->setEnabled(band >= 0);
    if (band >= 0) {
        const ReportBand& b = model_->report().bands.at(band);
        bandKind_->setText(ReportBandCaption(b.kind));
        bandHeight_->setValue(b.height);
        bandVisible_->setChecked(b.visible);
        bandStretch_->setChecked(b.stretch);
    } else {
        bandKind_->clear();
    }
    // Released only here, because the band widgets above are covered by the same flag in
    // applyBandProperties.
    showing_ = false;
    canvas_->update();
}

void ReportDesignerWindow::applyProperties(bool withName) {
    const ReportObject* object = model_->selected();
    if (showing_ || !object)
        return;
    // Starts from the stored object, so what the panel does not show, such as its geometry or
    // picture data, goes back to the model unchanged.
    ReportObject changed = *object;
    if (withName)
        changed.name = objectName_->text().trimmed();
    changed.text = objectText_->toPlainText();
    if (changed.kind == ReportObjectKind::Memo) {
        changed.fontFamily = fontFamily_->currentText().trimmed();
        changed.fontSize = fontSize_->value();
        changed.bold = bold_->isChecked();
        changed.italic = italic_->isChecked();
        changed.horizontalAlign = horizontalAlign_->currentData().toString();
        changed.verticalAlign = verticalAlign_->currentData().toString();
        changed.wordWrap = wordWrap_->isChecked();
        changed.displayFormat = displayFormat_->text();
        // Rebuilt in the fixed order of the letters: left and bottom ticked give "lb", no box
        // ticked an empty frame.
        changed.frame.clear();
        const QString sides = QStringLiteral("ltrb");
        for (int i = 0; i < 4; ++i)
            if (frameSides_[i]->isChecked())
                changed.frame += sides.at(i);
    }
    changed.visible = objectVisible_->isChecked();
    // The model compares the result with the stored object, so a signal that changed nothing does
    // not mark the template modified.
    const QString refusal = model_->updateSelected(changed);
    if (!refusal.isEmpty()) {
        ShowMessage(this, refusal);
        // Puts the stored name back into the box, since the model took nothing from a refused
        // change.
        showSelection();
        return;
    }
    canvas_->update();
}

void ReportDesignerWindow::applyBandProperties() {
    if (showing_ || model_->selectedBand() < 0)
        return;
    // Whichever widget fired, all three values are sent; the model's setters ignore a value equal
    // to the stored one. The selection is not touched by them, so the index stays the same
    // throughout.
    model_->setBandHeight(model_->selectedBand(), bandHeight_->value());
    model_->setBandVisible(model_->selectedBand(), bandVisible_->isChecked());
    model_->setBandStretch(model_->selectedBand(), bandStretch_->isChecked());
    // A changed height shifts the bands below it, so the canvas has to measure itself again and
    // not merely repaint.
    canvas_->relayout();
}

void ReportDesignerWindow::insertIntoText(const QString& token) {
    const ReportObject* object = model_->selected();
    if (!object || object->kind != ReportObjectKind::Memo) {
        ShowMessage(this, QStringLiteral("请先选择一个文本对象！"));
        return;
    }
    // Inserts at the cursor, in place of any marked text. The model is not called here: the
    // insertion fires textChanged, and applyProperties carries the new text over.
    objectText_->insertPlainText(token);
    objectText_->setFocus();
}

void ReportDesignerWindow::choosePicture() {
    // Yields an empty string when the dialog returns no path, which ends the method below.
    const QString file =
        RunFileDialog(
            this,
            {.mode = FileDialogMode::OpenFile,
             .caption = QStringLiteral("选择图片"),
             .filters = {QStringLiteral("图片文件 (*.png *.jpg *.jpeg *.bmp *.gif *.tif *.tiff)")}})
            .paths.value(0);
    if (file.isEmpty() || !model_->selected())
        return;
    // The reader refuses one of the program's data files.
    QString unreadable;
    const QImage image = ReadPicture(file, &unreadable);
    if (image.isNull()) {
        ShowMessage(this, PictureRefusalText(QStringLiteral("无法读取图片文件！"), unreadable, file));
        return;
    }
    // The picture goes into the template itself, so the template carries no outside path.
    QByteArray png;
    // Whatever format the file had, the object receives PNG data. The buffer writes straight into
    // `png` and has to be open before the image is saved to it.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    ReportObject changed = *model_->selected();
    changed.pictureData = png;
    changed.text.clear();
    // The result can be ignored: the name is unchanged, and a duplicate name is the one thing the
    // model refuses.
    model_->updateSelected(changed);
    showSelection();
}

void ReportDesignerWindow::addBand(int kind) {
    // The model refuses a second band of the same kind with -1. Otherwise it has already selected
    // the new band, and layoutChanged shows it in the panel.
    if (model_->addBand(ReportBandKind(kind)) < 0) {
        ShowMessage(
            this, QStringLiteral("报表中已有%1区！").arg(ReportBandCaption(ReportBandKind(kind))));
        return;
    }
    layoutChanged();
}

void ReportDesignerWindow::removeBand() {
    const int band = model_->selectedBand();
    if (band < 0) {
        ShowMessage(this, QStringLiteral("请先选择一个报表区！"));
        return;
    }
    // Refers into the model's band list, so it must not be used after removeBand.
    const ReportBand& b = model_->report().bands.at(band);
    if (!AskQuestion(this, QStringLiteral("确定删除报表区“%1”及其中的对象吗？").arg(b.name),
                     DefaultAnswer::No))
        return;
    model_->removeBand(band);
    layoutChanged();
}

void ReportDesignerWindow::removeObject() {
    // The bands keep their sizes and the band stays selected, so refreshing the panel and
    // repainting is enough; no relayout follows.
    if (!model_->removeSelected()) {
        ShowMessage(this, QStringLiteral("请先选择一个对象！"));
        return;
    }
    showSelection();
}

void ReportDesignerWindow::layoutChanged() {
    // The canvas takes its new size first, because givePageItsWidth reads the canvas's width and
    // height.
    canvas_->relayout();
    givePageItsWidth();
    showSelection();
}

void ReportDesignerWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Resizes before the window is shown find the panes invisible and change nothing, so the first
    // sharing out happens here.
    givePageItsWidth();
}

void ReportDesignerWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    givePageItsWidth();
}

int ReportDesignerWindow::fieldTreeWidth(int panesWidth) const {
    // The data sets, their fields and the function kinds; a declaration below its kind scrolls
    // into sight and is shown whole in the help under the tree.
    const QAbstractItemModel* items = fieldTree_->model();
    // Begins with the header's width and grows to the widest name on the first two levels. With an
    // indentation of 20 and a decorated root, a name 100 wide needs 120 on the first level and 140
    // on the second.
    int names = fieldTree_->header()->sectionSizeHint(0);
    const int step = fieldTree_->indentation();
    const int root = fieldTree_->rootIsDecorated() ? step : 0;
    for (int top = 0; top < items->rowCount(); ++top) {
        const QModelIndex branch = items->index(top, 0);
        names = std::max(names, root + fieldTree_->sizeHintForIndex(branch).width());
        for (int row = 0; row < items->rowCount(branch); ++row)
            names = std::max(
                names,
                root + step + fieldTree_->sizeHintForIndex(items->index(row, 0, branch)).width());
    }
    const int wanted =
        names + 2 * fieldTree_->frameWidth() + fieldTree_->verticalScrollBar()->sizeHint().width();
    const int least = panes_->widget(0)->minimumSizeHint().width();
    // A quarter of the panes is the limit, unless the tree's own least width is larger: of 1280
    // the tree gets at most 320, and one that wants 250 gets 250.
    return std::max(least, std::min(wanted, panesWidth / 4));
}

void ReportDesignerWindow::givePageItsWidth() {
    // The panes have their widths once the window is shown.
    if (!panes_->isVisible())
        return;
    const QList<int> sizes = panes_->sizes();
    // The sum of the side panes is the divisor further down, and it is zero when both are folded
    // away.
    if (sizes.size() != 3 || sizes[0] + sizes[2] <= 0)
        return;
    const int frame = 2 * page_->frameWidth();
    int needed = canvas_->width() + frame;
    // The vertical scroll bar takes its width from the page's view only when the canvas is higher
    // than that view.
    if (canvas_->height() + frame > page_->height())
        needed += page_->verticalScrollBar()->sizeHint().width();
    const int total = sizes[0] + sizes[1] + sizes[2];
    const int treeLeast = fieldTreeWidth(total);
    // As long as the page fits and the tree can show its names, the split the operator has dragged
    // is left alone.
    if (sizes[1] >= needed && sizes[0] >= treeLeast)
        return;
    const int propertiesLeast = panes_->widget(2)->minimumSizeHint().width();
    // The side panes give way in the proportion they stand in, each down to its least width,
    // below which the other gives way alone; where that leaves the page less than its width,
    // its view scrolls.
    const int sides = std::max(treeLeast + propertiesLeast, total - needed);
    // Widths 200, 800 and 280 with a page that needs 860 leave 420 for the sides: the tree's share
    // is 420 * 200 / 480 = 175, the properties get 245. If their least width is 250, they are
    // raised to it and the tree gets 170. The product is formed in 64 bits so that it cannot
    // overflow an int.
    int tree = int(qint64(sides) * sizes[0] / (sizes[0] + sizes[2]));
    int properties = sides - tree;
    if (properties < propertiesLeast) {
        properties = propertiesLeast;
        tree = std::max(treeLeast, sides - properties);
    } else if (tree < treeLeast) {
        tree = treeLeast;
        properties = std::max(propertiesLeast, sides - tree);
    }
    panes_->setSizes({tree, std::max(0, total - tree - properties), properties});
}

void ReportDesignerWindow::showPageSetup() {
    // The dialog works on a copy, so the model hears of the page only after it was confirmed.
    // Paper and margins decide the content width, hence the full layoutChanged afterwards.
    ReportPageSetup page = model_->report().page;
    if (!editPage(this, page))
        return;
    model_->setPage(page);
    layoutChanged();
}

void ReportDesignerWindow::showPreview() {
    PreparedReport prepared;
    try {
        // Prepares the template as it stands in the window, with edits not yet saved. A
        // std::exception on the way is logged and shown, and the designer stays open.
        prepared = model_->preview();
    } catch (const std::exception& e) {
        const QString reason = QString::fromUtf8(e.what());
        WriteErrorLog(PreviewFailureCode, reason);
        ShowMessage(this, QStringLiteral("预览失败！\n") + reason);
        return;
    }
    ReportPreviewWindow preview(this, std::move(prepared), model_->report().page.printerName);
    RunModal(preview);
}

// reject() relies on the result: false, for a missing right or a failed write, keeps the window
// open with its edits.
bool ReportDesignerWindow::saveTemplate() {
    // The designer opens on 编辑样式: its save needs that right as stored now, not as it was
    // when the designer opened.
    if (!HasStoredRight(this, PrintStyleEditRight,
                        RightRefusalText(PrintStyleModule, RightOperation::Edit)))
        return false;
    try {
        model_->save();
    } catch (const std::exception& e) {
        const QString reason = QString::fromUtf8(e.what());
        WriteErrorLog(DesignerSaveFailureCode, reason);
        ShowMessage(this, QStringLiteral("保存失败！\n") + reason);
        return false;
    }
    saved_ = true;
    // The change listener compares the hint with exactly this text to clear it at the next edit,
    // so both places have to be changed together.
    hint_->setText(QStringLiteral("已保存"));
    // The placing hint has just been replaced; with the flag still set, the next selection change
    // would clear the saved message as if it were that hint.
    placingHint_ = false;
    return true;
}

// QDialog leads Esc and the window's close box here as well as the close button, so the question
// is asked on each of these ways out.
void ReportDesignerWindow::reject() {
    if (model_->isModified()) {
        const MessageAnswer answer =
            AskYesNoCancel(this, QStringLiteral("报表模板已修改，是否保存？"));
        // Answering yes closes the window only if the save succeeds. Answering no falls through
        // and drops the edits, which exist only in the model.
        if (answer == MessageAnswer::Cancel || (answer == MessageAnswer::Yes && !saveTemplate()))
            return;
    }
    QDialog::reject();
}

} // namespace arap
