-- Which folder a noted backup folder is (data version 13): the device and inode numbers of the
-- folder a run wrote to, as the file system gave them when the run noted it. The clean-up of
-- stopped runs' scratch files walks a noted folder only while its name still leads, through no
-- link, to that very folder; one that is now a link, or another folder under the old name, is
-- skipped and its row removed (backup/BackupRun.cpp). Rows noted before have neither number.
-- Run once: by the factory tool after 195, by the upgrade to data version 13.

ALTER TABLE xt_bakfolder ADD COLUMN device INTEGER DEFAULT NULL;
ALTER TABLE xt_bakfolder ADD COLUMN inode INTEGER DEFAULT NULL;
