-- Indexes of the bill views' pages of a year (nodes 本年 and 上年): a side's keys in order with
-- the bills' dates beside them, so a page walks the side newest key first and tests the date on
-- the index entry, instead of sorting a year's bills (a third of a side over three years) for
-- every page. The pages of shorter ranges read their range by its date index and sort it. They
-- are also the pages of a whole side, key first: the (side, key) indexes that did that before
-- (110_page_indexes.sql up to data version 24) were their prefixes, in the same order since the
-- key is unique, and are dropped (data version 25). An index that is a prefix of another stays
-- only where its order differs from the longer one's (tests/data/PrefixIndexesTest.cpp).
CREATE INDEX IF NOT EXISTS idx_ss_sale_side_key_dates ON ss_sale (billtype, saleid, billdate,
    actdate, limitdate);
CREATE INDEX IF NOT EXISTS idx_ss_charge_side_key_dates ON ss_charge (billtype, chargeid, billdate,
    actdate);
CREATE INDEX IF NOT EXISTS idx_ss_invoice_side_key_dates ON ss_invoice (billtype, invoiceid,
    billdate, actdate);
DROP INDEX IF EXISTS idx_ss_sale_side_key;
DROP INDEX IF EXISTS idx_ss_charge_side_key;
DROP INDEX IF EXISTS idx_ss_invoice_side_key;
