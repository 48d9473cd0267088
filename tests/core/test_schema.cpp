// A new clinic database: every table and column the screens and reports know,
// the fixed rows they rely on, and the filled reference lists.
#include "core/Credentials.h"
#include "core/Db.h"
#include "core/Locations.h"
#include "core/PictureStore.h"
#include "core/Schema.h"
#include "support/TestClinic.h"

#include <QtTest>

// Every slot below builds its own TestClinic and reads it through clinic.db(), so rows inserted or
// tables dropped in one slot are made on that slot's TestClinic only.
class TestSchema : public QObject {
    Q_OBJECT
private slots:
    void everyColumnPresent_data();
    void everyColumnPresent();
    void fixedRows_data();
    void fixedRows();
    void referenceListsFilled_data();
    void referenceListsFilled();
    void countriesAreTheirOwnCountry();
    void administratorRow();
    void versionAndIndexes();
    void createRefusesExistingFile();
    void upgradeAddsChangeCounters();
    void upgradeMovesPicturesIn();
};

// Each row pairs a table name with the space-separated list of every column it must have. Names
// keep the schema's mixed case, but everyColumnPresent compares them without case. Because the
// test also compares counts, a column added to a table must be added here too.
void TestSchema::everyColumnPresent_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("columns");
    // Separate names with exactly one space. A double space splits into an empty name, which fails
    // the contains check and also makes the count one too high.
    QTest::newRow("settings") << "settings"
                              << "settingid setting_value";
    QTest::newRow("setup") << "setup"
                           << "setupId setup_clinic setup_email setup_phone setup_state setup_fax setup_city "
                              "setup_country setup_address setup_zip setup_clinic_start setup_clinic_end "
                              "setup_consultation setup_patient_file_no setup_patient_file_prefix "
                              "setup_invoice_file_no setup_invoice_file_prefix setup_show_reminder setup_admin_name "
                              "setup_logo setup_loginname setup_password setup_status setup_date_created "
                              "setup_date_modified";
    // Table names go to hasTable exactly as written here, so the upper-case TIMINGS and
    // APPOINTMENTS are the spellings the lookup receives.
    QTest::newRow("TIMINGS") << "TIMINGS"
                             << "timeId time_value";
    QTest::newRow("rights") << "rights"
                            << "rightsId empid emp_login emp_password emp_discount emp_rights";
    QTest::newRow("titles") << "titles"
                            << "TitleId Title";
    QTest::newRow("sex") << "sex"
                         << "SexId Sex";
    QTest::newRow("designations") << "designations"
                                  << "desigId desig_name desig_code desig_status desig_date_created "
                                     "desig_date_modified";
    QTest::newRow("departments") << "departments"
                                 << "deptId dept_name";
    QTest::newRow("PATIENT_NATIONALITY") << "PATIENT_NATIONALITY"
                                         << "locationId location countryId";
    QTest::newRow("reference") << "reference"
                               << "reference_id reference_name reference_status reference_date_created "
                                  "reference_date_modified";
    QTest::newRow("payment_modes") << "payment_modes"
                                   << "modeId mode";
    QTest::newRow("payment_status") << "payment_status"
                                    << "payment_statusId payment_status";
    QTest::newRow("diseases") << "diseases"
                              << "diseaseId disease_name disease_status disease_date_created "
                                 "disease_date_modified disease_code disease_parentId";
    // There are two disease tables with different column sets. rx_diseases is the one
    // referenceListsFilled expects to hold at least 20 rows.
    QTest::newRow("rx_diseases") << "rx_diseases"
                                 << "diseaseid disease_code disease_name disease_parentid disease_status";
    QTest::newRow("employees") << "employees"
                               << "empId emp_title emp_firstname emp_lastname emp_designation emp_dept emp_degree "
                                  "emp_rights emp_status emp_date_created emp_date_modified emp_loginname "
                                  "emp_password emp_dob emp_doj emp_salary emp_housing emp_transport emp_total "
                                  "emp_sex emp_nationality emp_phoneno emp_mobileno emp_fax emp_email emp_address "
                                  "emp_pobox emp_city";
    QTest::newRow("patient_details")
        << "patient_details"
        << "patientId patient_firstname patient_lastname patient_regno patient_doctor patient_insurance "
           "patient_dob patient_nationality patient_mobileno patient_phoneno patient_fax patient_email "
           "patient_address patient_zip patient_city patient_sex patient_country patient_comments patient_title "
           "patient_insurance_no patient_state patient_reference patient_employer patient_emp_occupation "
           "patient_emp_phone patient_emp_address patient_emp_zip patient_emp_city patient_image patient_status "
           "patient_date_created patient_date_modified";
    QTest::newRow("patient_diseases") << "patient_diseases"
                                      << "patient_diseaseid patientid diseaseid";
    QTest::newRow("patient_insurances")
        << "patient_insurances"
        << "InsId ins_name ins_phoneno ins_fax ins_address ins_city ins_zip ins_state ins_country ins_email "
           "ins_contact_person ins_mobileno ins_notes ins_status ins_date_created ins_date_modified";
    QTest::newRow("treatments") << "treatments"
                                << "treatId treat_name treat_price treat_parentId treat_status treat_date_created "
                                   "treat_date_modified treat_code treat_ins treat_spec";
    QTest::newRow("Ins_price") << "Ins_price"
                               << "Treat_code Ins_CompId Price ins_status";
    QTest::newRow("APPOINTMENTS") << "APPOINTMENTS"
                                  << "appId app_patientId app_doctor app_time_from app_time_to app_date app_status "
                                     "app_date_created app_date_modified app_time app_treatment app_fees app_made_by";
    QTest::newRow("rx") << "rx"
                        << "rxId rx_patient rx_doctor rx_complaints rx_tests rx_results rx_treats rx_pres "
                           "rx_diagnosis rx_disease rx_visited_time rx_date_created rx_date_modified";
    // rxphotos has no id column of its own. upgradeMovesPicturesIn inserts into it by these five
    // names.
    QTest::newRow("rxphotos") << "rxphotos"
                              << "patientId Photo_dt Notes photopath photonum";
    QTest::newRow("invoices") << "invoices"
                              << "inv_id inv_number inv_patientid inv_doctorid inv_insid inv_date inv_modeid "
                                 "inv_madeby inv_discount inv_paid inv_notes inv_status inv_datecreated "
                                 "inv_datemodified inv_ins_paid";
    QTest::newRow("inv_treatments") << "inv_treatments"
                                    << "inv_transid inv_id inv_treatid inv_qty inv_price";
    QTest::newRow("inv_amounts") << "inv_amounts"
                                 << "inv_id inv_amount";
    QTest::newRow("inv_payments") << "inv_payments"
                                  << "inv_pay_id inv_id inv_pay_date inv_pay_notes inv_pay_pat inv_pay_ins "
                                     "inv_pay_modeid inv_pay_madebyid inv_pay_date_created inv_pay_date_modified";
    QTest::newRow("expense_category") << "expense_category"
                                      << "exp_catId exp_name exp_parentid exp_status exp_code";
    QTest::newRow("expenses") << "expenses"
                              << "expId exp_category exp_details exp_quantity exp_price exp_mode exp_date "
                                 "exp_madeby exp_status exp_supplier exp_date_created exp_date_modified";
    QTest::newRow("expenses_details") << "expenses_details"
                                      << "expenses_detailid expenses_id employee_id expenses_amount date_created "
                                         "date_modified";
    QTest::newRow("p_l_report") << "p_l_report"
                                << "sl_no report_description report_value";
}

