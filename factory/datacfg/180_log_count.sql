-- The number of rows of the operation log, kept by its triggers (data version 23), so that the
-- system log's first page of the whole log reads its count instead of counting a million rows
-- for every page, as a page of a whole side of bills reads xt_billcount. The triggers count for
-- every writer, any SQLite tool included: a REPLACE at a key that holds a row, and an `UPDATE
-- OR REPLACE` that moves a key onto another row's, delete that row without the delete trigger
-- unless the writer turned recursive triggers on, so the row at the key written to is noted
-- before (xt_replacedrow, as the counted bill tables note theirs) and taken out of the count
-- after the write only where the written row took that key and no delete trigger took it out
-- (`takenout`). Built-in functions alone. Run again on a data file that has them, the script
-- counts the log afresh.
CREATE TABLE IF NOT EXISTS xt_rowcount (
    xt_log          INTEGER NOT NULL DEFAULT 0  -- the rows of the operation log; one row
);
CREATE TRIGGER IF NOT EXISTS xt_log_rowcount_note BEFORE INSERT ON xt_log BEGIN
    DELETE FROM xt_replacedrow WHERE tablename = 'xt_log';
    INSERT INTO xt_replacedrow(tablename, rowkey)
    SELECT 'xt_log', logid FROM xt_log WHERE logid = new.logid;
END;
CREATE TRIGGER IF NOT EXISTS xt_log_rowcount_move_note BEFORE UPDATE OF logid ON xt_log
WHEN new.logid IS NOT old.logid BEGIN
    DELETE FROM xt_replacedrow WHERE tablename = 'xt_log';
    INSERT INTO xt_replacedrow(tablename, rowkey)
    SELECT 'xt_log', logid FROM xt_log WHERE logid = new.logid;
END;
CREATE TRIGGER IF NOT EXISTS xt_log_rowcount_added AFTER INSERT ON xt_log BEGIN
    UPDATE xt_rowcount SET xt_log = xt_log + 1 - EXISTS (SELECT 1 FROM xt_replacedrow
        WHERE tablename = 'xt_log' AND rowkey = new.logid AND NOT takenout);
END;
CREATE TRIGGER IF NOT EXISTS xt_log_rowcount_moved AFTER UPDATE OF logid ON xt_log
WHEN new.logid IS NOT old.logid BEGIN
    UPDATE xt_rowcount SET xt_log = xt_log - EXISTS (SELECT 1 FROM xt_replacedrow
        WHERE tablename = 'xt_log' AND rowkey = new.logid AND NOT takenout);
END;
CREATE TRIGGER IF NOT EXISTS xt_log_rowcount_delete AFTER DELETE ON xt_log BEGIN
    UPDATE xt_replacedrow SET takenout = 1 WHERE tablename = 'xt_log' AND rowkey = old.logid;
    UPDATE xt_rowcount SET xt_log = xt_log - 1;
END;
DELETE FROM xt_rowcount;
INSERT INTO xt_rowcount(xt_log) SELECT count(1) FROM xt_log;
