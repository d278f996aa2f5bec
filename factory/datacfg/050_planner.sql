-- Indexes for the orders the bill lists page by (side and state, then date and key); for the
-- per-partner sums of one side (ledger, ageing) an index that holds every summed column, so
-- they read it in partner order without visiting the bills. The tables' planner statistics are
-- measured here, on the factory's rows; the bill tables then get theirs from
-- 130_planner_statistics.sql.
CREATE INDEX IF NOT EXISTS idx_ss_sale_side_billdate ON ss_sale (billtype, billstate, billdate, saleid);
CREATE INDEX IF NOT EXISTS idx_ss_sale_side_actdate ON ss_sale (billtype, billstate, actdate, saleid);
CREATE INDEX IF NOT EXISTS idx_ss_sale_side_company_sums ON ss_sale (billtype, billstate, companyid,
    actdate, limitdate, t_amt, j_y_amt, j_w_amt, p_t_amt, p_y_amt, p_w_amt, l_t_amt, a_t_amt, x_y_amt);
CREATE INDEX IF NOT EXISTS idx_ss_charge_side_billdate ON ss_charge (billtype, billstate, billdate, chargeid);
CREATE INDEX IF NOT EXISTS idx_ss_invoice_side_billdate ON ss_invoice (billtype, billstate, billdate, invoiceid);

ANALYZE;
