-- A counter per kind of data, raised by every statement that changes it, so that
-- a workstation can tell cheaply whether its in-memory lookup is still current.
CREATE TABLE IF NOT EXISTS data_changes (
  name TEXT PRIMARY KEY,
  counter INTEGER NOT NULL
);

CREATE TRIGGER IF NOT EXISTS patient_details_inserted AFTER INSERT ON patient_details BEGIN
  INSERT INTO data_changes(name, counter) VALUES ('patients', 1)
    ON CONFLICT(name) DO UPDATE SET counter = data_changes.counter + 1;
END;
CREATE TRIGGER IF NOT EXISTS patient_details_updated AFTER UPDATE ON patient_details BEGIN
  INSERT INTO data_changes(name, counter) VALUES ('patients', 1)
    ON CONFLICT(name) DO UPDATE SET counter = data_changes.counter + 1;
END;
CREATE TRIGGER IF NOT EXISTS patient_details_deleted AFTER DELETE ON patient_details BEGIN
  INSERT INTO data_changes(name, counter) VALUES ('patients', 1)
    ON CONFLICT(name) DO UPDATE SET counter = data_changes.counter + 1;
END;
