#pragma once
// Texts that look like markup, and whether the windows show them as the characters typed. Qt
// reads a text that looks like markup as markup unless told otherwise: a bold name would show
// bold without its tags, a table or a font would change the window, and a picture named by a
// path is read from that file, the data file of the program among them (whose locks its close
// drops: tests/support/LocksHeld.h).
#include "tests/support/PaintedTexts.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <algorithm>

namespace arap::test {

/// Names and remarks as an operator might type them: a picture of `pictureFile` (given by its
/// path, as <img> takes it), bold, a link, a table and a font, each around a few characters of
/// its own, so that whichever is read as markup shows less than was typed.
inline QStringList MarkupTexts(const QString& pictureFile) {
    return {QStringLiteral("<img src=\"%1\">账本").arg(pictureFile),
            QStringLiteral("<b>甲</b>商行"),
            QStringLiteral("<a href=\"http://127.0.0.1:1/\">乙</a>"),
            QStringLiteral("<table><tr><td>丙</td></tr></table>"),
            QStringLiteral("<font color=\"red\" size=\"7\">丁</font>")};
}

/// `text` without its white space: a line broken at a space is painted without it.
inline QString Unspaced(const QString& text) {
    QString out;
    for (QChar c : text)
        if (!c.isSpace())
            out += c;
    return out;
}

/// Whether `painted` shows `typed` as typed, whole or, where its room cut it with "…", from its
/// beginning to the cut (a fixed panel, a grid's cell). Other text may stand around it.
inline bool PaintedAsTyped(const QString& painted, const QString& typed) {
    const QString p = Unspaced(painted);
    const QString t = Unspaced(typed);
    if (p.contains(t))
        return true;
    const qsizetype cut = p.indexOf(QChar(0x2026));
    if (cut < 0)
        return false;
    const QString before = p.left(cut);
    const qsizetype at = before.indexOf(t.left(4));
    return at >= 0 && t.startsWith(before.mid(at));
}

/// What `widget` paints as text inside `area` (the whole widget when empty: a grid's cell, say),
/// its lines top to bottom joined, each line's runs taken by their common baseline, since a line
/// of Latin and Chinese letters is painted in two faces.
inline QString PaintedText(QWidget& widget, const QRect& area = QRect()) {
    PaintedTexts painted;
    widget.render(&painted);
    const QRectF within = area.isEmpty() ? QRectF(widget.rect()) : QRectF(area);
    QVector<PaintedTexts::Piece> pieces;
    for (const PaintedTexts::Piece& p : painted.pieces())
        if (within.contains(p.box.center()))
            pieces << p;
    std::sort(pieces.begin(), pieces.end(), [](const auto& a, const auto& b) {
        return qAbs(a.baseline - b.baseline) >= 1 ? a.baseline < b.baseline
                                                  : a.box.left() < b.box.left();
    });
    QString text;
    for (const PaintedTexts::Piece& p : pieces)
        text += p.text;
    return text;
}

/// The labels shown in `window` (its own and those of windows it owns) whose text holds one of
/// `typed` and which do not paint it as typed, each as "label: painted".
inline QStringList LabelsNotShowingAsTyped(QWidget& window, const QStringList& typed) {
    QStringList out;
    for (QLabel* label : window.findChildren<QLabel*>()) {
        if (!label->isVisible())
            continue;
        for (const QString& t : typed)
            if (label->text().contains(t) && !PaintedAsTyped(PaintedText(*label), t))
                out << label->objectName() + QStringLiteral(": ") + PaintedText(*label);
    }
    return out;
}

/// The tooltip on screen, as it paints its text; empty when none shows.
inline QString ToolTipShown() {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QLatin1String("qtooltip_label") && top->isVisible())
            return PaintedText(*top);
    return QString();
}

/// The text of the message box `box` as it paints it.
inline QString MessageShown(QMessageBox& box) {
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    return label ? PaintedText(*label) : QString();
}

} // namespace arap::test
