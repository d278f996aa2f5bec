#pragma once
// The factory administrator's stored password, read and set directly in the data file.
#include "data/Globals.h"
#include "platform/db/Database.h"

#include <QVariant>

namespace arap::test {

/// The factory administrator's key.
constexpr int FactoryAdminId = 1;

inline void SetAdminPassword(const QVariant& stored) {
    db::Connection c(PoolDataDef);
    c.execute("update aa_staff set loginpwd=? where staffid=?", {stored, FactoryAdminId});
}

inline QVariant AdminPassword() {
    db::Connection c(PoolDataDef);
    return c.scalar("select loginpwd from aa_staff where staffid=?", {FactoryAdminId});
}

} // namespace arap::test
