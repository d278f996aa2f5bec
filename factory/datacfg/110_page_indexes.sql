-- Indexes of one partner's bills. A bill view pages one side's bills newest key first through
-- (side, key, dates) (115_date_page_indexes.sql), which hands it the keys in that order, so a
-- page skips keys instead of sorting the whole side; the (side, key) indexes made here before
-- held the same order and are dropped there. One partner's bills (the ledger's drill-down by
-- bill date, the open-bill picker, the history prices) are read from (partner, side, state, bill
-- date) instead of walking a side's date index over every partner's bills.
CREATE INDEX IF NOT EXISTS idx_ss_sale_company_side_billdate ON ss_sale (companyid, billtype,
    billstate, billdate);
