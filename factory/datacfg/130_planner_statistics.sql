-- Planner statistics of the bill tables and the partner table: those of a business with many
-- bills over a few thousand partners, so that a partner's bills are found through the partner
-- index and the lists page and sum through the indexes made for them, before the data grows as
-- well as after. The program never measures these tables (no ANALYZE, no PRAGMA optimize):
-- measured rows turned the summary ledger and the ledger by partner from their sum indexes to a
-- date index with a row read per bill. Every start of the program runs the script again where
-- the rows differ from what it writes (ApplyUpgradeScripts, data/UpgradeScripts.h), so whatever
-- rows a measure left in their place (an ANALYZE by any SQLite tool, a file from elsewhere) are
-- put back.
DELETE FROM sqlite_stat1 WHERE tbl IN ('ss_sale', 'ss_charge', 'ss_invoice', 'ss_saledetail',
                                        'ss_chargedetail', 'ss_invoicedetail', 'aa_company');
INSERT INTO sqlite_stat1 (tbl, idx, stat) VALUES
    ('ss_sale', 'idx_ss_sale_companyid', '1000000 500'),
    ('ss_sale', 'idx_ss_sale_billcode', '1000000 1'),
    ('ss_sale', 'idx_ss_sale_billtype_billstate', '1000000 500000 250000'),
    ('ss_sale', 'idx_ss_sale_side_billdate', '1000000 500000 250000 250 1'),
    ('ss_sale', 'idx_ss_sale_side_actdate', '1000000 500000 250000 250 1'),
    ('ss_sale', 'idx_ss_sale_side_company_sums', '1000000 500000 250000 500 2 2 2 2 1 1 1 1 1 1 1'),
    ('ss_charge', 'idx_ss_charge_companyid', '500000 250'),
    ('ss_charge', 'idx_ss_charge_billcode', '500000 1'),
    ('ss_charge', 'idx_ss_charge_jszh_name', '500000 50000'),
    ('ss_charge', 'idx_ss_charge_side_billdate', '500000 250000 125000 125 1'),
    ('ss_invoice', 'idx_ss_invoice_companyid', '200000 100'),
    ('ss_invoice', 'idx_ss_invoice_billcode', '200000 1'),
    ('ss_invoice', 'idx_ss_invoice_side_billdate', '200000 100000 50000 50 1'),
    ('ss_saledetail', 'idx_ss_saledetail_saleid', '20000000 20'),
    ('ss_saledetail', 'idx_ss_saledetail_goodsid', '20000000 2000'),
    ('ss_chargedetail', 'idx_ss_chargedetail_chargeid', '1000000 2'),
    ('ss_chargedetail', 'idx_ss_chargedetail_saleid', '1000000 1'),
    ('ss_invoicedetail', 'idx_ss_invoicedetail_invoiceid', '400000 2'),
    ('ss_invoicedetail', 'idx_ss_invoicedetail_saleid', '400000 1'),
    ('aa_company', 'idx_aa_company_tablecode', '2000 1'),
    ('aa_company', 'idx_aa_company_companytypeid', '2000 100');

-- The other indexes of the bill tables. The planner takes an index without statistics to narrow a
-- side to ten bills, so such an index won over the ones above and whole sides were sorted. The rows
-- follow the measure above (bills n and one partner's bills p, from the partner index): a side
-- holds half the bills, a state half of a side, a day of one side n/2000 bills. The bills still
-- open (the partner totals' index, which holds only bills whose open amount is not 0) are a tenth
-- of the bills, and so are those still to invoice and the open prepayments of receipts, payments
-- and invoices. A code index by head and length holds half the codes under a side and a day's
-- codes of one side under one head and one length. The per-partner sums of both sides (the
-- state-first indexes the summary ledger reads in partner order) and the NOCASE bill-number
-- indexes keep none: with rows the sums lose to a date range the planner underrates.
WITH base(tbl, n, p) AS (
    SELECT tbl, CAST(stat AS INTEGER),
           max(CAST(substr(stat, instr(stat, ' ') + 1) AS INTEGER), 4)
    FROM sqlite_stat1
    WHERE idx IN ('idx_ss_sale_companyid', 'idx_ss_charge_companyid', 'idx_ss_invoice_companyid')),
shape(tbl, idx, stat) AS (
    SELECT tbl, 'idx_' || tbl || '_side_key_dates',
           printf('%d %d 1 1 1' || CASE WHEN tbl = 'ss_sale' THEN ' 1' ELSE '' END, n,
                  max(n / 2, 1)) FROM base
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
    WHERE tbl <> 'ss_sale'
    UNION ALL
    SELECT tbl, 'idx_ss_sale_open_amounts', printf('%d %d %d %d 1', max(n / 10, 1),
           max(p / 10, 1), max(p / 20, 1), max(p / 20, 1)) FROM base WHERE tbl = 'ss_sale'
    UNION ALL
    SELECT tbl, 'idx_ss_sale_open_invoicing', printf('%d %d %d %d 1', max(n / 10, 1),
           max(p / 10, 1), max(p / 20, 1), max(p / 20, 1)) FROM base WHERE tbl = 'ss_sale'
    UNION ALL
    SELECT tbl, 'idx_' || tbl || '_billtype_code_length_nocase',
           printf('%d %d %d %d 1', n, max(n / 2, 1), max(n / 2000, 1), max(n / 2000, 1))
    FROM base
    UNION ALL
    SELECT tbl, 'idx_' || tbl || '_open_prepayments', printf('%d %d %d %d 1', max(n / 10, 1),
           max(p / 10, 1), max(p / 20, 1), max(p / 20, 1)) FROM base WHERE tbl <> 'ss_sale')
INSERT INTO sqlite_stat1 (tbl, idx, stat)
SELECT s.tbl, s.idx, s.stat FROM shape s
WHERE EXISTS (SELECT 1 FROM sqlite_master m WHERE m.type = 'index' AND m.name = s.idx)
  AND NOT EXISTS (SELECT 1 FROM sqlite_stat1 t WHERE t.idx = s.idx);
