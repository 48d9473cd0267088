-- A counter per kind of data, raised by every statement that changes it, so that
-- a workstation can tell cheaply whether its in-memory lookup is still current.
CREATE TABLE IF NOT EXISTS data_changes (
  name TEXT PRIMARY KEY,
  counter BIGINT NOT NULL
);

CREATE OR REPLACE FUNCTION count_patient_changes() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  INSERT INTO data_changes(name, counter) VALUES ('patients', 1)
    ON CONFLICT (name) DO UPDATE SET counter = data_changes.counter + 1;
  RETURN NULL;
END
$$;

DROP TRIGGER IF EXISTS patient_details_changed ON patient_details;
CREATE TRIGGER patient_details_changed AFTER INSERT OR UPDATE OR DELETE ON patient_details
  FOR EACH STATEMENT EXECUTE FUNCTION count_patient_changes();
