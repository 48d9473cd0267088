-- File and invoice numbers are compared as typed (trimmed) and proposed from the
-- largest: found through these indexes (longest first, then in text order) rather
-- than by reading every row.
CREATE INDEX IF NOT EXISTS ix_invoices_number_trimmed ON invoices(length(trim(inv_number)), trim(inv_number));
CREATE INDEX IF NOT EXISTS ix_patient_regno_trimmed ON patient_details(length(trim(patient_regno)), trim(patient_regno));
