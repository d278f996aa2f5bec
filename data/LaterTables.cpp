#include "data/LaterTables.h"

namespace arap {

std::optional<db::Statement> PrepareOverLaterTables(db::Connection& connection,
                                                    const QString& sql) {
    try {
        return connection.prepare(sql);
    } catch (const db::DbError&) {
        // A statement of the program's own that does not prepare names a table the file lacks.
        return std::nullopt;
    }
}

} // namespace arap
