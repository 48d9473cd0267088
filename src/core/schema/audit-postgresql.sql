-- Sealing and keeping the audit trail on a server. The login and workstation
-- come from the connection's settings harborlind.login and
-- harborlind.workstation; harborlind.audit=off (a restore copying rows) records
-- nothing.
CREATE OR REPLACE FUNCTION audit_sealed() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
  head record;
BEGIN
  -- A restore copies sealed rows as they are.
  IF current_setting('harborlind.audit', true) = 'off' AND NEW.audit_hash IS NOT NULL THEN RETURN NEW; END IF;
  -- One writer at a time extends the chain.
  SELECT row_count, last_hash INTO head FROM audit_head WHERE head_id=1 FOR UPDATE;
  NEW.audit_seq := head.row_count + 1;
  NEW.audit_prev := head.last_hash;
  NEW.audit_hash := encode(sha256(convert_to(coalesce(NEW.audit_prev,'')||'|'||NEW.audit_seq::text||'|'||
    NEW.audit_at||'|'||coalesce(NEW.audit_login,'')||'|'||coalesce(NEW.audit_workstation,'')||'|'||
    coalesce(NEW.audit_table,'')||'|'||coalesce(NEW.audit_key,'')||'|'||coalesce(NEW.audit_patient::text,'')||'|'||
    NEW.audit_action||'|'||coalesce(NEW.audit_detail,''), 'UTF8')), 'hex');
  UPDATE audit_head SET row_count=NEW.audit_seq, last_hash=NEW.audit_hash WHERE head_id=1;
  RETURN NEW;
END $$;
DROP TRIGGER IF EXISTS audit_trail_sealed ON audit_trail;
-- Rows of the clinic tables' triggers come sealed already (audit_row).
CREATE TRIGGER audit_trail_sealed BEFORE INSERT ON audit_trail FOR EACH ROW WHEN (NEW.audit_hash IS NULL)
  EXECUTE FUNCTION audit_sealed();

CREATE OR REPLACE FUNCTION audit_kept() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF current_setting('harborlind.audit', true) = 'off' AND TG_OP = 'DELETE' THEN RETURN OLD; END IF;
  RAISE EXCEPTION 'The audit trail is never changed or deleted.';
END $$;
DROP TRIGGER IF EXISTS audit_trail_kept ON audit_trail;
CREATE TRIGGER audit_trail_kept BEFORE UPDATE OR DELETE ON audit_trail FOR EACH ROW EXECUTE FUNCTION audit_kept();

-- A row of a clinic table added, changed or deleted: the changed columns with their
-- old and new values. TG_ARGV: the key's columns (joined by '/'), the patient
-- column ('' for none), the columns kept only as their length (pictures,
-- documents) and the columns kept only as a short hash (passwords), each list
-- joined by ','.
CREATE OR REPLACE FUNCTION audit_row() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
  o jsonb;
  n jsonb;
  k text;
  patient text;
  r audit_trail%ROWTYPE;
BEGIN
  IF current_setting('harborlind.audit', true) = 'off' THEN RETURN NULL; END IF;
  IF TG_OP <> 'INSERT' THEN o := to_jsonb(OLD); END IF;
  IF TG_OP <> 'DELETE' THEN n := to_jsonb(NEW); END IF;
  IF TG_ARGV[2] <> '' THEN
    FOREACH k IN ARRAY string_to_array(TG_ARGV[2], ',') LOOP
      IF o->>k IS NOT NULL THEN o := jsonb_set(o, ARRAY[k], to_jsonb((length(o->>k) - 2) / 2)); END IF;
      IF n->>k IS NOT NULL THEN n := jsonb_set(n, ARRAY[k], to_jsonb((length(n->>k) - 2) / 2)); END IF;
    END LOOP;
  END IF;
  IF TG_ARGV[3] <> '' THEN
    FOREACH k IN ARRAY string_to_array(TG_ARGV[3], ',') LOOP
      IF o->>k IS NOT NULL THEN
        o := jsonb_set(o, ARRAY[k], to_jsonb(left(encode(sha256(convert_to(o->>k, 'UTF8')), 'hex'), 8)));
      END IF;
      IF n->>k IS NOT NULL THEN
        n := jsonb_set(n, ARRAY[k], to_jsonb(left(encode(sha256(convert_to(n->>k, 'UTF8')), 'hex'), 8)));
      END IF;
    END LOOP;
  END IF;
  IF TG_ARGV[1] <> '' THEN patient := coalesce(n, o)->>TG_ARGV[1]; END IF;
  r.audit_at := to_char(clock_timestamp() AT TIME ZONE 'UTC', 'YYYY-MM-DD HH24:MI:SS.MS');
  r.audit_login := nullif(current_setting('harborlind.login', true), '');
  r.audit_workstation := nullif(current_setting('harborlind.workstation', true), '');
  r.audit_table := lower(TG_TABLE_NAME);
  r.audit_patient := nullif(patient, '')::bigint;
  r.audit_action := CASE TG_OP WHEN 'INSERT' THEN 'add' WHEN 'UPDATE' THEN 'change' ELSE 'delete' END;
  -- One statement: the changed columns ([old, new] of each) and the row's key; the
  -- head moves on (keeping the seal before it) only when a column changed; the row
  -- goes in sealed with what the head says.
  WITH d AS (
    SELECT jsonb_object_agg(c, jsonb_build_array(coalesce(o->c, 'null'::jsonb), coalesce(n->c, 'null'::jsonb)))::text
             AS detail,
           (SELECT string_agg(coalesce(coalesce(n, o)->>part, ''), '/' ORDER BY i)
              FROM unnest(string_to_array(TG_ARGV[0], '/')) WITH ORDINALITY AS p(part, i)) AS k
      FROM jsonb_object_keys(coalesce(n, o)) c
     WHERE coalesce(o->c, 'null'::jsonb) IS DISTINCT FROM coalesce(n->c, 'null'::jsonb)),
  h AS (
    UPDATE audit_head SET row_count = row_count + 1, prev_hash = last_hash,
           last_hash = encode(sha256(convert_to(last_hash||'|'||(row_count + 1)::text||'|'||r.audit_at||'|'||
             coalesce(r.audit_login,'')||'|'||coalesce(r.audit_workstation,'')||'|'||r.audit_table||'|'||
             d.k||'|'||coalesce(r.audit_patient::text,'')||'|'||r.audit_action||'|'||d.detail, 'UTF8')), 'hex')
      FROM d WHERE head_id = 1 AND d.detail IS NOT NULL
    RETURNING row_count, prev_hash, last_hash, d.k, d.detail)
  INSERT INTO audit_trail(audit_seq, audit_prev, audit_at, audit_login, audit_workstation, audit_table, audit_key,
                          audit_patient, audit_action, audit_detail, audit_hash)
  SELECT h.row_count, h.prev_hash, r.audit_at, r.audit_login, r.audit_workstation, r.audit_table, h.k,
         r.audit_patient, r.audit_action, h.detail, h.last_hash FROM h;
  RETURN NULL;
END $$;
