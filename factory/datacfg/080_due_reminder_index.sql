-- The due reminders read the bills in force by their due date.
CREATE INDEX IF NOT EXISTS idx_ss_sale_state_limitdate ON ss_sale (billstate, limitdate);
