-- The long lists are read a page at a time in the order they are shown; each page
-- starts after the last row read, found through these indexes rather than by
-- sorting every row (patients: longest file number first, then by its text).
CREATE INDEX IF NOT EXISTS ix_patient_list_order ON patient_details(coalesce(length(trim(patient_regno)),0), coalesce(trim(patient_regno),''), patientid);
CREATE INDEX IF NOT EXISTS ix_rx_list_order ON rx(coalesce(rx_visited_time,''), rxid);
