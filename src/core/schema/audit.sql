-- The audit trail: who added, changed, deleted, viewed or printed what, and
-- every login. Rows are only ever added. Each row is sealed with a hash of its
-- content and of the row before it (audit_seq orders the chain); audit_head keeps
-- the count and the newest hash apart from the rows, so a removed newest row is
-- found too. When: the database's clock, UTC.
CREATE TABLE IF NOT EXISTS audit_trail (
  audit_id INTEGER PRIMARY KEY AUTOINCREMENT,
  audit_seq INTEGER,
  audit_at TEXT NOT NULL,
  audit_login TEXT,
  audit_workstation TEXT,
  audit_table TEXT,
  audit_key TEXT,
  audit_patient INTEGER,
  audit_action TEXT NOT NULL,
  audit_detail TEXT,
  audit_prev TEXT,
  audit_hash TEXT
);
CREATE INDEX IF NOT EXISTS ix_audit_seq ON audit_trail(audit_seq);
CREATE INDEX IF NOT EXISTS ix_audit_at ON audit_trail(audit_at);
CREATE INDEX IF NOT EXISTS ix_audit_patient ON audit_trail(audit_patient);
CREATE TABLE IF NOT EXISTS audit_head (
  head_id INTEGER PRIMARY KEY,
  row_count INTEGER NOT NULL,
  last_hash TEXT NOT NULL,
  prev_hash TEXT  -- the server's triggers: the seal before last_hash, read back in the same step
);
INSERT INTO audit_head(head_id,row_count,last_hash) SELECT 1,0,'' WHERE NOT EXISTS (SELECT 1 FROM audit_head);
