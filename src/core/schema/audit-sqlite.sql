-- Sealing and keeping the audit trail on a SQLite file. audit_sha256, audit_on,
-- audit_login and audit_workstation are the program's own functions, registered
-- by each connection (a file written by anything else cannot seal its rows).
CREATE TRIGGER IF NOT EXISTS audit_trail_sealed AFTER INSERT ON audit_trail WHEN NEW.audit_hash IS NULL
BEGIN
  UPDATE audit_trail SET audit_seq=(SELECT row_count+1 FROM audit_head WHERE head_id=1),
    audit_prev=(SELECT last_hash FROM audit_head WHERE head_id=1) WHERE audit_id=NEW.audit_id;
  UPDATE audit_trail SET audit_hash=audit_sha256(coalesce(audit_prev,'')||'|'||cast(audit_seq AS TEXT)||'|'||audit_at||'|'||
    coalesce(audit_login,'')||'|'||coalesce(audit_workstation,'')||'|'||coalesce(audit_table,'')||'|'||
    coalesce(audit_key,'')||'|'||coalesce(cast(audit_patient AS TEXT),'')||'|'||audit_action||'|'||
    coalesce(audit_detail,'')) WHERE audit_id=NEW.audit_id;
  UPDATE audit_head SET row_count=row_count+1,
    last_hash=(SELECT audit_hash FROM audit_trail WHERE audit_id=NEW.audit_id) WHERE head_id=1;
END;
CREATE TRIGGER IF NOT EXISTS audit_trail_kept BEFORE UPDATE ON audit_trail WHEN OLD.audit_hash IS NOT NULL
BEGIN
  SELECT RAISE(ABORT, 'The audit trail is never changed.');
END;
CREATE TRIGGER IF NOT EXISTS audit_trail_not_deleted BEFORE DELETE ON audit_trail WHEN audit_on()
BEGIN
  SELECT RAISE(ABORT, 'The audit trail is never deleted.');
END;
