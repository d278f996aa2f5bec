#pragma once
#include <QColor>
#include <QFont>

namespace arap {

/// One look of a part of a grid: its font and colours.
struct GridStyle {
    QFont font;
    QColor textColor;
    QColor backgroundColor;
};

/// The looks of every part of a grid, and the named looks windows give to bands and cards.
/// Grids keep a pointer to a set and read it at every paint, so a set shared by many grids
/// changes all of them at once.
struct GridStyleSet {
    GridStyle content;
    GridStyle contentEven;
    GridStyle contentOdd;
    GridStyle contentReadOnly;
    GridStyle header;
    GridStyle indicator;
    GridStyle selection;
    GridStyle footer;
    GridStyle group;
    GridStyle groupSummary;
    GridStyle background;
    /// Header bands above the captions, top bands and sub-bands alike.
    GridStyle headerBand;
    /// Looks a window gives to its bands: five backgrounds (the third with red text, the fifth
    /// with green), the footer band and the band over fixed columns.
    GridStyle backgroundBand[5];
    GridStyle footerBand;
    GridStyle fixedColumnBand;
    /// Card views: the text and the border.
    GridStyle contentCard;
    GridStyle borderCard;
    /// Colour of an indicator number of a selected row.
    QColor indicatorSelectedColor{24, 144, 255};
    /// Colour of the group markers of the indicator: first level of two, and the others.
    QColor indicatorTopGroupColor{255, 0, 255};
    QColor indicatorGroupColor{0, 0, 255};
    QColor gridLineColor{228, 231, 236};

    /// The point size the grids' column widths are given for.
    static constexpr int DefaultFontSize = 9;

    /// The program's look with fonts of the given point sizes.
    static GridStyleSet defaults(int titleFontSize = DefaultFontSize,
                                 int dataFontSize = DefaultFontSize);
    /// How much wider than given a column shows: the larger of the data and the header point
    /// size over DefaultFontSize, since a text's width grows with its size.
    double widthScale() const;
    /// Sets the point size of every data style (all but the header and bands) and of the
    /// header and band styles.
    void setFontSizes(int titleFontSize, int dataFontSize);
};

} // namespace arap
