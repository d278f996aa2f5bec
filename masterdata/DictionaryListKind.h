#pragma once
#include "masterdata/ListKind.h"

#include <QString>
#include <QVector>

namespace arap {

/// One of the eighteen system dictionaries: the tree node's text, the table, its key, the short
/// word that names one entry, and for the twelve remark and description lists kept in
/// `aa_remark` the list's number.
struct DictionaryKindRow {
    QString KindCaption;
    QString KindTable;
    QString KindKeyField;
    QString KindLabel;
    /// The list's `typeflag` (0 to 11) in `aa_remark`; -1 for a dictionary with a table of its
    /// own.
    int typeflag = -1;

    /// The condition that keeps the list's entries: "typeflag=?" bound to the list number, or
    /// the empty condition.
    SqlCondition KindFilter() const;
    /// Names are up to 255 characters in the remark lists, 50 elsewhere.
    int nameLength() const { return typeflag >= 0 ? 255 : 50; }
};

/// The eighteen dictionaries in the order of the dictionary window's tree.
const QVector<DictionaryKindRow>& DictionaryKinds();
/// The dictionary of a tree node's text, or null.
const DictionaryKindRow* DictionaryKindNamed(const QString& caption);

/// The entries of one dictionary as the dictionary window lists them: every column of its table
/// (of its list, for a remark list), default entries last and disabled ones first, then the
/// newest first; fixed columns 名称, 助记码, 默认标志, 停用标志; the rights of "系统字典";
/// entries open in the record window registered under the kind's caption.
ListKind DictionaryListKind(const DictionaryKindRow& kind);

} // namespace arap
