-- Earlier shapes of objects that databases made by earlier builds may still hold
-- (a backup of them is still this program's own). The schema upgrade renews the
-- triggers; the index stays as it was made.

-- Before one price per treatment and insurer was enforced.
CREATE INDEX ix_ins_price_pair ON Ins_price(Treat_code, Ins_CompId);

-- The change counters before the patient change log.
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
