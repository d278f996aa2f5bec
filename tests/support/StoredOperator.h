#pragma once
// Commands test the logged-in operator against the stored staff row, as another program may
// have changed it since the login: a test that sets the operator in the session state directly
// stores the same operator.
#include "data/Globals.h"
#include "data/SessionState.h"
#include "platform/db/Database.h"
#include "tests/support/StaffPassword.h"

namespace arap::test {

/// Makes the staff row of the session's operator (the factory administrator's when the session
/// names no key, which it then takes) say what the session says: the name (when it has one), the
/// administrator flag of the role, allowed to log in and in service, and exactly the session's
/// right codes.
inline void StoreSessionOperator() {
    SessionState& s = EditSession();
    if (s.OperatorId == 0)
        s.OperatorId = FactoryAdminId;
    db::Connection c(PoolDataDef);
    db::Transaction transaction(c);
    c.execute("insert or ignore into aa_staff(staffid,tablecode,name) values(?,?,?)",
              {s.OperatorId, QStringLiteral("T%1").arg(s.OperatorId), s.OperatorName});
    c.execute("update aa_staff set name=coalesce(nullif(?,''),name),gly_flag=?,loginflag=1,"
              "useflag=0 where staffid=?",
              {s.OperatorName, s.isAdministrator() ? -1 : 0, s.OperatorId});
    c.execute("delete from xt_authoritydetail where staffid=?", {s.OperatorId});
    for (const QString& code : s.OperatorRights.split('-', Qt::SkipEmptyParts))
        c.execute("insert into xt_authoritydetail(authoritydetailid,staffid,tablecode) "
                  "select coalesce(max(authoritydetailid),0)+1,?,? from xt_authoritydetail",
                  {s.OperatorId, code});
    transaction.commit();
}

} // namespace arap::test
