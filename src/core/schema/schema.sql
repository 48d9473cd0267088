-- Harborlind clinic database, schema version 1.
-- Keys are allocated by the program as the largest value plus one; dates are ISO
-- text (yyyy-MM-dd, date-times yyyy-MM-dd HH:mm:ss); decimals are REAL.
-- Columns marked "unused" are kept for the report layouts and older files.

CREATE TABLE settings (
  settingid INTEGER PRIMARY KEY,
  setting_value TEXT
);

CREATE TABLE setup (
  setupId INTEGER PRIMARY KEY AUTOINCREMENT,
  setup_clinic TEXT,
  setup_email TEXT,
  setup_phone TEXT,
  setup_state TEXT,
  setup_fax TEXT,
  setup_city TEXT,
  setup_country TEXT,
  setup_address TEXT,
  setup_zip TEXT,
  setup_clinic_start INTEGER,
  setup_clinic_end INTEGER,
  setup_consultation INTEGER,
  setup_patient_file_no INTEGER,
  setup_patient_file_prefix TEXT,
  setup_invoice_file_no INTEGER,
  setup_invoice_file_prefix TEXT,
  setup_show_reminder INTEGER,
  setup_admin_name TEXT,          -- unused
  setup_logo TEXT,                -- unused
  setup_loginname TEXT,           -- unused
  setup_password TEXT,            -- unused
  setup_status INTEGER,           -- unused
  setup_date_created TEXT,        -- unused
  setup_date_modified TEXT        -- unused
);

CREATE TABLE TIMINGS (
  timeId INTEGER PRIMARY KEY,
  time_value TEXT
);

CREATE TABLE rights (
  rightsId INTEGER PRIMARY KEY,
  empid INTEGER,
  emp_login TEXT,                 -- two-digit credential encoding
  emp_password TEXT,              -- Argon2id hash (crypto_pwhash_str)
  emp_discount REAL,
  emp_rights TEXT
);

CREATE TABLE titles (
  TitleId INTEGER PRIMARY KEY,
  Title TEXT
);

CREATE TABLE sex (
  SexId INTEGER PRIMARY KEY,
  Sex TEXT
);

CREATE TABLE designations (
  desigId INTEGER PRIMARY KEY,
  desig_name TEXT,
  desig_code TEXT,                -- unused
  desig_status INTEGER,           -- unused
  desig_date_created TEXT,        -- unused
  desig_date_modified TEXT        -- unused
);

CREATE TABLE departments (
  deptId INTEGER PRIMARY KEY,
  dept_name TEXT
);

CREATE TABLE PATIENT_NATIONALITY (
  locationId INTEGER PRIMARY KEY,
  location TEXT,
  countryId INTEGER               -- equal to locationId for a country
);

CREATE TABLE reference (
  reference_id INTEGER PRIMARY KEY,
  reference_name TEXT,
  reference_status INTEGER,       -- unused
  reference_date_created TEXT,    -- unused
  reference_date_modified TEXT    -- unused
);

CREATE TABLE payment_modes (
  modeId INTEGER PRIMARY KEY,
  mode TEXT
);

CREATE TABLE payment_status (
  payment_statusId INTEGER PRIMARY KEY,
  payment_status TEXT
);

CREATE TABLE diseases (
  diseaseId INTEGER PRIMARY KEY,
  disease_name TEXT,
  disease_status INTEGER,
  disease_date_created TEXT,
  disease_date_modified TEXT,
  disease_code TEXT,              -- unused
  disease_parentId INTEGER        -- unused
);

CREATE TABLE rx_diseases (
  diseaseid INTEGER PRIMARY KEY,
  disease_code TEXT,
  disease_name TEXT,
  disease_parentid INTEGER,
  disease_status INTEGER
);

CREATE TABLE employees (
  empId INTEGER PRIMARY KEY,
  emp_title INTEGER,
  emp_firstname TEXT,
  emp_lastname TEXT,
  emp_designation INTEGER,
  emp_dept INTEGER,
  emp_degree TEXT,
  emp_rights INTEGER,             -- planner column 1..8, not access rights
  emp_status INTEGER,
  emp_date_created TEXT,
  emp_date_modified TEXT,
  emp_loginname TEXT,             -- unused
  emp_password TEXT,              -- unused
  emp_dob TEXT,                   -- unused
  emp_doj TEXT,                   -- unused
  emp_salary REAL,                -- unused
  emp_housing REAL,               -- unused
  emp_transport REAL,             -- unused
  emp_total REAL,                 -- unused
  emp_sex INTEGER,                -- unused
  emp_nationality INTEGER,        -- unused
  emp_phoneno TEXT,               -- unused
  emp_mobileno TEXT,              -- unused
  emp_fax TEXT,                   -- unused
  emp_email TEXT,                 -- unused
  emp_address TEXT,               -- unused
  emp_pobox TEXT,                 -- unused
  emp_city TEXT                   -- unused
);

