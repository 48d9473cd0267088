-- A counter per kind of data, raised by every row that changes, and a short log of
-- the patients changed under each count: a workstation's in-memory patient
-- look-up reads only those again. The log keeps the last 2,000 changes; a
-- workstation further behind reads everything.
CREATE TABLE IF NOT EXISTS data_changes (
  name TEXT PRIMARY KEY,
  counter INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS patient_changes (
  counter INTEGER NOT NULL,
  patientid INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS ix_patient_changes ON patient_changes(counter);

-- An upgrade renews triggers of an earlier shape.
DROP TRIGGER IF EXISTS patient_details_inserted;
DROP TRIGGER IF EXISTS patient_details_updated;
DROP TRIGGER IF EXISTS patient_details_deleted;
CREATE TRIGGER IF NOT EXISTS patient_details_inserted AFTER INSERT ON patient_details BEGIN
  INSERT INTO data_changes(name, counter) VALUES ('patients', 1)
    ON CONFLICT(name) DO UPDATE SET counter = data_changes.counter + 1;
  INSERT INTO patient_changes(counter, patientid)
    SELECT counter, NEW.patientid FROM data_changes WHERE name = 'patients';
  DELETE FROM patient_changes
    WHERE counter <= (SELECT counter FROM data_changes WHERE name = 'patients') - 2000;
END;
CREATE TRIGGER IF NOT EXISTS patient_details_updated AFTER UPDATE ON patient_details BEGIN
  INSERT INTO data_changes(name, counter) VALUES ('patients', 1)
    ON CONFLICT(name) DO UPDATE SET counter = data_changes.counter + 1;
  INSERT INTO patient_changes(counter, patientid)
    SELECT counter, OLD.patientid FROM data_changes WHERE name = 'patients';
  INSERT INTO patient_changes(counter, patientid)
    SELECT counter, NEW.patientid FROM data_changes WHERE name = 'patients' AND NEW.patientid <> OLD.patientid;
  DELETE FROM patient_changes
    WHERE counter <= (SELECT counter FROM data_changes WHERE name = 'patients') - 2000;
END;
CREATE TRIGGER IF NOT EXISTS patient_details_deleted AFTER DELETE ON patient_details BEGIN
  INSERT INTO data_changes(name, counter) VALUES ('patients', 1)
    ON CONFLICT(name) DO UPDATE SET counter = data_changes.counter + 1;
  INSERT INTO patient_changes(counter, patientid)
    SELECT counter, OLD.patientid FROM data_changes WHERE name = 'patients';
  DELETE FROM patient_changes
    WHERE counter <= (SELECT counter FROM data_changes WHERE name = 'patients') - 2000;
END;
