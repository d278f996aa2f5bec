-- The partners' open sums as last summed, and the writes of their bills they are kept against
-- (data version 17). The save of a new receivable or payable bill adds the bill to its
-- partner's sums when nothing but that bill's own row has been written among the partner's
-- bills since they were summed, by this program or another one, and sums them afresh otherwise
-- (data/Balances.h, data/NewBillTotals.h), so a save at a partner with many open bills costs
-- what one at a partner with few does, after other programs wrote too. The writes are counted
-- by the bill table's triggers for every writer, with built-in functions alone, and only those
-- that can move an open sum: a bill added or deleted, its partner, side, state or open amount
-- changed. Run again on a data file that has them, the script changes nothing.
CREATE TABLE IF NOT EXISTS xt_partnersums (
    partner         INTEGER PRIMARY KEY,        -- the partner's key (aa_company.companyid)
    writes          INTEGER NOT NULL DEFAULT 0, -- writes of its bills that can move its sums
    lastbill        INTEGER DEFAULT NULL,       -- the bill the last of them added; NULL when the
                                                -- last was any other write
    summedat        INTEGER DEFAULT NULL,       -- `writes` when the sums were summed; NULL: never
    receivable      TEXT DEFAULT NULL,          -- the exact open sums then (amount_sum_text), of
    payable         TEXT DEFAULT NULL           -- the receivable and of the payable bills
);
CREATE TRIGGER IF NOT EXISTS ss_sale_partnersums_insert AFTER INSERT ON ss_sale
WHEN typeof(new.companyid) = 'integer' BEGIN
    INSERT INTO xt_partnersums(partner, writes, lastbill) VALUES (new.companyid, 1, new.saleid)
    ON CONFLICT(partner) DO UPDATE SET writes = writes + 1, lastbill = new.saleid;
END;
CREATE TRIGGER IF NOT EXISTS ss_sale_partnersums_delete AFTER DELETE ON ss_sale
WHEN typeof(old.companyid) = 'integer' BEGIN
    INSERT INTO xt_partnersums(partner, writes) VALUES (old.companyid, 1)
    ON CONFLICT(partner) DO UPDATE SET writes = writes + 1, lastbill = NULL;
END;
CREATE TRIGGER IF NOT EXISTS ss_sale_partnersums_update
AFTER UPDATE OF companyid, billtype, billstate, j_w_amt ON ss_sale
WHEN (new.companyid, new.billtype, new.billstate, new.j_w_amt)
    IS NOT (old.companyid, old.billtype, old.billstate, old.j_w_amt) BEGIN
    INSERT INTO xt_partnersums(partner, writes) SELECT old.companyid, 1
    WHERE typeof(old.companyid) = 'integer'
    ON CONFLICT(partner) DO UPDATE SET writes = writes + 1, lastbill = NULL;
    INSERT INTO xt_partnersums(partner, writes) SELECT new.companyid, 1
    WHERE typeof(new.companyid) = 'integer' AND new.companyid IS NOT old.companyid
    ON CONFLICT(partner) DO UPDATE SET writes = writes + 1, lastbill = NULL;
END;