// Lowercasing both the database's names and the expected names lets "setupId" match a stored
// "setupid". The final size check makes an extra, unlisted column fail too. For example, a
// settings table with three columns would pass both contains checks for its two listed names but
// fail 3 against 2.
void TestSchema::everyColumnPresent() {
    QFETCH(QString, table);
    QFETCH(QString, columns);
    TestClinic clinic;
    // The table is checked first, so a missing table is reported by its name instead of as a
    // failure on its first column.
    QVERIFY2(clinic.db().hasTable(table), qPrintable(table));
    QStringList present;
    for (const QString& c : clinic.db().columns(table)) present << c.toLower();
    for (const QString& column : columns.split(QLatin1Char(' ')))
        QVERIFY2(present.contains(column.toLower()), qPrintable(table + "." + column));
    // Each column must be named once in the list. A name written twice makes the list one longer
    // than the table and fails here.
    QCOMPARE(present.size(), columns.split(QLatin1Char(' ')).size());
}

// Each row is a query that returns one value, compared as text with expected. Counts are therefore
// written as "0" or "1", not as numbers.
void TestSchema::fixedRows_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected");
    QTest::newRow("settings 1") << "select setting_value from settings where settingid=1"
                                << "0";
    QTest::newRow("settings 2 mode 0") << "select setting_value from settings where settingid=2"
                                       << "0";
    // This row counts instead of selecting the value. Both a null value and a missing row may come
    // back as empty text through toString, so only the count tells them apart.
    QTest::newRow("settings 3 present") << "select count(*) from settings where settingid=3 and setting_value is null"
                                        << "1";
    QTest::newRow("insurer None") << "select ins_name from patient_insurances where insid=1"
                                  << "None";
    // The "None" department uses id 0, while the "None" insurer above uses id 1.
    QTest::newRow("speciality None") << "select dept_name from departments where deptid=0"
                                     << "None";
    QTest::newRow("doctor") << "select desig_name from designations where desigid=1"
                            << "doctor";
    QTest::newRow("Paid") << "select payment_status from payment_status where payment_statusid=1"
                          << "Paid";
    QTest::newRow("Partially Paid") << "select payment_status from payment_status where payment_statusid=2"
                                    << "Partially Paid";
    QTest::newRow("Unpaid") << "select payment_status from payment_status where payment_statusid=3"
                            << "Unpaid";
    QTest::newRow("Advance Paid") << "select payment_status from payment_status where payment_statusid=4"
                                  << "Advance Paid";
    QTest::newRow("refund mode") << "select mode from payment_modes where modeid=7"
                                 << "Refund";
    // group_concat over a subquery ordered by sexid checks the values and their order in one
    // scalar, so Male must have the lower id.
    QTest::newRow("sexes") << "select group_concat(sex, ',') from (select sex from sex order by sexid)"
                           << "Male,Female";
    // A new database has no setup row. MainWindow::load in the windows tests opens the setup
    // screen in that case.
    QTest::newRow("setup empty") << "select count(*) from setup"
                                 << "0";
    QTest::newRow("no timings yet") << "select count(*) from TIMINGS"
                                    << "0";
}