CREATE TABLE patient_details (
  patientId INTEGER PRIMARY KEY,
  patient_firstname TEXT,
  patient_lastname TEXT,
  patient_regno TEXT,
  patient_doctor INTEGER,
  patient_insurance INTEGER,
  patient_dob TEXT,
  patient_nationality INTEGER,
  patient_mobileno TEXT,
  patient_phoneno TEXT,
  patient_fax TEXT,
  patient_email TEXT,
  patient_address TEXT,
  patient_zip TEXT,
  patient_city TEXT,
  patient_sex INTEGER,
  patient_country INTEGER,
  patient_comments TEXT,
  patient_title INTEGER,
  patient_insurance_no TEXT,
  patient_state TEXT,
  patient_reference INTEGER,
  patient_employer TEXT,
  patient_emp_occupation TEXT,
  patient_emp_phone TEXT,
  patient_emp_address TEXT,
  patient_emp_zip TEXT,
  patient_emp_city TEXT,
  patient_image TEXT,
  patient_status INTEGER,
  patient_date_created TEXT,
  patient_date_modified TEXT
);

CREATE TABLE patient_diseases (
  patient_diseaseid INTEGER PRIMARY KEY,
  patientid INTEGER,
  diseaseid INTEGER
);

CREATE TABLE patient_insurances (
  InsId INTEGER PRIMARY KEY,
  ins_name TEXT,
  ins_phoneno TEXT,
  ins_fax TEXT,
  ins_address TEXT,
  ins_city TEXT,
  ins_zip TEXT,
  ins_state TEXT,
  ins_country INTEGER,
  ins_email TEXT,
  ins_contact_person TEXT,
  ins_mobileno TEXT,
  ins_notes TEXT,
  ins_status INTEGER,
  ins_date_created TEXT,
  ins_date_modified TEXT
);

CREATE TABLE treatments (
  treatId INTEGER PRIMARY KEY,
  treat_name TEXT,
  treat_price REAL,
  treat_parentId INTEGER,
  treat_status INTEGER,
  treat_date_created TEXT,
  treat_date_modified TEXT,
  treat_code TEXT,                -- unused
  treat_ins INTEGER,              -- unused
  treat_spec INTEGER              -- unused
);

CREATE TABLE Ins_price (
  Treat_code INTEGER,
  Ins_CompId INTEGER,
  Price REAL,
  ins_status INTEGER
);

CREATE TABLE APPOINTMENTS (
  appId INTEGER PRIMARY KEY,
  app_patientId INTEGER,
  app_doctor INTEGER,
  app_time_from INTEGER,
  app_time_to INTEGER,
  app_date TEXT,
  app_status INTEGER,
  app_date_created TEXT,
  app_date_modified TEXT,
  app_time TEXT,                  -- unused
  app_treatment INTEGER,          -- unused
  app_fees REAL,                  -- unused
  app_made_by INTEGER             -- unused
);

CREATE TABLE rx (
  rxId INTEGER PRIMARY KEY,
  rx_patient INTEGER,
  rx_doctor INTEGER,
  rx_complaints TEXT,
  rx_tests TEXT,
  rx_results TEXT,
  rx_treats TEXT,
  rx_pres TEXT,
  rx_diagnosis TEXT,
  rx_disease INTEGER,
  rx_visited_time TEXT,
  rx_date_created TEXT,
  rx_date_modified TEXT
);

CREATE TABLE rxphotos (
  patientId INTEGER,
  Photo_dt TEXT,
  Notes TEXT,
  photopath TEXT,
  photonum INTEGER,
  PRIMARY KEY (patientId, photonum)
);

CREATE TABLE invoices (
  inv_id INTEGER PRIMARY KEY,
  inv_number TEXT,
  inv_patientid INTEGER,
  inv_doctorid INTEGER,
  inv_insid INTEGER,
  inv_date TEXT,
  inv_modeid INTEGER,
  inv_madeby INTEGER,
  inv_discount REAL,
  inv_paid REAL,
  inv_notes TEXT,
  inv_status INTEGER,
  inv_datecreated TEXT,
  inv_datemodified TEXT,
  inv_ins_paid REAL               -- unused
);

