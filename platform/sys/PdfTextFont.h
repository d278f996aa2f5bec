#pragma once
#include <QFont>

namespace arap {

/// `font` as printed pages draw it, so that a PDF reader takes back the text on the page.
///
/// A PDF's text map gives each glyph the lowest character the face draws with it. CJK faces
/// such as Noto Sans CJK draw a Kangxi radical and its ideograph (⾦ and 金), or U+2003 and the
/// ideographic space, with one glyph, so the map would name the radical. When the face of `font`
/// (or the face that draws its Chinese text) shares such glyphs, the font returned uses a copy
/// of that face, registered with the application under "<family> PDF", whose character map no
/// longer sends the lower characters to the glyph: the page looks the same and its text reads
/// back as drawn. A PDF's text map knows only the character map, so the copy also draws every
/// character with the glyph its own character names: it takes into its map the Simplified
/// Chinese forms (`locl` of ZHS) that no character names, such as the straight quotes a zh_CN
/// locale draws, and drops every other substitution or ligature that would change the text read
/// back (the Latin digits of a C locale inside "YS001", "——" drawn as one "⸺"). Every locale
/// then draws alike and the text reads back as printed. Other fonts come back unchanged. Each
/// face is copied once per process; the call is thread-safe. Without a QGuiApplication the font
/// comes back unchanged.
QFont PdfTextFont(const QFont& font);

/// The font printed text in the installed faces `faces` is drawn with: the faces in their order
/// at `pixelSize`, bold and italic as asked, and the program's face after them for the
/// characters they lack, each as PdfTextFont gives it. A character none of the faces has comes
/// from the program's face under every locale, never from a face fontconfig picks by the
/// desktop's language, so the page looks and reads back the same everywhere.
QFont PrintFont(const QStringList& faces, int pixelSize, bool bold, bool italic);

} // namespace arap
