#include "printing/ReportEngine.h"
#include "platform/sys/Clock.h"
#include "printing/ReportData.h"
#include "printing/ReportExpression.h"
#include "printing/ReportOutput.h"

#include <QHash>
#include <QSizeF>

namespace arap {

namespace {

double mmToPixels(double mm) {
    return mm * 96.0 / 25.4;
}

/// The lines of growing memos already laid out in a preparation, by text, face and box.
using WrappedLayouts = QHash<QString, WrappedMemoLines>;

class Preparer final : public ReportExpressionScope {
public:
    Preparer(const ReportTemplate& report, ReportDataSets& data, int firstPageNumber,
             int totalPages, WrappedLayouts& layouts)
        : report_(report), data_(data), firstPageNumber_(firstPageNumber), totalPages_(totalPages),
          layouts_(layouts) {
        const QSizeF paper = ReportPaperSize(report.page);
        left_ = mmToPixels(report.page.leftMm);
        top_ = mmToPixels(report.page.topMm);
        bottom_ = paper.height() - mmToPixels(report.page.bottomMm);
        footer_ = report.findBand(ReportBandKind::PageFooter);
    }

    QVector<PreparedPage> run() {
        for (const QString& expression : report_.onStart)
            if (!expression.trimmed().isEmpty())
                EvaluateReportExpression(expression, *this);
        const ReportBand* title = report_.findBand(ReportBandKind::ReportTitle);
        const ReportBand* master = report_.findBand(ReportBandKind::MasterData);
        const ReportBand* detail = report_.findBand(ReportBandKind::DetailData);
        const ReportBand* summary = report_.findBand(ReportBandKind::ReportSummary);
        // The title and the first page header see the first bill, the summary the last.
        masterRow_ = 0;
        startPage(title);
        const int masters = int(data_.set(0).rows.size());
        for (int m = 0; m < masters; ++m) {
            masterRow_ = m;
            lineRow_ = -1;
            bandSet_ = 0;
            lineNumber_ = m + 1;
            if (master)
                place(*master);
            if (!detail)
                continue;
            const QVector<int> lines = linesOf(m, detail);
            for (int i = 0; i < lines.size(); ++i) {
                lineRow_ = lines.at(i);
                bandSet_ = 1;
                lineNumber_ = i + 1;
                place(*detail);
            }
        }
        bandSet_ = 0;
        masterRow_ = std::max(0, masters - 1);
        lineRow_ = -1;
        if (summary)
            place(*summary);
        endPage();
        return pages_;
    }

    QVariant field(const QString& set, const QString& field) const override {
        const ReportDataSet* target = nullptr;
        if (set.isEmpty()) {
            target = &data_.set(bandSet_);
            if (target->fieldIndex(field) < 0)
                target = &data_.set(1 - bandSet_);
        } else {
            target = data_.find(set);
            if (!target)
                throw ReportExpressionError(
                    QStringLiteral("报表中没有数据集%1").arg(set).toStdString());
        }
        if (target->fieldIndex(field) < 0)
            throw ReportExpressionError(
                QStringLiteral("数据集%1没有字段%2").arg(target->name, field).toStdString());
        const int row = target == &data_.set(0) ? masterRow_ : lineRow_;
        return target->value(row, field);
    }

    QVariant variable(const QString& name) const override {
        const QString upper = name.toUpper();
        if (upper == u"PAGE#")
            return double(firstPageNumber_ + pages_.size());
        if (upper == u"TOTALPAGES#")
            return double(totalPages_ > 0 ? totalPages_ : firstPageNumber_ + pages_.size());
        if (upper == u"LINE#")
            return double(lineNumber_);
        if (upper == u"DATE")
            return Clock::now().date().toString(QStringLiteral("yyyy-MM-dd"));
        if (upper == u"TIME")
            return Clock::now().time().toString(QStringLiteral("HH:mm:ss"));
        if (upper == u"NOW")
            return Clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return {};
    }

    void forEachLine(const std::function<void()>& eachLine) override {
        const ReportBand* detail = report_.findBand(ReportBandKind::DetailData);
        const int savedLine = lineRow_;
        for (int line : linesOf(masterRow_, detail)) {
            lineRow_ = line;
            eachLine();
        }
        lineRow_ = savedLine;
    }

