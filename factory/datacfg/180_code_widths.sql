-- The products' codes by how wide they are drawn, so that a bill window sizes its code columns
-- for the widest a line may receive without reading every product (ReadProductCodesToReceive,
-- bills/BillFrameModel.h): each code by its characters plus its bytes in UTF-8, 2 for a digit or
-- a Latin letter and 4 for an ideograph, as a grid's fonts draw an ideograph about twice as wide
-- (DrawnWidthEstimate, data/CodeColumns.h, spelt as here). The few widest by it are then measured
-- in the grid's own font. Built-in functions alone, so that any SQLite tool can still write the
-- table; SQLite keeps the indexes for every write, REPLACE and upsert included.
CREATE INDEX IF NOT EXISTS idx_aa_goods_tablecode_width ON aa_goods (
    (length(tablecode) + length(CAST(tablecode AS BLOB))));
CREATE INDEX IF NOT EXISTS idx_aa_goods_goodsmodal_width ON aa_goods (
    (length(goodsmodal) + length(CAST(goodsmodal AS BLOB))));
CREATE INDEX IF NOT EXISTS idx_aa_goods_barcode_width ON aa_goods (
    (length(barcode) + length(CAST(barcode AS BLOB))));
