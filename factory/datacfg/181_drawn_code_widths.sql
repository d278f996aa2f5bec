-- The products' codes by how wide they are drawn, in place of 180_code_widths.sql's estimate,
-- which weighed every Latin letter as a digit, so that a code of twelve W's fell behind codes of
-- thirteen digits and was never measured. Each character weighs about its advance in the
-- grids' fonts, a digit 10: its characters times 7 plus its UTF-8 bytes times 3 (10 for a digit
-- or a Latin letter, 13 for a letter of two bytes, 16 for an ideograph or a full-width form),
-- 5 more for a W or an m, 3 for an M or a w, 1 for another capital, 5 less for the narrowest
-- letters and marks (I i j l . , : ; | !) and 4 less for the narrow ones (f r t, the space,
-- - / ( ) [ ]). DrawnWidthEstimate (data/CodeColumns.h) spells it as here, and DrawnWidthWeight
-- reckons the same in memory. Built-in functions alone, so that any SQLite tool can still write
-- the table.
DROP INDEX IF EXISTS idx_aa_goods_tablecode_width;
CREATE INDEX IF NOT EXISTS idx_aa_goods_tablecode_drawn_width ON aa_goods (
    (7 * length(tablecode) + 3 * length(CAST(tablecode AS BLOB))
     + 5 * (length(tablecode) - length(replace(replace(tablecode,'W',''),'m','')))
     + 3 * (length(tablecode) - length(replace(replace(tablecode,'M',''),'w','')))
     + 1 * (length(tablecode) - length(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(tablecode,'A',''),'B',''),'C',''),'D',''),'E',''),'F',''),'G',''),'H',''),'J',''),'K',''),'L',''),'N',''),'O',''),'P',''),'Q',''),'R',''),'S',''),'T',''),'U',''),'V',''),'X',''),'Y',''),'Z','')))
     - 5 * (length(tablecode) - length(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(tablecode,'I',''),'i',''),'j',''),'l',''),'.',''),',',''),':',''),';',''),'|',''),'!','')))
     - 4 * (length(tablecode) - length(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(tablecode,'f',''),'r',''),'t',''),' ',''),'-',''),'/',''),'(',''),')',''),'[',''),']','')))));
DROP INDEX IF EXISTS idx_aa_goods_goodsmodal_width;
CREATE INDEX IF NOT EXISTS idx_aa_goods_goodsmodal_drawn_width ON aa_goods (
    (7 * length(goodsmodal) + 3 * length(CAST(goodsmodal AS BLOB))
     + 5 * (length(goodsmodal) - length(replace(replace(goodsmodal,'W',''),'m','')))
     + 3 * (length(goodsmodal) - length(replace(replace(goodsmodal,'M',''),'w','')))
     + 1 * (length(goodsmodal) - length(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(goodsmodal,'A',''),'B',''),'C',''),'D',''),'E',''),'F',''),'G',''),'H',''),'J',''),'K',''),'L',''),'N',''),'O',''),'P',''),'Q',''),'R',''),'S',''),'T',''),'U',''),'V',''),'X',''),'Y',''),'Z','')))
     - 5 * (length(goodsmodal) - length(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(goodsmodal,'I',''),'i',''),'j',''),'l',''),'.',''),',',''),':',''),';',''),'|',''),'!','')))
     - 4 * (length(goodsmodal) - length(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(goodsmodal,'f',''),'r',''),'t',''),' ',''),'-',''),'/',''),'(',''),')',''),'[',''),']','')))));
DROP INDEX IF EXISTS idx_aa_goods_barcode_width;
CREATE INDEX IF NOT EXISTS idx_aa_goods_barcode_drawn_width ON aa_goods (
    (7 * length(barcode) + 3 * length(CAST(barcode AS BLOB))
     + 5 * (length(barcode) - length(replace(replace(barcode,'W',''),'m','')))
     + 3 * (length(barcode) - length(replace(replace(barcode,'M',''),'w','')))
     + 1 * (length(barcode) - length(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(barcode,'A',''),'B',''),'C',''),'D',''),'E',''),'F',''),'G',''),'H',''),'J',''),'K',''),'L',''),'N',''),'O',''),'P',''),'Q',''),'R',''),'S',''),'T',''),'U',''),'V',''),'X',''),'Y',''),'Z','')))
     - 5 * (length(barcode) - length(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(barcode,'I',''),'i',''),'j',''),'l',''),'.',''),',',''),':',''),';',''),'|',''),'!','')))
     - 4 * (length(barcode) - length(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(barcode,'f',''),'r',''),'t',''),' ',''),'-',''),'/',''),'(',''),')',''),'[',''),']','')))));
