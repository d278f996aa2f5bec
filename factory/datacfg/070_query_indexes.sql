-- Indexes of the bill queries: one side's bills within a range of one of their dates (the date
-- tree's nodes), whatever their state.
CREATE INDEX IF NOT EXISTS idx_ss_sale_side_billdate_any ON ss_sale (billtype, billdate);
CREATE INDEX IF NOT EXISTS idx_ss_sale_side_actdate_any ON ss_sale (billtype, actdate);
CREATE INDEX IF NOT EXISTS idx_ss_sale_side_limitdate ON ss_sale (billtype, limitdate);