    ReportDataSets* dataSets() override { return &data_; }

private:
    /// The lines of set 2 that belong to master row `m`.
    QVector<int> linesOf(int m, const ReportBand* detail) const {
        QVector<int> lines;
        const ReportDataSet& set = data_.set(1);
        const bool linked = detail && !detail->masterKey.isEmpty() && !detail->detailKey.isEmpty();
        const QVariant key = linked ? data_.set(0).value(m, detail->masterKey) : QVariant();
        for (int i = 0; i < set.rows.size(); ++i)
            if (!linked || set.value(i, detail->detailKey).toString() == key.toString())
                lines.append(i);
        return lines;
    }

    double footerHeight() const { return footer_ ? footer_->height : 0; }

    /// Opens a page; the report title, given for the first page, goes above its page header.
    void startPage(const ReportBand* title = nullptr) {
        pages_.append(PreparedPage());
        y_ = top_;
        bandsOnPage_ = 0;
        if (title) {
            output(rowOf(*title));
            ++bandsOnPage_;
        }
        headerHeight_ = 0;
        if (const ReportBand* header = report_.findBand(ReportBandKind::PageHeader)) {
            const Row row = rowOf(*header);
            headerHeight_ = row.height;
            output(row);
        }
    }

    void endPage() {
        if (!footer_)
            return;
        y_ = bottom_ - footer_->height;
        output(rowOf(*footer_));
    }

    /// Places a band below the last, first closing the page when it would run into the footer.
    /// A growing row taller than a page's room starts where it is (when its least height fits)
    /// and continues on the pages after, cut where its texts' lines end; any other band taller
    /// than a page still prints, alone on its page.
    void place(const ReportBand& band) {
        Row row = rowOf(band);
        const double foot = bottom_ - footerHeight();
        const double pageRoom = foot - top_ - headerHeight_;
        if (y_ + row.height > foot && bandsOnPage_ > 0 &&
            !(band.stretch && row.height > pageRoom && y_ + band.height <= foot)) {
            endPage();
            startPage();
            // Its texts again, for the page it goes to.
            row = rowOf(band);
        }
        while (band.stretch && y_ + row.height > foot) {
            Row rest;
            Row head = cut(row, foot - y_, rest);
            if (head.objects.isEmpty()) {
                // Not a line of it fits here: it begins on the next page, or, where none fits on
                // a whole page either, prints as it is.
                if (bandsOnPage_ == 0)
                    break;
            } else {
                output(head);
                ++bandsOnPage_;
                if (rest.objects.isEmpty())
                    return;
            }
            endPage();
            startPage();
            row = rest;
        }
        output(row);
        ++bandsOnPage_;
    }

    /// A band as it prints for the current row: its shown objects with their texts worked out
    /// (places from the band's top), which of them reach its foot and grow with it, the lines
    /// of each text that takes the lines it needs, and its height.
    struct Row {
        QVector<ReportObject> objects;
        QVector<bool> atFoot;
        QVector<WrappedMemoLines> lines;
        double height = 0;

        void append(const ReportObject& o, bool foot, const WrappedMemoLines& wrapped = {}) {
            objects.append(o);
            atFoot.append(foot);
            lines.append(wrapped);
        }
    };

