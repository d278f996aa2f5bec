-- Indexes of the bill queries: one side's bills within a range of one of their dates (the date
-- tree's nodes), whatever their state.
CREATE INDEX IF NOT EXISTS idx_ss_sale_side_billdate_any ON ss_sale (billtype, billdate);
CREATE INDEX IF NOT EXISTS idx_ss_sale_side_actdate_any ON ss_sale (billtype, actdate);
CREATE INDEX IF NOT EXISTS idx_ss_sale_side_limitdate ON ss_sale (billtype, limitdate);
-- The same for the receipt/payment and invoice queries (date buttons 开单 and 结算/发票).
CREATE INDEX IF NOT EXISTS idx_ss_charge_side_billdate_any ON ss_charge (billtype, billdate);
CREATE INDEX IF NOT EXISTS idx_ss_charge_side_actdate_any ON ss_charge (billtype, actdate);
CREATE INDEX IF NOT EXISTS idx_ss_invoice_side_billdate_any ON ss_invoice (billtype, billdate);
CREATE INDEX IF NOT EXISTS idx_ss_invoice_side_actdate_any ON ss_invoice (billtype, actdate);
