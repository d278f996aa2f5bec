-- The system log lists by date ranges of opdate; one bill's log is read by billid and logflag
-- (idx_xt_log_billid_logflag in the schema).
CREATE INDEX IF NOT EXISTS idx_xt_log_opdate ON xt_log (opdate);