// Results go through toString, so a count of 0 compares as the text "0".
void TestSchema::fixedRows() {
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    TestClinic clinic;
    QCOMPARE(clinic.db().scalar(sql).toString(), expected);
}

// These are minimums, not exact counts, so adding entries to a list keeps the test passing. Only
// the country list needs 190 or more.
void TestSchema::referenceListsFilled_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("atLeast");
    QTest::newRow("titles") << "titles" << 5;
    QTest::newRow("designations") << "designations" << 5;
    QTest::newRow("departments") << "departments" << 5;
    QTest::newRow("countries") << "PATIENT_NATIONALITY" << 190;
    QTest::newRow("referral sources") << "reference" << 5;
    QTest::newRow("payment modes") << "payment_modes" << 5;
    QTest::newRow("disease catalogue") << "rx_diseases" << 20;
}

void TestSchema::referenceListsFilled() {
    QFETCH(QString, table);
    QFETCH(int, atLeast);
    TestClinic clinic;
    // The table name is joined into the SQL text. This is fine only because the names come from
    // the rows above.
    QVERIFY(clinic.db().scalar("select count(*) from " + table).toInt() >= atLeast);
}

// Every nationality row must have its locationid equal to its countryid. The name with a non-ASCII
// letter and an apostrophe is passed as a bound parameter and must be stored exactly once. The
// last check counts titles above id 0 only, so a title row with id 0 does not count toward the
// four.
void TestSchema::countriesAreTheirOwnCountry() {
    TestClinic clinic;
    QCOMPARE(clinic.db().scalar("select count(*) from PATIENT_NATIONALITY where locationid<>countryid").toInt(), 0);
    QCOMPARE(clinic.db().scalar("select count(*) from PATIENT_NATIONALITY where location=?", {"Côte d'Ivoire"}).toInt(),
             1);
    // Titles above 0 are what the patient file offers.
    QVERIFY(clinic.db().scalar("select count(*) from titles where titleid>0").toInt() >= 4);
}

