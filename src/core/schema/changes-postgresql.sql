-- A counter per kind of data, raised by every row that changes, and a short log of
-- the patients changed under each count: a workstation's in-memory patient
-- look-up reads only those again. The log keeps the last 2,000 changes; a
-- workstation further behind reads everything.
CREATE TABLE IF NOT EXISTS data_changes (
  name TEXT PRIMARY KEY,
  counter BIGINT NOT NULL
);
CREATE TABLE IF NOT EXISTS patient_changes (
  counter BIGINT NOT NULL,
  patientid BIGINT NOT NULL
);
CREATE INDEX IF NOT EXISTS ix_patient_changes ON patient_changes(counter);

CREATE OR REPLACE FUNCTION count_patient_changes() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
  n BIGINT;
BEGIN
  INSERT INTO data_changes(name, counter) VALUES ('patients', 1)
    ON CONFLICT (name) DO UPDATE SET counter = data_changes.counter + 1
    RETURNING counter INTO n;
  IF TG_OP <> 'INSERT' THEN
    INSERT INTO patient_changes(counter, patientid) VALUES (n, OLD.patientid);
  END IF;
  IF TG_OP = 'INSERT' OR (TG_OP = 'UPDATE' AND NEW.patientid <> OLD.patientid) THEN
    INSERT INTO patient_changes(counter, patientid) VALUES (n, NEW.patientid);
  END IF;
  DELETE FROM patient_changes WHERE counter <= n - 2000;
  RETURN NULL;
END
$$;

DROP TRIGGER IF EXISTS patient_details_changed ON patient_details;
CREATE TRIGGER patient_details_changed AFTER INSERT OR UPDATE OR DELETE ON patient_details
  FOR EACH ROW EXECUTE FUNCTION count_patient_changes();
