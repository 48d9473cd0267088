-- Files the clinic keeps in its database, so that one backup holds the whole
-- clinic and every workstation (on a server too) sees the same ones: the pictures
-- (patient photos and photo records) under the name their records carry, and
-- documents such as the disease reference.
CREATE TABLE IF NOT EXISTS pictures (
  picture_name TEXT PRIMARY KEY,
  picture_bytes BLOB NOT NULL
);
CREATE TABLE IF NOT EXISTS documents (
  document_name TEXT PRIMARY KEY,
  document_bytes BLOB NOT NULL
);