    /// The part of a growing `row` that fits in `room`, each wrapped text cut where its last line
    /// that fits ends and every box that reaches the row's foot ending at the room's; `rest`
    /// gets what follows, from its own top: the texts' further lines, the objects below the
    /// cut, and empty boxes of those that reach the foot (a text is printed once). Returns an
    /// empty part, and the whole row as `rest`, when nothing of it fits; `rest` is empty when
    /// nothing is left.
    static Row cut(const Row& row, double room, Row& rest) {
        Row head;
        head.height = room;
        rest = Row();
        bool goesOn = false, somethingFits = false;
        for (int i = 0; i < row.objects.size(); ++i) {
            ReportObject o = row.objects.at(i);
            const bool atFoot = row.atFoot.at(i);
            const WrappedMemoLines& lines = row.lines.at(i);
            const QRectF box = o.geometry;
            if (box.top() >= room) {
                o.geometry.translate(0, -room);
                rest.append(o, atFoot, lines);
                rest.height = std::max(rest.height, o.geometry.bottom());
                goesOn = true;
                continue;
            }
            ReportObject part = o;
            part.geometry.setBottom(std::min(box.bottom(), room));
            o.geometry.moveTop(0);
            WrappedMemoLines tail;
            if (!lines.ends.isEmpty() && box.bottom() > room) {
                // The lines whose feet lie inside the room, the text's gaps included.
                const int fitting =
                    int(std::upper_bound(lines.feet.begin(), lines.feet.end(),
                                         room - box.top() - lines.gaps + 0.01) -
                        lines.feet.begin());
                const qsizetype kept = fitting > 0 ? lines.ends.at(fitting - 1) : 0;
                const double above = fitting > 0 ? lines.feet.at(fitting - 1) : 0;
                part.text = o.text.left(kept);
                o.text = o.text.mid(kept);
                tail.gaps = lines.gaps;
                for (int l = fitting; l < lines.ends.size(); ++l) {
                    tail.ends.append(lines.ends.at(l) - kept);
                    tail.feet.append(lines.feet.at(l) - above);
                }
                // A text that goes on reads from the top of each part.
                if (fitting < lines.ends.size())
                    part.verticalAlign = o.verticalAlign = QStringLiteral("top");
            }
            const bool memo = part.kind == ReportObjectKind::Memo;
            if (!memo || !part.text.isEmpty() || atFoot)
                head.objects.append(part);
            somethingFits =
                somethingFits || (memo ? !part.text.isEmpty() : !atFoot && box.bottom() <= room);
            if (!tail.ends.isEmpty()) {
                o.geometry.setHeight(tail.height(0, int(tail.ends.size()) - 1));
                rest.append(o, atFoot, tail);
                rest.height = std::max(rest.height, o.geometry.bottom());
                goesOn = true;
            } else if (atFoot && box.bottom() > room && o.kind != ReportObjectKind::Picture &&
                       o.kind != ReportObjectKind::CheckBox) {
                // Its box goes on, empty: what it holds printed above.
                o.text.clear();
                o.geometry.setHeight(0);
                rest.append(o, true);
            }
        }
        if (!somethingFits) {
            rest = row;
            head.objects.clear();
            return head;
        }
        if (!goesOn) {
            rest = Row();
            return head;
        }
        for (int i = 0; i < rest.objects.size(); ++i)
            if (rest.atFoot.at(i))
                rest.objects[i].geometry.setBottom(rest.height);
        return head;
    }

    /// The lines of a growing memo, laid out once for each text, face and box however many rows
    /// and passes print it: a template's own text is the same in every row, and a word of
    /// 300,000 letters took a fifth of a second to lay out for each line of the bill, twice.
    const WrappedMemoLines& wrappedLayoutOf(const ReportObject& item) {
        const QString key = item.text + QChar(0) + item.fontFamily + QChar(0) +
                            QString::number(item.fontSize) + (item.bold ? u'b' : u'-') +
                            (item.italic ? u'i' : u'-') + QChar(0) +
                            QString::number(item.geometry.width(), 'g', 17) + QChar(0) +
                            QString::number(item.geometry.height(), 'g', 17);
        auto it = layouts_.find(key);
        if (it == layouts_.end())
            it = layouts_.insert(key, WrappedMemoLayout(item));
        return *it;
    }

