-- Indexes for the orders the bill lists page by (side and state, then date and key); for the
-- per-partner sums of one side (ledger, ageing) an index that holds every summed column, so
-- they read it in partner order without visiting the bills; and planner statistics of a business with many bills over a few thousand partners, so that a
-- partner's bills are found through the partner index before the data grows. PRAGMA optimize
-- replaces these rows with measured ones once the data has grown.
CREATE INDEX IF NOT EXISTS idx_ss_sale_side_billdate ON ss_sale (billtype, billstate, billdate, saleid);
CREATE INDEX IF NOT EXISTS idx_ss_sale_side_actdate ON ss_sale (billtype, billstate, actdate, saleid);
CREATE INDEX IF NOT EXISTS idx_ss_sale_side_company_sums ON ss_sale (billtype, billstate, companyid,
    actdate, limitdate, t_amt, j_y_amt, j_w_amt, p_t_amt, p_y_amt, p_w_amt, l_t_amt, a_t_amt, x_y_amt);
CREATE INDEX IF NOT EXISTS idx_ss_charge_side_billdate ON ss_charge (billtype, billstate, billdate, chargeid);
CREATE INDEX IF NOT EXISTS idx_ss_invoice_side_billdate ON ss_invoice (billtype, billstate, billdate, invoiceid);

ANALYZE;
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
