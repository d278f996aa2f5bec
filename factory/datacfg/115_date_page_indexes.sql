-- Indexes of the bill views' pages of a year (nodes 本年 and 上年): a side's keys in order with
-- the bills' dates beside them, so a page walks the side newest key first and tests the date on
-- the index entry, instead of sorting a year's bills (a third of a side over three years) for
-- every page. The pages of shorter ranges read their range by its date index and sort it.
CREATE INDEX IF NOT EXISTS idx_ss_sale_side_key_dates ON ss_sale (billtype, saleid, billdate,
    actdate, limitdate);
CREATE INDEX IF NOT EXISTS idx_ss_charge_side_key_dates ON ss_charge (billtype, chargeid, billdate,
    actdate);
CREATE INDEX IF NOT EXISTS idx_ss_invoice_side_key_dates ON ss_invoice (billtype, invoiceid,
    billdate, actdate);
