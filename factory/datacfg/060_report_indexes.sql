-- Indexes of the partner reports' per-partner sums. The ledgers sum one side's receipts
-- (payments) and invoices per partner; the summary ledger sums both sides of every table per
-- partner in one pass. Each index holds the summed columns, so the sums read it in partner
-- order without visiting the rows.
CREATE INDEX IF NOT EXISTS idx_ss_charge_side_company_sums ON ss_charge (billtype, billstate,
    companyid, actdate, billdate, t_amt, y_amt);
CREATE INDEX IF NOT EXISTS idx_ss_invoice_side_company_sums ON ss_invoice (billtype, billstate,
    companyid, actdate, billdate, t_amt, y_amt);
CREATE INDEX IF NOT EXISTS idx_ss_sale_state_company_sums ON ss_sale (billstate, companyid,
    actdate, billtype, o_t_amt, j_w_amt, z_t_amt, l_t_amt, a_t_amt, x_y_amt);
CREATE INDEX IF NOT EXISTS idx_ss_charge_state_company_sums ON ss_charge (billstate, companyid,
    actdate, billtype, t_amt, y_amt);
CREATE INDEX IF NOT EXISTS idx_ss_invoice_state_company_sums ON ss_invoice (billstate, companyid,
    actdate, billtype, t_amt, y_amt);
