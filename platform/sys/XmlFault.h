#pragma once
#include <QByteArray>
#include <QString>
#include <functional>

class QXmlStreamReader;

namespace arap {

/// What is wrong with the XML a reader stopped on, in the operator's words, and where.
struct XmlFault {
    /// The kind of fault in Chinese and, where Qt's English says more than the kind (which tag,
    /// which character), its words after in brackets. Empty when the reader has no error.
    QString text;
    qint64 line = 0;   ///< from 1
    qint64 column = 0; ///< its place on the line, counted in characters
    bool badEncoding = false; ///< bytes not in the document's encoding
};

/// The fault `reader` stopped on while reading `data`. Qt decodes its input a block ahead and
/// stops on bytes not in the document's encoding where the block starts, so for a UTF-8
/// document the place of that fault is the first such byte, found here; every other fault is
/// where the reader stands.
XmlFault XmlFaultOf(const QXmlStreamReader& reader, const QByteArray& data);

/// The same for a reader of a document too large to keep whole: `pieces` gives its bytes from
/// the start, a piece a call, the empty piece at its end, and is called only for a fault of
/// the encoding.
XmlFault XmlFaultOf(const QXmlStreamReader& reader, const std::function<QByteArray()>& pieces);

} // namespace arap
