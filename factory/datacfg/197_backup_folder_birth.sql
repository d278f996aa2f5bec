-- When a noted backup folder was made (data version 16): its birth time, in nanoseconds since
-- 1970-01-01 UTC, as the file system gave it when a run noted it, or NULL where the file system
-- gives none. A folder deleted and made again under its name may get the old one's inode (ext4
-- hands freed inodes out again), so device and inode alone would take it for the noted one and
-- clean it; its birth time tells them apart (backup/BackupRun.cpp). Rows noted before have none
-- and are known by device and inode as before, until a run that writes there notes them again.
-- Run once: by the factory tool after 196, by the upgrade to data version 16.

ALTER TABLE xt_bakfolder ADD COLUMN birthtime INTEGER DEFAULT NULL;
