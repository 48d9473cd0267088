-- The clinic's pictures (patient photos and photo records) under the name their
-- records carry, so that one backup holds the whole clinic and every workstation
-- on a server sees the same pictures.
CREATE TABLE pictures (
  picture_name TEXT PRIMARY KEY,
  picture_bytes BLOB NOT NULL
);
