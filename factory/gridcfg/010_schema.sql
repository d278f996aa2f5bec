-- Grid-layout file: schema of the factory grid layouts (no rows).
-- Yes/no columns (marked "-- yes/no") store -1 for yes and 0 for no.

-- Factory grid layouts: one row per column of a grid, found by grid name. The program only reads them;
-- operators' own copies live in aa_stafflvcfg of the business data file with the same columns.
CREATE TABLE IF NOT EXISTS xt_gridcfg (
    gridcfgid               INTEGER PRIMARY KEY,
    gridname                TEXT DEFAULT NULL,    -- grid (layout) name
    m_colno                 INTEGER DEFAULT 0,    -- position of the column
    m_showflag              INTEGER DEFAULT 0,    -- 1 shown, 0 hidden
    m_colcaption            TEXT DEFAULT NULL,    -- caption the operator sees
    m_colwidth              INTEGER DEFAULT 0,    -- width in pixels
    d_colcaption            TEXT DEFAULT NULL,    -- factory caption; also the key of record-window labels
    s_truecolname           TEXT DEFAULT NULL,    -- data field of the column
    s_bycolname             TEXT DEFAULT NULL,    -- companion field, or top band caption
    d_colproperties         INTEGER DEFAULT 0,    -- editor kind 0 to 11
    d_readonly              INTEGER DEFAULT 0,    -- yes/no
    d_decimalplaces         INTEGER DEFAULT 0,
    d_coldisplayformat      TEXT DEFAULT NULL,    -- display format or placeholder
    d_footer                INTEGER DEFAULT 0,    -- yes/no
    d_totalfooterkind       INTEGER DEFAULT 0,    -- summary kind
    d_totalfooterposition   INTEGER DEFAULT 0,    -- 1 group position, else footer
    d_groupfooter           INTEGER DEFAULT 0,    -- yes/no
    d_groupfooterkind       INTEGER DEFAULT 0,
    d_groupfooterposition   INTEGER DEFAULT 0,
    d_groupfooterformat     TEXT DEFAULT NULL,    -- band caption in the banded summary ledger
    d_popupcontrolflag      INTEGER DEFAULT 0     -- 1 two-column pick list, 0 one-column pick list
);
CREATE INDEX IF NOT EXISTS idx_xt_gridcfg_gridname ON xt_gridcfg (gridname, m_colno);