    /// `band` for the current row; a growing band with its wrapped memos as tall as their texts
    /// (each text kept to the lines a band may hold) and itself and what reaches its foot as
    /// tall as its tallest object.
    Row rowOf(const ReportBand& band) {
        Row row;
        row.height = band.height;
        QVector<double> heights;
        for (const ReportObject& object : band.objects) {
            if (!object.visible)
                continue;
            ReportObject item = object;
            if (item.kind == ReportObjectKind::Memo)
                item.text =
                    ExpandReportText(object.text, *this, object.displayFormat, &item.figure);
            else if (item.kind == ReportObjectKind::CheckBox)
                item.text = object.text.trimmed().isEmpty() ||
                                    EvaluateReportExpression(object.text, *this).toDouble() == 0
                                ? QStringLiteral("0")
                                : QStringLiteral("1");
            double height = object.geometry.height();
            WrappedMemoLines lines;
            // A figure keeps its box: it takes a smaller face rather than more lines.
            if (band.stretch && item.kind == ReportObjectKind::Memo && item.wordWrap &&
                !item.figure) {
                lines = wrappedLayoutOf(item);
                if (!lines.ends.isEmpty())
                    item.text.truncate(lines.ends.last());
                height = std::max(height, lines.height(0, int(lines.ends.size()) - 1));
            }
            heights.append(height);
            if (band.stretch)
                row.height = std::max(row.height, object.geometry.top() + height);
            row.append(item, band.stretch && object.geometry.bottom() >= band.height - 0.5, lines);
        }
        for (int i = 0; i < row.objects.size(); ++i) {
            QRectF& box = row.objects[i].geometry;
            if (row.atFoot.at(i))
                box.setBottom(row.height);
            else
                box.setHeight(heights.at(i));
        }
        return row;
    }

    void output(const Row& row) {
        PreparedPage& page = pages_.last();
        for (ReportObject item : row.objects) {
            item.geometry.translate(left_, y_);
            page.items.append(std::move(item));
        }
        y_ += row.height;
    }

    const ReportTemplate& report_;
    ReportDataSets& data_;
    const int firstPageNumber_;
    const int totalPages_;
    const ReportBand* footer_ = nullptr;
    double left_ = 0, top_ = 0, bottom_ = 0, y_ = 0;
    QVector<PreparedPage> pages_;
    int bandsOnPage_ = 0;
    double headerHeight_ = 0;
    int masterRow_ = -1, lineRow_ = -1, bandSet_ = 0, lineNumber_ = 0;
    WrappedLayouts& layouts_;
};

bool countsPages(const ReportTemplate& report) {
    for (const ReportBand& band : report.bands)
        for (const ReportObject& object : band.objects)
            if (object.text.contains(QLatin1String("TotalPages#"), Qt::CaseInsensitive))
                return true;
    return false;
}

} // namespace

void CheckReportExpressions(const ReportTemplate& report) {
    const auto refuse = [](const QString& where, const ReportExpressionError& e) {
        throw ReportExpressionError(
            (where + QStringLiteral("：") + QString::fromUtf8(e.what())).toStdString());
    };
    for (const QString& expression : report.onStart)
        try {
            if (!expression.trimmed().isEmpty())
                CheckReportExpression(expression);
        } catch (const ReportExpressionError& e) {
            refuse(QStringLiteral("开始时运行的表达式"), e);
        }
    for (const ReportBand& band : report.bands) {
        if (!band.visible)
            continue;
        for (const ReportObject& object : band.objects) {
            if (!object.visible)
                continue;
            try {
                if (object.kind == ReportObjectKind::Memo)
                    CheckReportText(object.text);
                else if (object.kind == ReportObjectKind::CheckBox &&
                         !object.text.trimmed().isEmpty())
                    CheckReportExpression(object.text);
            } catch (const ReportExpressionError& e) {
                refuse(QStringLiteral("报表区%1的对象%2").arg(band.name, object.name), e);
            }
        }
    }
}

QSizeF ReportPaperSize(const ReportPageSetup& page) {
    const QSizeF size(mmToPixels(page.widthMm), mmToPixels(page.heightMm));
    return page.landscape ? size.transposed() : size;
}

void PrepareReport(const ReportTemplate& report, ReportDataSets& data, PreparedReport& into,
                   bool append) {
    const int firstPage = append ? int(into.pages.size()) : 0;
    WrappedLayouts layouts;
    QVector<PreparedPage> pages = Preparer(report, data, firstPage, 0, layouts).run();
    if (countsPages(report)) {
        // The total is known only once every page is laid out: lay them out again with it.
        const int total = firstPage + int(pages.size());
        pages = Preparer(report, data, firstPage, total, layouts).run();
    }
    if (!append || into.pages.isEmpty())
        into.page = report.page;
    if (!append)
        into.pages.clear();
    into.pages += pages;
}

} // namespace arap
