-- The row version of the print styles (data version 13): two style editors ("打印资料") of one
-- style save as two windows of any other record do, the later refused rather than merged with
-- the earlier column by column (data/RowVersion.h). The style editor raises it in its own
-- statement; any other writer through the trigger, which counts only values that change. The
-- template file a style names is not part of its row.
-- Run once: by the factory tool after the schema, by the upgrade to data version 13.

ALTER TABLE pr_printcfg ADD COLUMN rowver INTEGER NOT NULL DEFAULT 0;

CREATE TRIGGER IF NOT EXISTS pr_printcfg_rowver_on_change AFTER UPDATE OF printcfgid, stylename,
    DefaultName, MydefineName, remark, PrintFile, curno, flag, defaultstyle ON pr_printcfg
WHEN new.rowver IS old.rowver AND (new.printcfgid, new.stylename, new.DefaultName,
    new.MydefineName, new.remark, new.PrintFile, new.curno, new.flag, new.defaultstyle)
    IS NOT (old.printcfgid, old.stylename, old.DefaultName, old.MydefineName, old.remark,
    old.PrintFile, old.curno, old.flag, old.defaultstyle) BEGIN
    UPDATE pr_printcfg SET rowver = old.rowver + 1 WHERE printcfgid = new.printcfgid;
END;
