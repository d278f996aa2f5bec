-- The partners' name keys (182) let go of by every write that gives a partner its name, so that
-- no key outlives its name whatever program or SQLite tool writes (built-in functions alone): an
-- insert (a REPLACE's among them) and an update of the name. The program keys the partners
-- without one after its own saves of partners and at each start (KeepPartnerNameKeys,
-- data/PartnerNameKeys.h), and a sort reads zh_sort_key(name) for those still without one
-- (PartnerNameOrder), so the order is the collation's at every moment. The partial index finds
-- them without reading every partner.
CREATE TRIGGER IF NOT EXISTS aa_company_namekey_added AFTER INSERT ON aa_company
WHEN new.namekey IS NOT NULL BEGIN
    UPDATE aa_company SET namekey = NULL WHERE rowid = new.rowid;
END;
CREATE TRIGGER IF NOT EXISTS aa_company_namekey_renamed AFTER UPDATE OF name ON aa_company
WHEN new.namekey IS NOT NULL BEGIN
    UPDATE aa_company SET namekey = NULL WHERE rowid = new.rowid;
END;
CREATE INDEX IF NOT EXISTS idx_aa_company_unkeyed_names ON aa_company (companyid)
WHERE namekey IS NULL;
