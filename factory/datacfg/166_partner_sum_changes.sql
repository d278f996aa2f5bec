-- What every write of a bill did to its partner's open sums since they were kept (data version
-- 20): the open amount it took out and the one it put in, left by the bill table's triggers for
-- every writer, with built-in functions alone. The next save of a new bill of the partner adds
-- them to the kept sums (data/NewBillTotals.h), which are the partner's exact sums again, and
-- reads what was written since rather than every open bill of the partner, whoever wrote. A bill
-- counts as the sums count it (PartnerOpenSumsSql, data/Balances.h): in force, receivable or
-- payable, open by an amount other than 0, of a partner's key. Only a partner whose sums are
-- kept has changes to keep: a writer that sums a partner afresh after it writes may let go of its
-- sums first, and its writes leave nothing. Keeping a partner's sums empties its changes
-- (KeepPartnerSums); the upgrade sums every partner afresh, so no sums are kept from before the
-- changes. Run again on a data file that has them, the script changes nothing.
CREATE TABLE IF NOT EXISTS xt_partnersumchanges (
    partner         INTEGER NOT NULL,           -- the bill's partner (aa_company.companyid)
    billtype        INTEGER NOT NULL,           -- its side: 0 receivable, 1 payable
    amount          REAL NOT NULL               -- the open amount put in, or taken out negated
);
CREATE INDEX IF NOT EXISTS idx_xt_partnersumchanges_partner ON xt_partnersumchanges (partner,
    billtype);
CREATE TRIGGER IF NOT EXISTS ss_sale_partnersumchanges_insert AFTER INSERT ON ss_sale
WHEN typeof(new.companyid) = 'integer' AND new.billtype IN (0, 1) AND new.billstate = 0
    AND new.j_w_amt <> 0 AND EXISTS (SELECT 1 FROM xt_partnersums
    WHERE partner = new.companyid AND summedat IS NOT NULL) BEGIN
    INSERT INTO xt_partnersumchanges(partner, billtype, amount)
    VALUES (new.companyid, new.billtype, new.j_w_amt);
END;
CREATE TRIGGER IF NOT EXISTS ss_sale_partnersumchanges_delete AFTER DELETE ON ss_sale
WHEN typeof(old.companyid) = 'integer' AND old.billtype IN (0, 1) AND old.billstate = 0
    AND old.j_w_amt <> 0 AND EXISTS (SELECT 1 FROM xt_partnersums
    WHERE partner = old.companyid AND summedat IS NOT NULL) BEGIN
    INSERT INTO xt_partnersumchanges(partner, billtype, amount)
    VALUES (old.companyid, old.billtype, -old.j_w_amt);
END;
CREATE TRIGGER IF NOT EXISTS ss_sale_partnersumchanges_update
AFTER UPDATE OF companyid, billtype, billstate, j_w_amt ON ss_sale
WHEN (new.companyid, new.billtype, new.billstate, new.j_w_amt)
    IS NOT (old.companyid, old.billtype, old.billstate, old.j_w_amt) BEGIN
    INSERT INTO xt_partnersumchanges(partner, billtype, amount)
    SELECT old.companyid, old.billtype, -old.j_w_amt
    WHERE typeof(old.companyid) = 'integer' AND old.billtype IN (0, 1) AND old.billstate = 0
        AND old.j_w_amt <> 0 AND EXISTS (SELECT 1 FROM xt_partnersums
        WHERE partner = old.companyid AND summedat IS NOT NULL);
    INSERT INTO xt_partnersumchanges(partner, billtype, amount)
    SELECT new.companyid, new.billtype, new.j_w_amt
    WHERE typeof(new.companyid) = 'integer' AND new.billtype IN (0, 1) AND new.billstate = 0
        AND new.j_w_amt <> 0 AND EXISTS (SELECT 1 FROM xt_partnersums
        WHERE partner = new.companyid AND summedat IS NOT NULL);
END;
