-- The open totals of each trading partner (aa_company: t_s_amt of its receivable bills, t_f_amt
-- of its payable bills, t_balance their difference) are summed afresh from its bills in force
-- whenever a write changes bills of the partner (RecalcPartnerTotals, data/Balances.h). Data
-- version 8 kept them by triggers of ss_sale instead, whose steps kept 15 significant digits
-- and so lost decimals once a total passed 10^11: a file that has them loses them here, and
-- every partner is summed once, exactly (amount_sum keeps every decimal of the bills).
DROP TRIGGER IF EXISTS ss_sale_partner_totals_insert;
DROP TRIGGER IF EXISTS ss_sale_partner_totals_delete;
DROP TRIGGER IF EXISTS ss_sale_partner_totals_update;
DROP TRIGGER IF EXISTS xt_partnertotal_change_apply;
DROP VIEW IF EXISTS xt_partnertotal_change;

UPDATE aa_company SET
    t_s_amt = (SELECT amount_sum(j_w_amt) FROM ss_sale
        WHERE billtype = 0 AND billstate = 0 AND companyid = aa_company.companyid),
    t_f_amt = (SELECT amount_sum(j_w_amt) FROM ss_sale
        WHERE billtype = 1 AND billstate = 0 AND companyid = aa_company.companyid),
    t_balance = (SELECT amount_sum(CASE billtype WHEN 0 THEN j_w_amt ELSE -j_w_amt END)
        FROM ss_sale WHERE billtype IN (0, 1) AND billstate = 0
        AND companyid = aa_company.companyid);
