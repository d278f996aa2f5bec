#pragma once
// A data file as a data version before the row versions made it: without the version columns
// of the records and of the operation log, and without their triggers.
#include "data/RowVersion.h"
#include "platform/db/Database.h"

#include <QStringList>

namespace arap::test {

inline void StripRowVersions(db::Connection& connection) {
    QStringList triggers;
    QStringList tables;
    {
        db::Statement st = connection.prepare(
            "select m.type,m.name from sqlite_master m where (m.type='trigger' and m.name like "
            "'%\\_rowver' escape '\\') or (m.type='table' and exists (select 1 from "
            "pragma_table_info(m.name) p where p.name=?))");
        st.bind(1, RowVersionColumn);
        while (st.step())
            (st.value(0).toString() == "trigger" ? triggers : tables) << st.value(1).toString();
    }
    for (const QString& trigger : triggers)
        connection.execute("drop trigger " + trigger);
    for (const QString& table : tables)
        connection.execute("alter table " + table + " drop column " + RowVersionColumn);
}

} // namespace arap::test