// The join of rights to employees on empid must give exactly one row, checked by the second next()
// returning false. Its login is stored encoded and must decode to "admin". Its password is an
// argon2id hash that must verify against the default administrator password.
void TestSchema::administratorRow() {
    TestClinic clinic;
    QSqlQuery row = clinic.db().exec(
        "select a.emp_login,a.emp_password,a.emp_rights,a.emp_discount,b.empid from rights a,employees b "
        "where a.empid=b.empid");
    QVERIFY(row.next());
    QCOMPARE(Credentials::Decode(row.value(0).toString()), QStringLiteral("admin"));
    QVERIFY(row.value(1).toString().startsWith("$argon2id$"));
    QVERIFY(Credentials::verifyPassword(row.value(1).toString(), Credentials::defaultAdminPassword()));
    // These are nine granted positions. hasRight in the session tests reads them as positions 1 to
    // 9.
    QCOMPARE(row.value(2).toString(), QStringLiteral("111111111"));
    QVERIFY(!row.next());
}

// user_version must equal Schema::kVersion. For each listed table, only indexes whose
// sqlite_master sql is not null are counted. SQLite leaves that column null for the indexes it
// makes itself for UNIQUE and PRIMARY KEY constraints, so each table needs at least one explicitly
// created index.
void TestSchema::versionAndIndexes() {
    TestClinic clinic;
    QCOMPARE(clinic.db().scalar("PRAGMA user_version").toInt(), Schema::kVersion);
    const QStringList indexed = {"patient_details", "APPOINTMENTS", "invoices", "inv_treatments",
                                 "inv_payments",    "expenses",     "rx"};
    for (const QString& table : indexed)
        QVERIFY2(clinic.db()
                         .scalar("select count(*) from sqlite_master where type='index' and tbl_name=? "
                                 "and sql is not null",
                                 {table})
                         .toInt() > 0,
                 qPrintable(table));
    // The count is fixed, so adding or removing a table in Schema also means changing this number.
    // Add a row to everyColumnPresent_data if its columns should be checked.
    QCOMPARE(Schema::tableNames().size(), 35);  // the audit trail and its head included
}

// A file with known bytes is placed at the target path. createClinicDatabase must throw DbError.
// The file is then read back, so a create that threw only after truncating or overwriting the file
// would still fail here.
void TestSchema::createRefusesExistingFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath("clinic.mdb");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("precious");
    file.close();
    QVERIFY_THROWS_EXCEPTION(DbError, Schema::createClinicDatabase(path));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("precious"));
}

