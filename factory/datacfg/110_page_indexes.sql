-- Indexes of the bill lists' pages and of one partner's bills. A bill view pages one side's
-- bills newest key first: (side, key) hands it the keys in that order, so a page skips keys
-- instead of sorting the whole side. One partner's bills (the ledger's drill-down by bill date,
-- the open-bill picker, the history prices) are read from (partner, side, state, bill date)
-- instead of walking a side's date index over every partner's bills.
CREATE INDEX IF NOT EXISTS idx_ss_sale_side_key ON ss_sale (billtype, saleid);
CREATE INDEX IF NOT EXISTS idx_ss_charge_side_key ON ss_charge (billtype, chargeid);
CREATE INDEX IF NOT EXISTS idx_ss_invoice_side_key ON ss_invoice (billtype, invoiceid);
CREATE INDEX IF NOT EXISTS idx_ss_sale_company_side_billdate ON ss_sale (companyid, billtype,
    billstate, billdate);
