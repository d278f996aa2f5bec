#pragma once
#include "data/SelectBuilder.h"
#include "platform/memtable/MemTable.h"

#include <QString>
#include <QVariantList>

namespace arap {

/// The two statements of a paged read.
struct PagedStatements {
    QString count; ///< "select count(1) as iCnt from S where C" (mode 1 only)
    QString page;  ///< "select F from S where C order by O" (mode 2: without the order)
};

/// Builds the statements of PagedSelect: "where " + condition, or "where 1=1" when the
/// condition is empty.
PagedStatements BuildPagedStatements(int mode, const QString& source, const QString& fields,
                                     const QString& order, const QString& condition);

/// Number of pages of `records` rows at `pageSize` rows a page (a remainder makes one more).
int PageCountOf(int records, int pageSize);

/// The key ranges a read of every row goes in where PlanKeyRangeParts (data/PageByKey.h) allows:
/// a part for each core this process may run on, at most four. Each part has its reader, and
/// the threads making the rows (MemTable::fillFrom) run beside them, since one reader stepping
/// the statement and copying each row is the floor of the read.
int PartsOfAWholeRead();

/// Reads rows of the business data file into `target`, replacing its structure, rows and index.
///
/// Modes: 1 one page (count statement, then rows (page-1)*pageSize+1 .. page*pageSize of the
/// ordered result; counts: matching rows and pages; `pageSize` is the PageSize setting, which
/// the caller takes from its snapshot, below 1 read as 1; read key first where PlanKeyFirstPage
/// allows, with the same rows); 0 every row, ordered (counts: rows fetched, 1 page when any); -1
/// every row, ordered (counts 0); 2 every row, unordered (counts 0). Modes other than 1 ignore
/// `pageSize`. An ordered read of every row goes in key ranges side by side where
/// PlanKeyRangeParts allows (PartsOfAWholeRead parts, each on a connection of its own), when
/// every part's read transaction begins on the same state of the data file, else in one
/// statement. `condition` carries `?` placeholders bound, in order, from `params` (both
/// statements bind the same list). Runs on its own connection (`definition`, default
/// PoolDataDef), on any thread.
///
/// A database failure is logged ("A_10000": its text, "(", the page statement, ")") and not
/// raised: the target is left closed and empty and the counts hold what was computed before the
/// failure. Also leaves the counts in the calling thread's RecordTotal and PageCount.
/// @return the row count and page count of this call.
SelectTotals PagedSelect(MemTable& target, int mode, const QString& source, const QString& fields,
                         const QString& order, int page, int pageSize, const QString& condition,
                         const QVariantList& params = {}, const QString& definition = QString());

} // namespace arap
