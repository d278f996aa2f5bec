-- The bill a REPLACE removes, counted as a write of its partner's bills that lets go of the
-- partner's kept sums (data version 18). An `INSERT OR REPLACE` (or `REPLACE`) of a bill at a
-- key that holds one deletes the row held there without firing its delete triggers, unless the
-- writer's connection has turned recursive triggers on, which no setting of the file can do for
-- every writer: the partner that bill leaves would keep sums that look current, and the changes
-- of its sums (166_partner_sum_changes.sql) would lack the bill taken out. This is done before
-- the insert, from the row still in place; an insert that meets no row there does nothing, and
-- one that then fails or is ignored (`INSERT OR IGNORE`) only costs that partner's next bill a
-- fresh sum. A bill table has no other unique key, so the row at the key
-- is the only one a REPLACE can remove. The write counts of numbering need no such trigger:
-- a row added at a key not above the highest one is counted as a rewrite already
-- (150_code_writes.sql). Run again on a data file that has it, the script changes nothing.
CREATE TRIGGER IF NOT EXISTS ss_sale_partnersums_replace BEFORE INSERT ON ss_sale BEGIN
    INSERT INTO xt_partnersums(partner, writes) SELECT companyid, 1 FROM ss_sale
    WHERE saleid = new.saleid AND typeof(companyid) = 'integer'
    ON CONFLICT(partner) DO UPDATE SET writes = writes + 1, lastbill = NULL, summedat = NULL;
END;
