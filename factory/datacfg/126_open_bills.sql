-- The bills whose amount still to invoice is not 0, by partner and side: the invoices' open-bill
-- list and the lines a partner pick builds read a partner's bills still to invoice from these
-- alone, as the receipts read the bills still to settle from idx_ss_sale_open_amounts, so the
-- pick costs what the partner has open, not its history of invoiced bills.
CREATE INDEX IF NOT EXISTS idx_ss_sale_open_invoicing ON ss_sale (companyid, billtype, billstate,
    p_w_amt) WHERE p_w_amt <> 0;
-- The receipts, payments and invoices with an amount not yet set against bills, by partner and
-- side: the automatic offset reads a partner's open prepayments from these alone.
CREATE INDEX IF NOT EXISTS idx_ss_charge_open_prepayments ON ss_charge (companyid, billtype,
    billstate, y_amt) WHERE y_amt <> 0;
CREATE INDEX IF NOT EXISTS idx_ss_invoice_open_prepayments ON ss_invoice (companyid, billtype,
    billstate, y_amt) WHERE y_amt <> 0;
