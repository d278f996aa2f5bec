/*
 * Carries out the edits of a report template in memory, around one template and one pair of
 * selected indices. Edits that place or size an object pass it through clampIntoBand, which keeps
 * it inside its band and the page's content width. An edit that took effect ends in changed(),
 * which marks the template modified and runs the listener; selecting alone does neither. The
 * window reads the result back through report() and selected(), and save() writes it to the
 * template's path.
 */
#include "printing/ReportDesignerModel.h"
#include "printing/ReportEngine.h"
#include "printing/ReportFunctions.h"

#include <QFileInfo>
#include <algorithm>

namespace arap {

namespace {

/// The smallest width and height of an object: a line may be flat, a box must stay clickable.
double smallestSide(ReportObjectKind kind) {
    return kind == ReportObjectKind::Line ? 0 : 4;
}

/// Default size and name stem of each object kind, in the order of ReportObjectKind.
struct KindDefaults {
    QSizeF size;
    const char* stem;
};
// Indexed by the kind's enum value without a range check, so a kind added to ReportObjectKind
// needs its row here at the same position.
const KindDefaults kindDefaults[] = {{{100, 20}, "Memo"},
                                     {{100, 0}, "Line"},
                                     {{100, 50}, "Rectangle"},
                                     {{80, 80}, "Picture"},
                                     {{16, 16}, "CheckBox"}};

QString kindStem(ReportObjectKind kind) {
    return QLatin1String(kindDefaults[int(kind)].stem);
}

} // namespace

QString ReportFieldToken(const QString& dataSet, const QString& field) {
    // The two-argument arg() fills both places in one pass, so a "%2" inside a data set's name is
    // not taken for a place marker.
    return QStringLiteral("[<%1.\"%2\">]").arg(dataSet, field);
}

QString ReportFunctionToken(const ReportFunctionDeclaration& function) {
    // "function AmtToCN(dAmt: Double): String;" gives "[AmtToCN()]".
    QString name = function.declaration.section(u'(', 0, 0).trimmed();
    name = name.section(u' ', -1);
    return QStringLiteral("[%1()]").arg(name);
}

QString ReportBandCaption(ReportBandKind kind) {
    static const char* const captions[] = {"报表标题", "页眉",     "主数据",
                                           "明细数据", "报表汇总", "页脚"};
    return QString::fromUtf8(captions[int(kind)]);
}

ReportDesignerModel::ReportDesignerModel(ReportTemplate report, QString templatePath,
                                         ReportDataSets data)
    : report_(std::move(report)), templatePath_(std::move(templatePath)), data_(std::move(data)) {}

double ReportDesignerModel::contentWidth() const {
    // The margins are in millimetres: 10 mm on both sides take 20 * 96 / 25.4, about 75.6 units,
    // off the paper's width.
    return ReportPaperSize(report_.page).width() -
           (report_.page.leftMm + report_.page.rightMm) * 96.0 / 25.4;
}

const ReportObject* ReportDesignerModel::selected() const {
    if (band_ < 0 || object_ < 0)
        return nullptr;
    // Points into the template's own list, so the pointer is good only until the next edit.
    return &report_.bands.at(band_).objects.at(object_);
}

ReportObject* ReportDesignerModel::selectedObjectForEdit() {
    if (band_ < 0 || object_ < 0)
        return nullptr;
    return &report_.bands[band_].objects[object_];
}

void ReportDesignerModel::select(int band, int object) {
    if (band < 0 || band >= report_.bands.size()) {
        band_ = object_ = -1;
        return;
    }
    band_ = band;
    object_ = object >= 0 && object < report_.bands.at(band).objects.size() ? object : -1;
}

int ReportDesignerModel::objectAt(int band, QPointF point) const {
    if (band < 0 || band >= report_.bands.size())
        return -1;
    const QVector<ReportObject>& objects = report_.bands.at(band).objects;
    // Backwards, so that of overlapping objects the one later in the list is hit. A flat line at y
    // 20, widened by 3, is hit from 17 to 23.
    for (int i = int(objects.size()) - 1; i >= 0; --i) {
        QRectF area = objects.at(i).geometry.normalized();
        if (objects.at(i).kind == ReportObjectKind::Line)
            area.adjust(-3, -3, 3, 3);
        if (area.contains(point))
            return i;
    }
    return -1;
}

void ReportDesignerModel::clampIntoBand(ReportObject& object, int band, Keep keep) const {
    const double smallest = smallestSide(object.kind);
    // The room is at least the object's smallest side, or std::clamp would get a lower bound above
    // its upper one, which is undefined.
    const double width = std::max(contentWidth(), smallest);
    const double height = std::max(report_.bands.at(band).height, smallest);
    QRectF& g = object.geometry;
    // One side of the object: its start and its length along the band's `room`.
    const auto fit = [&](double start, double length, double room) {
        // In a band 40 high, take a memo 20 high put at y 30: keeping its size it moves up to 20,
        // keeping its corner it stays at 30 and is cut to 10.
        if (keep == Keep::Size) {
            length = std::clamp(length, smallest, room);
            start = std::clamp(start, 0.0, room - length);
        } else {
            start = std::clamp(start, 0.0, room - smallest);
            length = std::clamp(length, smallest, room - start);
        }
        return std::pair{start, length};
    };
    const auto [x, w] = fit(g.x(), g.width(), width);
    const auto [y, h] = fit(g.y(), g.height(), height);
    g = QRectF(x, y, w, h);
}

bool ReportDesignerModel::setSelectedGeometry(QRectF geometry) {
    ReportObject* object = selectedObjectForEdit();
    if (!object)
        return false;
    const QRectF before = object->geometry;
    // The size tells a move from a resize: moveSelected translates the rectangle and keeps its
    // size, resizeSelected shifts its bottom right corner.
    const Keep keep = geometry.size() == before.size() ? Keep::Size : Keep::Corner;
    object->geometry = geometry;
    clampIntoBand(*object, band_, keep);
    if (object->geometry != before)
        changed();
    return true;
}

bool ReportDesignerModel::moveSelected(double dx, double dy) {
    const ReportObject* object = selected();
    return object && setSelectedGeometry(object->geometry.translated(dx, dy));
}

bool ReportDesignerModel::resizeSelected(double dw, double dh) {
    const ReportObject* object = selected();
    return object && setSelectedGeometry(object->geometry.adjusted(0, 0, dw, dh));
}

QString ReportDesignerModel::updateSelected(const ReportObject& changed) {
    ReportObject* object = selectedObjectForEdit();
    if (!object)
        return {};
    // The object's own name, in whatever case, is not looked up, since the search covers this
    // object too and could report it as its own duplicate.
    if (!changed.name.isEmpty() && changed.name.compare(object->name, Qt::CaseInsensitive) != 0 &&
        report_.findObject(changed.name))
        return QStringLiteral("对象名称“%1”已存在！").arg(changed.name);
    ReportObject taken = changed;
    taken.kind = object->kind;
    clampIntoBand(taken, band_,
                  taken.geometry.size() == object->geometry.size() ? Keep::Size : Keep::Corner);
    if (taken == *object)
        return {};
    *object = taken;
    // The parameter hides the method of the same name, hence `this->`.
    this->changed();
    return {};
}

int ReportDesignerModel::addObject(int band, ReportObjectKind kind, QPointF at) {
    if (band < 0 || band >= report_.bands.size())
        return -1;
    ReportObject object;
    object.kind = kind;
    int number = 1;
    // The search runs over the whole template: with Memo1 and Memo3 taken, the new one becomes
    // Memo2.
    while (report_.findObject(kindStem(kind) + QString::number(number)))
        ++number;
    object.name = kindStem(kind) + QString::number(number);
    object.geometry =
        QRectF(QPointF(std::round(at.x()), std::round(at.y())), kindDefaults[int(kind)].size);
    // Near an edge the object shifts inward; a picture, 80 by 80 by default, is cut to 40 high in
    // a band of 40.
    clampIntoBand(object, band, Keep::Size);
    QVector<ReportObject>& objects = report_.bands[band].objects;
    objects.append(object);
    // The listener runs before the new object is selected and still sees the old selection.
    changed();
    select(band, int(objects.size()) - 1);
    return object_;
}

bool ReportDesignerModel::removeSelected() {
    if (!selected())
        return false;
    report_.bands[band_].objects.removeAt(object_);
    object_ = -1;
    changed();
    return true;
}

int ReportDesignerModel::addBand(ReportBandKind kind) {
    const auto sameKind = [kind](const ReportBand& band) { return band.kind == kind; };
    if (std::any_of(report_.bands.cbegin(), report_.bands.cend(), sameKind))
        return -1;
    // Bands stand in the order of their kinds' enum values; the new one goes before the first band
    // of a later kind, or at the end.
    int at = 0;
    while (at < report_.bands.size() && int(report_.bands.at(at).kind) < int(kind))
        ++at;
    ReportBand band;
    band.kind = kind;
    band.name = ReportBandKindName(kind);
    band.height = 40;
    report_.bands.insert(at, band);
    changed();
    select(at);
    return at;
}

bool ReportDesignerModel::removeBand(int band) {
    if (band < 0 || band >= report_.bands.size())
        return false;
    report_.bands.removeAt(band);
    changed();
    select(-1);
    return true;
}

void ReportDesignerModel::setBandHeight(int band, double height) {
    if (band < 0 || band >= report_.bands.size() || report_.bands.at(band).height == height)
        return;
    // The height is set first because clampIntoBand reads it from the band. Going from 100 to 60
    // moves a memo 20 high from y 70 to y 40.
    report_.bands[band].height = std::max(0.0, height);
    for (ReportObject& object : report_.bands[band].objects)
        clampIntoBand(object, band, Keep::Size);
    changed();
}

void ReportDesignerModel::setBandVisible(int band, bool visible) {
    setBandFlag(band, &ReportBand::visible, visible);
}

void ReportDesignerModel::setBandStretch(int band, bool stretch) {
    setBandFlag(band, &ReportBand::stretch, stretch);
}

void ReportDesignerModel::setBandFlag(int band, bool ReportBand::*flag, bool on) {
    if (band < 0 || band >= report_.bands.size() || report_.bands.at(band).*flag == on)
        return;
    report_.bands[band].*flag = on;
    changed();
}

void ReportDesignerModel::setPage(const ReportPageSetup& page) {
    report_.page = page;
    changed();
}

PreparedReport ReportDesignerModel::preview() const {
    // PrepareReport gets a copy of the data sets, so a preview leaves the model's own as they are.
    ReportDataSets data = data_;
    PreparedReport prepared;
    prepared.pictureFolder = QFileInfo(templatePath_).absolutePath();
    PrepareReport(report_, data, prepared);
    return prepared;
}

void ReportDesignerModel::save() {
    // When writing throws, the next line is not reached and the template still counts as modified.
    SaveReportTemplate(report_, templatePath_);
    modified_ = false;
}

void ReportDesignerModel::changed() {
    modified_ = true;
    if (changeListener_)
        changeListener_();
}

} // namespace arap
