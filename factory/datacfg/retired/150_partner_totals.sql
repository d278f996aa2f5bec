-- Retired: what data version 8 made and version 9 drops again (160_partner_totals.sql). Never
-- run on a data file; the restore reads it so that a backup made by version 8, which carries
-- these objects, is still taken as the program's own (its upgrade then drops them).

-- The open totals of each trading partner (aa_company: t_s_amt of its receivable bills, t_f_amt
-- of its payable bills, t_balance their difference) follow its bills in force (billstate 0) by
-- the bill table's triggers: a save, void, delete or settlement adds or takes away the open
-- amounts of the bills it touches instead of summing the partner's bills again, which at a few
-- thousand bills per partner cost more than the rest of a bill's save.
-- Every step keeps the 15 significant digits amounts are written with (as the program's
-- AmountAsWritten does), so a total is the decimal sum of its bills' open amounts and binary
-- noise never piles up over the years. Run again on a data file that has them (the upgrade
-- does), the script sums every partner afresh.

-- One change of one partner's total of one side: a row inserted here is applied, never kept.
CREATE VIEW IF NOT EXISTS xt_partnertotal_change AS
    SELECT companyid, 0 AS billtype, 0.0 AS amount FROM aa_company WHERE 0;
CREATE TRIGGER IF NOT EXISTS xt_partnertotal_change_apply
INSTEAD OF INSERT ON xt_partnertotal_change BEGIN
    UPDATE aa_company SET
        t_s_amt = CASE WHEN new.billtype = 0
            THEN CAST(printf('%.15g', ifnull(t_s_amt, 0) + ifnull(new.amount, 0)) AS REAL)
            ELSE t_s_amt END,
        t_f_amt = CASE WHEN new.billtype = 1
            THEN CAST(printf('%.15g', ifnull(t_f_amt, 0) + ifnull(new.amount, 0)) AS REAL)
            ELSE t_f_amt END
    WHERE companyid = new.companyid;
    UPDATE aa_company SET
        t_balance = CAST(printf('%.15g', ifnull(t_s_amt, 0) - ifnull(t_f_amt, 0)) AS REAL)
    WHERE companyid = new.companyid;
END;

CREATE TRIGGER IF NOT EXISTS ss_sale_partner_totals_insert AFTER INSERT ON ss_sale
WHEN new.billstate = 0 AND new.billtype IN (0, 1) BEGIN
    INSERT INTO xt_partnertotal_change VALUES (new.companyid, new.billtype, new.j_w_amt);
END;
CREATE TRIGGER IF NOT EXISTS ss_sale_partner_totals_delete AFTER DELETE ON ss_sale
WHEN old.billstate = 0 AND old.billtype IN (0, 1) BEGIN
    INSERT INTO xt_partnertotal_change VALUES (old.companyid, old.billtype, -old.j_w_amt);
END;
-- A changed bill leaves the total it counted in and joins the one it counts in now: its partner,
-- side, state or open amount may each have changed.
CREATE TRIGGER IF NOT EXISTS ss_sale_partner_totals_update
AFTER UPDATE OF j_w_amt, billstate, billtype, companyid ON ss_sale
WHEN new.j_w_amt IS NOT old.j_w_amt OR new.billstate IS NOT old.billstate
    OR new.billtype IS NOT old.billtype OR new.companyid IS NOT old.companyid BEGIN
    INSERT INTO xt_partnertotal_change SELECT old.companyid, old.billtype, -old.j_w_amt
    WHERE old.billstate = 0 AND old.billtype IN (0, 1);
    INSERT INTO xt_partnertotal_change SELECT new.companyid, new.billtype, new.j_w_amt
    WHERE new.billstate = 0 AND new.billtype IN (0, 1);
END;

UPDATE aa_company SET
    t_s_amt = CAST(printf('%.15g', (SELECT ifnull(sum(j_w_amt), 0) FROM ss_sale
        WHERE billtype = 0 AND billstate = 0 AND companyid = aa_company.companyid)) AS REAL),
    t_f_amt = CAST(printf('%.15g', (SELECT ifnull(sum(j_w_amt), 0) FROM ss_sale
        WHERE billtype = 1 AND billstate = 0 AND companyid = aa_company.companyid)) AS REAL);
UPDATE aa_company SET
    t_balance = CAST(printf('%.15g', ifnull(t_s_amt, 0) - ifnull(t_f_amt, 0)) AS REAL);
