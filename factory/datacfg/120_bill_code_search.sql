-- Bill numbers searched by any part of them ("按单据编号查询") through a trigram index instead of
-- reading every bill. Each index holds the numbers of its bills' table, keyed by the bill's key,
-- and is kept in step by the table's triggers: the delete trigger here; those that index an
-- inserted bill and a changed number, which first take out a bill that a REPLACE or a key's move
-- removed, are in 178_moved_keys.sql. Trigrams ignore case as LIKE does (and more): the search
-- takes the bills the index names and still compares their numbers with LIKE.
-- Run again on a data file that has them, the script changes nothing; the closing rebuild fills
-- each index afresh from its table, so a file made before the indexes gets them whole.

CREATE VIRTUAL TABLE IF NOT EXISTS ss_sale_code_search USING fts5(billcode, content='ss_sale',
    content_rowid='saleid', tokenize='trigram case_sensitive 0');
CREATE TRIGGER IF NOT EXISTS ss_sale_code_search_delete AFTER DELETE ON ss_sale BEGIN
    INSERT INTO ss_sale_code_search(ss_sale_code_search, rowid, billcode) VALUES ('delete', old.saleid, old.billcode);
END;
INSERT INTO ss_sale_code_search(ss_sale_code_search) VALUES ('rebuild');

CREATE VIRTUAL TABLE IF NOT EXISTS ss_charge_code_search USING fts5(billcode, content='ss_charge',
    content_rowid='chargeid', tokenize='trigram case_sensitive 0');
CREATE TRIGGER IF NOT EXISTS ss_charge_code_search_delete AFTER DELETE ON ss_charge BEGIN
    INSERT INTO ss_charge_code_search(ss_charge_code_search, rowid, billcode) VALUES ('delete', old.chargeid, old.billcode);
END;
INSERT INTO ss_charge_code_search(ss_charge_code_search) VALUES ('rebuild');

CREATE VIRTUAL TABLE IF NOT EXISTS ss_invoice_code_search USING fts5(billcode, content='ss_invoice',
    content_rowid='invoiceid', tokenize='trigram case_sensitive 0');
CREATE TRIGGER IF NOT EXISTS ss_invoice_code_search_delete AFTER DELETE ON ss_invoice BEGIN
    INSERT INTO ss_invoice_code_search(ss_invoice_code_search, rowid, billcode) VALUES ('delete', old.invoiceid, old.billcode);
END;
INSERT INTO ss_invoice_code_search(ss_invoice_code_search) VALUES ('rebuild');
