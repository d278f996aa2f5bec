-- Upgrade-script file: schema of the data-file upgrade statements (no rows).
-- Yes/no columns (marked "-- yes/no") store -1 for yes and 0 for no.

-- Upgrade statements run against the business data file after login when its stored data
-- version is below the version the program expects; one statement per row.
CREATE TABLE IF NOT EXISTS detaildb (
    recid           INTEGER PRIMARY KEY,        -- order of the statements within a version and pass
    content         TEXT DEFAULT NULL,          -- one SQL statement; empty = no-op
    flag            INTEGER DEFAULT 0,          -- yes/no
    versionno       INTEGER DEFAULT 0           -- data version the statement belongs to
);
CREATE INDEX IF NOT EXISTS idx_detaildb_versionno ON detaildb (versionno, flag, recid);
