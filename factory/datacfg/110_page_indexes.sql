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

-- Planner statistics for the indexes of the bill tables that have none. The planner takes an
-- index without statistics to narrow a side to ten bills, so such an index won over the
-- measured ones and whole sides were sorted. The rows follow the measure of each table that is
-- already there (its bills n and one partner's bills p, from the partner index): a side holds
-- half the bills, a state half of a side, a day of one side n/2000 bills. The per-partner sums
-- of both sides (the state-first indexes the summary ledger reads in partner order) keep none:
-- with rows they lose to a date range the planner underrates. A table without statistics, or
-- an index that has them, is left as it is.
WITH base(tbl, n, p) AS (
    SELECT tbl, CAST(stat AS INTEGER),
           max(CAST(substr(stat, instr(stat, ' ') + 1) AS INTEGER), 4)
    FROM sqlite_stat1
    WHERE idx IN ('idx_ss_sale_companyid', 'idx_ss_charge_companyid', 'idx_ss_invoice_companyid')),
shape(tbl, idx, stat) AS (
    SELECT tbl, 'idx_' || tbl || '_side_key', printf('%d %d 1', n, max(n / 2, 1)) FROM base
    UNION ALL
    SELECT tbl, 'idx_' || tbl || '_side_billdate_any', printf('%d %d %d', n, max(n / 2, 1),
           max(n / 2000, 1)) FROM base
    UNION ALL
    SELECT tbl, 'idx_' || tbl || '_side_actdate_any', printf('%d %d %d', n, max(n / 2, 1),
           max(n / 2000, 1)) FROM base
    UNION ALL
    SELECT tbl, 'idx_ss_sale_side_limitdate', printf('%d %d %d', n, max(n / 2, 1),
           max(n / 2000, 1)) FROM base WHERE tbl = 'ss_sale'
    UNION ALL
    SELECT tbl, 'idx_ss_sale_state_limitdate', printf('%d %d %d', n, max(n / 2, 1),
           max(n / 2000, 1)) FROM base WHERE tbl = 'ss_sale'
    UNION ALL
    SELECT tbl, 'idx_ss_sale_company_side_billdate', printf('%d %d %d %d 1', n, p, p / 2, p / 4)
    FROM base WHERE tbl = 'ss_sale'
    UNION ALL
    SELECT tbl, 'idx_' || tbl || '_side_company_sums',
           printf('%d %d %d %d 1 1 1 1', n, max(n / 2, 1), max(n / 4, 1), p / 4) FROM base
    WHERE tbl <> 'ss_sale')
INSERT INTO sqlite_stat1 (tbl, idx, stat)
SELECT s.tbl, s.idx, s.stat FROM shape s
WHERE EXISTS (SELECT 1 FROM sqlite_master m WHERE m.type = 'index' AND m.name = s.idx)
  AND NOT EXISTS (SELECT 1 FROM sqlite_stat1 t WHERE t.idx = s.idx);
