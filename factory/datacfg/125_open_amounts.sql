-- The bills whose open amount is not 0, by partner and side: a partner's open totals
-- (RecalcPartnerTotals, data/Balances.h) are summed from these bills alone, so a save reads what
-- its partner still has open and not the partner's whole history of settled bills. A bill whose
-- open amount is 0 adds nothing to a sum and one without an open amount is left out of it; a
-- negative open amount is held and summed like any other.
CREATE INDEX IF NOT EXISTS idx_ss_sale_open_amounts ON ss_sale (companyid, billtype, billstate,
    j_w_amt) WHERE j_w_amt <> 0;
