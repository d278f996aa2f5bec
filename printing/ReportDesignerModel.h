#pragma once
#include "printing/ReportData.h"
#include "printing/ReportTemplate.h"

#include <QPointF>
#include <QString>
#include <functional>

namespace arap {

struct PreparedReport;
struct ReportFunctionDeclaration;

/// The headless part of the template designer: the template being edited, the selected band
/// and object, and every edit the window offers. Positions are in 1/96 inch, objects placed
/// from their band's top left. Nothing touches the file until `save`.
class ReportDesignerModel {
public:
    /// `data` are the data sets the template prints (their fields are what the designer offers
    /// to insert; in a design run they hold no rows).
    ReportDesignerModel(ReportTemplate report, QString templatePath, ReportDataSets data);

    const ReportTemplate& report() const { return report_; }
    const QString& templatePath() const { return templatePath_; }
    const ReportDataSets& data() const { return data_; }
    /// Something changed since the template was opened or last saved.
    bool isModified() const { return modified_; }
    /// `listener` runs after every change of the template (an object, a band, the page).
    void setChangeListener(std::function<void()> listener) {
        changeListener_ = std::move(listener);
    }

    /// Width between the page's side margins.
    double contentWidth() const;

    int selectedBand() const { return band_; }
    int selectedObject() const { return object_; }
    /// The selected object, or null when only a band (or nothing) is selected.
    const ReportObject* selected() const;
    /// Selects band `band` and its object `object` (-1: the band alone); out of range selects
    /// nothing.
    void select(int band, int object = -1);
    /// The topmost object of `band` under `point` (band units); lines are hit within 3 units.
    /// -1 when none.
    int objectAt(int band, QPointF point) const;

    /// Moves the selected object by a step, keeping its size; it stops at its band's edges.
    /// False when no object is selected.
    bool moveSelected(double dx, double dy);
    /// Grows or shrinks the selected object by a step from its top left corner, which stays
    /// where it is: the object stops at its band's bottom and the page's right edge, and never
    /// gets below the smallest size of its kind. False when no object is selected.
    bool resizeSelected(double dw, double dh);
    /// Puts the selected object at `geometry`: of the same size, as a move; of another size, as
    /// a resize from the top left corner of `geometry`.
    bool setSelectedGeometry(QRectF geometry);
    /// Takes the selected object's properties from `changed`; returns the refusal (a name another
    /// object already has), empty when taken.
    QString updateSelected(const ReportObject& changed);
    /// Places a new object of `kind` with its default size at `at` in `band`, named after its
    /// kind with the first free number, and selects it. Returns its index, -1 for no such band.
    int addObject(int band, ReportObjectKind kind, QPointF at);
    /// Removes the selected object; the band stays selected.
    bool removeSelected();

    /// Adds a band of `kind` in the place bands of its kind print in, and selects it. Returns
    /// its index; -1 when the template already has a band of that kind (the engine prints only
    /// the first).
    int addBand(ReportBandKind kind);
    /// Removes band `band` with its objects.
    bool removeBand(int band);
    /// Sets the height of band `band`; objects it no longer holds move up into it.
    void setBandHeight(int band, double height);
    void setBandVisible(int band, bool visible);
    /// Makes band `band` grow with its texts (ReportBand::stretch) or keep its height.
    void setBandStretch(int band, bool stretch);

    void setPage(const ReportPageSetup& page);

    /// The template prepared through the report engine over the data sets, as the preview shows
    /// it. Throws ReportExpressionError for an expression that cannot run.
    PreparedReport preview() const;
    /// Writes the template over its file, whole or not at all. Throws std::runtime_error.
    void save();

private:
    ReportObject* selectedObjectForEdit();
    /// How an object kept inside its band gives way: a move keeps its size (cut only where the
    /// band is smaller than the object), a resize its top left corner.
    enum class Keep { Size, Corner };
    /// Keeps `object` at least its smallest size and inside band `band` (the band's height and
    /// the page's content width), giving way as `keep` says. The engine prints an object where
    /// its band puts it, so one below the band's bottom would print over the next band, and the
    /// designer, which shows each band under a caption strip, would show it elsewhere than it
    /// prints.
    void setBandFlag(int band, bool ReportBand::*flag, bool on);
    void clampIntoBand(ReportObject& object, int band, Keep keep) const;

    ReportTemplate report_;
    QString templatePath_;
    ReportDataSets data_;
    int band_ = -1;
    int object_ = -1;
    bool modified_ = false;
    std::function<void()> changeListener_;

    /// Notes a change of the template and tells the listener.
    void changed();
};

/// The text a field of a data set is inserted as: [<frxDBDataset1."单据编号">].
QString ReportFieldToken(const QString& dataSet, const QString& field);
/// The text a report function is inserted as: its name and empty parentheses in brackets.
QString ReportFunctionToken(const ReportFunctionDeclaration& function);
/// The designer's name of a band kind ("报表标题" …).
QString ReportBandCaption(ReportBandKind kind);

} // namespace arap
