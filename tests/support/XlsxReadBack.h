/*
 * Unpacks an xlsx as a zip and turns its first sheet into rows of strings that a test can compare.
 * The shared strings and the styles are loaded first, because a sheet cell holds only indexes into
 * them. The sheet is then streamed once, each value landing at the column its reference names.
 * Failure to open the archive is reported as a gtest failure and yields an empty table.
 */
#pragma once
// Reads an exported xlsx workbook back, for tests of the grid exports.
#include "platform/export/GridSheet.h"

#include <QDateTime>
#include <QMap>
#include <QStringList>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <vector>
#include <zip.h>

namespace arap::test {

/// A sheet as read back: per cell "text", a number printed with 'g' 15, or "" when blank; date
/// cells as "yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss".
using Table = std::vector<QStringList>;

inline QString num(double v) {
    // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 prints as "0.3".
    return QString::number(v, 'g', 15);
}

inline QString dateText(const QDateTime& moment, const QString& format) {
    return moment.toString(format.contains("hh") ? "yyyy-MM-dd HH:mm:ss" : "yyyy-MM-dd");
}

inline QByteArray zipEntry(zip_t* z, const char* name) {
    zip_stat_t st;
    // A workbook without this entry gives empty bytes, on which the XML loops end at once, leaving
    // their lists empty.
    if (zip_stat(z, name, 0, &st) != 0)
        return {};
    QByteArray data(static_cast<qsizetype>(st.size), '\0');
    zip_file_t* f = zip_fopen(z, name, 0);
    zip_fread(f, data.data(), st.size);
    zip_fclose(f);
    return data;
}

// Letters are base-26 digits from A=1: "AB12" gives 1, then 1*26+2=28, and returns 27. A reference
// with no letters gives -1.
inline int columnOf(const QString& ref) {
    int c = 0;
    for (QChar ch : ref) {
        if (!ch.isLetter())
            break;
        c = c * 26 + (ch.unicode() - 'A' + 1);
    }
    return c - 1;
}

/// Reads the first sheet of an xlsx; number cells whose style has a date format come back as
/// dates, and `formats` gets each column's number format seen in row `formatRow` (from 0).
inline Table readXlsx(const QString& path, QStringList* formats = nullptr, int formatRow = 1) {
    int error = 0;
    zip_t* z = zip_open(path.toUtf8().constData(), ZIP_RDONLY, &error);
    EXPECT_NE(z, nullptr);
    if (!z)
        return {};
    QStringList shared;
    QXmlStreamReader ss(zipEntry(z, "xl/sharedStrings.xml"));
    while (!ss.atEnd())
        if (ss.readNext() == QXmlStreamReader::StartElement && ss.name() == u"t")
            shared << ss.readElementText();
    // Built-in formats have no numFmt element in styles.xml, so these ids are seeded by hand. An
    // id not in the map yields an empty format, and its cell reads as a plain number.
    QMap<int, QString> numFmts = {{0, ""}, {1, "0"}, {2, "0.00"}, {3, "#,##0"}, {4, "#,##0.00"}};
    QList<int> xfFormat;
    QXmlStreamReader st(zipEntry(z, "xl/styles.xml"));
    bool inCellXfs = false;
    while (!st.atEnd()) {
        const auto token = st.readNext();
        if (token == QXmlStreamReader::StartElement && st.name() == u"numFmt")
            numFmts[st.attributes().value("numFmtId").toInt()] =
                st.attributes().value("formatCode").toString();
        if (token == QXmlStreamReader::StartElement && st.name() == u"cellXfs")
            inCellXfs = true;
        if (token == QXmlStreamReader::EndElement && st.name() == u"cellXfs")
            inCellXfs = false;
        // Named styles hold xf elements too, but a cell's "s" attribute counts only those inside
        // cellXfs.
        if (token == QXmlStreamReader::StartElement && st.name() == u"xf" && inCellXfs)
            xfFormat << st.attributes().value("numFmtId").toInt();
    }
    Table t;
    QXmlStreamReader sh(zipEntry(z, "xl/worksheets/sheet1.xml"));
    // The archive can close here because every reader already owns a copy of its bytes.
    zip_close(z);
    QString ref, type, format;
    while (!sh.atEnd()) {
        const auto token = sh.readNext();
        if (token == QXmlStreamReader::StartElement && sh.name() == u"row") {
            const int r = sh.attributes().value("r").toInt() - 1;
            // Rows absent from the XML become empty lists, so the current row is the last in the
            // table.
            while (static_cast<int>(t.size()) <= r)
                t.push_back(QStringList());
        } else if (token == QXmlStreamReader::StartElement && sh.name() == u"c") {
            // Kept until the nested v element arrives; a cell without one adds nothing itself.
            ref = sh.attributes().value("r").toString();
            type = sh.attributes().value("t").toString();
            const int s = sh.attributes().value("s").toInt();
            format = numFmts.value(s < xfFormat.size() ? xfFormat[s] : 0);
        } else if (token == QXmlStreamReader::StartElement && sh.name() == u"v") {
            const QString v = sh.readElementText();
            QString text;
            if (type == "s")
                text = shared.value(v.toInt());
            else if (format.startsWith("yyyy"))
                text = dateText(FromSpreadsheetSerial(v.toDouble()), format);
            else
                text = num(v.toDouble());
            const int c = columnOf(ref);
            QStringList& row = t.back();
            // Pads skipped cells, while blanks after the last value leave the row short.
            while (row.size() <= c)
                row << QString();
            row[c] = text;
            if (formats && static_cast<int>(t.size()) == formatRow + 1) {
                while (formats->size() <= c)
                    *formats << QString();
                (*formats)[c] = format;
            }
        }
    }
    return t;
}

} // namespace arap::test
