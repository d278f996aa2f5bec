#include "masterdata/RecordKind.h"

namespace arap {

const RecordField* RecordKind::fieldOfColumn(const QString& column) const {
    for (const RecordField& f : fields)
        if (f.column == column)
            return &f;
    return nullptr;
}

const RecordField* RecordKind::fieldNamed(const QString& objectName) const {
    for (const RecordField& f : fields)
        if (f.objectName == objectName)
            return &f;
    return nullptr;
}

} // namespace arap