// This fakes a first-release database: it drops the three patient_details triggers and
// data_changes, then sets the version to 1. After the upgrade, one insert, one update and one
// delete must leave the 'patients' counter at 3. Each statement touches exactly one row, so 3 does
// not tell a per-row counter from a per-statement one.
void TestSchema::upgradeAddsChangeCounters() {
    TestClinic clinic;
    DbConnection& db = clinic.db();
    // A database of the first release: no counters.
    db.execScript(
        "drop trigger patient_details_inserted; drop trigger patient_details_updated; "
        "drop trigger patient_details_deleted; drop table data_changes;");
    db.setSchemaVersion(1);
    Schema::upgrade(db);
    QCOMPARE(db.schemaVersion(), Schema::kVersion);
    db.execute("insert into patient_details(patientid,patient_firstname) values(1,'Ada')");
    db.execute("update patient_details set patient_lastname='Lee'");
    db.execute("delete from patient_details");
    QCOMPARE(db.scalar("select counter from data_changes where name='patients'").toInt(), 3);
    // Running it again changes nothing; a newer database is refused.
    Schema::upgrade(db);
    db.setSchemaVersion(Schema::kVersion + 1);
    QVERIFY_THROWS_EXCEPTION(DbError, Schema::upgrade(db));
}

// This fakes a version 3 database by dropping the pictures and documents tables and four indexes,
// then writing two image files into the images folder. Together there are six picture references:
// four patient rows and two rxphotos rows. One is empty and two name missing files, which leaves
// three references to two distinct files.
void TestSchema::upgradeMovesPicturesIn() {
    TestClinic clinic;
    DbConnection& db = clinic.db();
    // A database of version 3: the pictures are files in the Images folder.
    db.execScript(
        "drop table pictures; drop table documents; drop index ix_invoices_number_trimmed; "
        "drop index ix_patient_regno_trimmed; drop index ix_patient_list_order; drop index ix_rx_list_order;");
    db.setSchemaVersion(3);
    // The two pictures differ in size and colour, so their bytes differ and cannot be confused.
    const QString face = TestClinic::writePicture(Locations::imagesFolder(), "1.JPG", {30, 40}, Qt::red);
    const QString photo = TestClinic::writePicture(Locations::imagesFolder(), "1-1.JPG", {60, 40}, Qt::blue);
    QFile file(face);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray faceBytes = file.readAll();
    file.close();
    // In SQL, "\\" is a single backslash, so patient 2 stores ..\old\1-1.JPG. That path is not in
    // the missing list, and the pictures count stays at 2, so the upgrade matches it to 1-1.JPG in
    // the images folder by its final name.
    db.execute(
        "insert into patient_details(patientid,patient_firstname,patient_image) values(1,'Ada','1.JPG'),"
        "(2,'Ben','..\\old\\1-1.JPG'),(3,'Cy','GONE.JPG'),(4,'Di','')");
    db.execute(
        "insert into rxphotos(patientId,Photo_dt,Notes,photopath,photonum) values"
        "(1,'2026-01-01','a','1-1.JPG',1),(1,'2026-01-02','b','ALSO GONE.PNG',2)");

    // The expected list is not in insertion order: GONE.JPG was inserted before ALSO GONE.PNG.
    // QCOMPARE on a QStringList checks order, so the order upgrade returns names in is part of the
    // test. The empty patient_image adds no entry.
    QCOMPARE(Schema::upgrade(db), (QStringList{"ALSO GONE.PNG", "GONE.JPG"}));
    QCOMPARE(db.schemaVersion(), Schema::kVersion);
    // The stored bytes are compared with the file read before the upgrade, so the picture must be
    // stored exactly as it was on disk.
    QCOMPARE(PictureStore(db).bytes("1.JPG"), faceBytes);
    QVERIFY(PictureStore(db).has("1-1.JPG"));
    QCOMPARE(db.scalar("select count(*) from pictures").toInt(), 2);
    // The files stay as they were, and the records keep their names.
    QVERIFY(QFileInfo::exists(face) && QFileInfo::exists(photo));
    QCOMPARE(db.scalar("select patient_image from patient_details where patientid=3").toString(), "GONE.JPG");
    QCOMPARE(Schema::foreignObjects(db), QStringList());
}

QTEST_MAIN(TestSchema)
#include "test_schema.moc"
