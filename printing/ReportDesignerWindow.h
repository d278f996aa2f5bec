#pragma once
#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QScrollArea;
class QSplitter;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QVBoxLayout;

namespace arap {

struct BillPrintOutcome;
class NumberEdit;
class ReportDesignerCanvas;
class ReportDesignerModel;

/// Opens the template designer on a style's template as it is stored (`loaded` comes from a
/// design run of the bill print: the style, its template path and file, empty data sets).
/// Modal; returns true when the operator saved the template over its file.
bool OpenReportDesigner(QWidget* owner, const BillPrintOutcome& loaded);

/// The template designer: the page with its bands and objects in the middle, the print fields
/// and report functions on the left (a double click inserts them into the selected memo's
/// text), the properties of the selected object and band on the right, and commands for
/// placing objects, bands, page setup, preview and saving over the template's file.
class ReportDesignerWindow : public QDialog {
    Q_OBJECT
public:
    ReportDesignerWindow(QWidget* parent, const BillPrintOutcome& loaded);
    ~ReportDesignerWindow() override;

    ReportDesignerModel& model() { return *model_; }
    /// The template was saved over its file at least once.
    bool saved() const { return saved_; }

    /// Writes the template over its file; a failure is logged and shown as "保存失败！".
    /// Returns true when written.
    bool saveTemplate();
    /// Prepares the template through the report engine and shows it in the preview.
    void showPreview();
    /// The page setup dialog: paper, orientation and margins.
    void showPageSetup();
    /// Puts `token` into the selected memo's text where its cursor stands.
    void insertIntoText(const QString& token);

    /// Closing with unsaved changes asks whether to save them first.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildCommands(QVBoxLayout* layout);
    QWidget* buildFieldTree();
    QWidget* buildPropertyPanel();
    /// Fills the property editors from the selection.
    void showSelection();
    /// Takes the property editors into the selected object; the name only with `withName` (it
    /// is taken when its editor is left, so a half-typed name refuses nothing).
    void applyProperties(bool withName = false);
    void applyBandProperties();
    void choosePicture();
    void addBand(int kind);
    void removeBand();
    void removeObject();
    /// The template's layout changed: canvas and editors follow.
    void layoutChanged();
    /// Gives the field tree the width its names need (up to a quarter of the panes) and the
    /// page's view the page's whole width, as far as the properties can give way (down to
    /// their least width), so that every object and its corner handle lie within the view
    /// across: a handle that only a sideways scroll brings into sight cannot be dragged further
    /// than the view shows. What the window cannot give, the page's view scrolls.
    void givePageItsWidth();
    /// The width in which the field tree shows its caption and every name whole, of panes
    /// `panesWidth` wide.
    int fieldTreeWidth(int panesWidth) const;

    std::unique_ptr<ReportDesignerModel> model_;
    ReportDesignerCanvas* canvas_ = nullptr;
    QSplitter* panes_ = nullptr;
    QScrollArea* page_ = nullptr;
    QTreeWidget* fieldTree_ = nullptr;
    QLabel* fieldHelp_ = nullptr;
    QLabel* hint_ = nullptr;
    /// The hint shows how to place an armed object.
    bool placingHint_ = false;

    QGroupBox* objectGroup_ = nullptr;
    QLineEdit* objectName_ = nullptr;
    QPlainTextEdit* objectText_ = nullptr;
    QComboBox* fontFamily_ = nullptr;
    NumberEdit* fontSize_ = nullptr;
    QCheckBox* bold_ = nullptr;
    QCheckBox* italic_ = nullptr;
    QComboBox* horizontalAlign_ = nullptr;
    QComboBox* verticalAlign_ = nullptr;
    QCheckBox* wordWrap_ = nullptr;
    QCheckBox* frameSides_[4] = {};
    QLineEdit* displayFormat_ = nullptr;
    QCheckBox* objectVisible_ = nullptr;
    QPushButton* pictureButton_ = nullptr;

    QGroupBox* bandGroup_ = nullptr;
    QLabel* bandKind_ = nullptr;
    NumberEdit* bandHeight_ = nullptr;
    QCheckBox* bandVisible_ = nullptr;
    QCheckBox* bandStretch_ = nullptr;

    /// The editors are being filled from the model: their change signals write nothing back.
    bool showing_ = false;
    bool saved_ = false;
};

} // namespace arap