CREATE TABLE inv_treatments (
  inv_transid INTEGER PRIMARY KEY,
  inv_id INTEGER,
  inv_treatid INTEGER,
  inv_qty REAL,
  inv_price REAL
);

CREATE TABLE inv_amounts (
  inv_id INTEGER,
  inv_amount REAL
);

CREATE TABLE inv_payments (
  inv_pay_id INTEGER PRIMARY KEY,
  inv_id INTEGER,
  inv_pay_date TEXT,
  inv_pay_notes TEXT,
  inv_pay_pat REAL,
  inv_pay_ins REAL,
  inv_pay_modeid INTEGER,
  inv_pay_madebyid INTEGER,
  inv_pay_date_created TEXT,
  inv_pay_date_modified TEXT
);

CREATE TABLE expense_category (
  exp_catId INTEGER PRIMARY KEY,
  exp_name TEXT,
  exp_parentid INTEGER,
  exp_status INTEGER,
  exp_code TEXT                   -- unused
);

CREATE TABLE expenses (
  expId INTEGER PRIMARY KEY,
  exp_category INTEGER,
  exp_details TEXT,
  exp_quantity REAL,
  exp_price REAL,
  exp_mode INTEGER,
  exp_date TEXT,
  exp_madeby INTEGER,
  exp_status INTEGER,
  exp_supplier TEXT,
  exp_date_created TEXT,
  exp_date_modified TEXT
);

CREATE TABLE expenses_details (
  expenses_detailid INTEGER PRIMARY KEY,
  expenses_id INTEGER,
  employee_id INTEGER,
  expenses_amount REAL,
  date_created TEXT,
  date_modified TEXT
);

CREATE TABLE p_l_report (
  sl_no INTEGER PRIMARY KEY,
  report_description TEXT,
  report_value REAL
);

-- Join and search columns.
CREATE INDEX ix_rights_empid ON rights(empid);
CREATE INDEX ix_rights_login ON rights(emp_login);
CREATE INDEX ix_employees_designation ON employees(emp_designation);
CREATE INDEX ix_employees_dept ON employees(emp_dept);
CREATE INDEX ix_patient_regno ON patient_details(patient_regno);
CREATE INDEX ix_patient_name ON patient_details(patient_firstname, patient_lastname);
CREATE INDEX ix_patient_mobile ON patient_details(patient_mobileno);
CREATE INDEX ix_patient_doctor ON patient_details(patient_doctor);
CREATE INDEX ix_patient_insurance ON patient_details(patient_insurance, patient_insurance_no);
CREATE INDEX ix_patient_diseases_patient ON patient_diseases(patientid);
CREATE INDEX ix_patient_diseases_disease ON patient_diseases(diseaseid);
CREATE INDEX ix_treatments_parent ON treatments(treat_parentId);
-- One price per treatment and insurer.
CREATE UNIQUE INDEX ix_ins_price_pair ON Ins_price(Treat_code, Ins_CompId);
CREATE INDEX ix_ins_price_company ON Ins_price(Ins_CompId);
CREATE INDEX ix_appointments_day ON APPOINTMENTS(app_date, app_doctor);
CREATE INDEX ix_appointments_patient ON APPOINTMENTS(app_patientId);
CREATE INDEX ix_rx_patient ON rx(rx_patient, rx_visited_time);
CREATE INDEX ix_rx_doctor ON rx(rx_doctor);
CREATE INDEX ix_invoices_number ON invoices(inv_number);
CREATE INDEX ix_invoices_patient ON invoices(inv_patientid);
CREATE INDEX ix_invoices_doctor ON invoices(inv_doctorid);
CREATE INDEX ix_invoices_date ON invoices(inv_date);
CREATE INDEX ix_inv_treatments_invoice ON inv_treatments(inv_id);
CREATE INDEX ix_inv_treatments_treatment ON inv_treatments(inv_treatid);
CREATE INDEX ix_inv_amounts_invoice ON inv_amounts(inv_id);
CREATE INDEX ix_inv_payments_invoice ON inv_payments(inv_id);
CREATE INDEX ix_expense_category_parent ON expense_category(exp_parentid);
CREATE INDEX ix_expenses_date ON expenses(exp_date);
CREATE INDEX ix_expenses_category ON expenses(exp_category);
CREATE INDEX ix_expenses_details_expense ON expenses_details(expenses_id);
CREATE INDEX ix_expenses_details_employee ON expenses_details(employee_id);
