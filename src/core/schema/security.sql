-- Failed logins by login name, kept as a hash of the name (a password typed into
-- the name box is never stored), and until when the name is locked. Every
-- workstation reads the same rows, so a lock holds wherever the next try is made.
CREATE TABLE IF NOT EXISTS login_attempts (
  login_key TEXT PRIMARY KEY,
  failures INTEGER NOT NULL DEFAULT 0,
  locked_until TEXT
);
