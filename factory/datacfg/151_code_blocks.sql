-- What numbering keeps of each block of codes its walk read (MakeBillCode, data/BillNumbering.h),
-- and the codes every writer changed, so that the first code after another program changed,
-- deleted or inserted below a code reads only the blocks those codes lie in, not every day's
-- heads (data version 19). A block is the codes of one head as written and one length that share
-- every character but their serial's closing digits (`stem`); its top code carries its highest
-- serial, so one seek of the code index reads it again. A reading that the walk took block by
-- block keeps each block it read with a serial (xt_codeblocks) and the floor at or below which
-- lie the serials of the codes it passed over (xt_codeblockreads); the highest kept block stands
-- for the reading while it is not below that floor.
-- Each write that the counts of 150_code_writes.sql call a rewrite or a removal is logged in
-- xt_codewritten by the trigger that counts it (152_code_write_log.sql), keyed by the table and
-- the count it raises the table's rewrites and removals to, with the code it takes away (an
-- insert or a key's move that replaces a row takes that row's) and the one it writes; only while
-- a reading of the table keeps blocks, and kept only until every such reading has read past it.
CREATE TABLE IF NOT EXISTS xt_codeblockreads (
    reading         TEXT PRIMARY KEY,           -- a reading of xt_codeserial kept by blocks
    tablename       TEXT NOT NULL,
    floor           INTEGER NOT NULL            -- no code the walk passed over has a serial above
);
CREATE INDEX IF NOT EXISTS idx_xt_codeblockreads_table ON xt_codeblockreads (tablename);
CREATE TABLE IF NOT EXISTS xt_codeblocks (
    reading         TEXT NOT NULL,
    length          INTEGER NOT NULL,           -- the block's codes' length in characters
    stem            TEXT NOT NULL,              -- what they share: all but the serial's digits
    serial          INTEGER NOT NULL,           -- the block's highest serial
    code            TEXT NOT NULL,              -- the code that carries it
    PRIMARY KEY (reading, length, stem)
);
CREATE INDEX IF NOT EXISTS idx_xt_codeblocks_serial ON xt_codeblocks (reading, serial);
CREATE TABLE IF NOT EXISTS xt_codewritten (
    tablename       TEXT NOT NULL,
    sequence        INTEGER NOT NULL,           -- the table's rewrites + removals with it counted
    oldcode         TEXT,                       -- the code changed or deleted
    oldkind         INTEGER,                    -- its bill kind (NULL on tables without one)
    newcode         TEXT,                       -- the code written or inserted
    newkind         INTEGER,
    PRIMARY KEY (tablename, sequence)
);
