-- The folders backup runs wrote their archives into, each noted before its run writes there:
-- the scratch file of a run that was stopped (a killed program) is found again in them, whatever
-- the operator called the archive, and removed by a later run.
CREATE TABLE IF NOT EXISTS xt_bakfolder (
    bakfolder       TEXT PRIMARY KEY            -- the folder, as the file system names it
);
