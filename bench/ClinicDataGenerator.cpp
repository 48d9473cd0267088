/*
 * Generates repeatable clinic records for the timing programs. addPatients writes each patient
 * together with an invoice, two invoice lines, a payment and a visit, using five prepared inserts
 * in one transaction. generateClinicDatabase repeats addPatients in batches of 20,000 until the
 * file reaches a given size. inBatches and addAppointments split long appointment runs into
 * several write transactions. Each generator seeds its own random source, so the same arguments
 * give the same rows.
 */
#include "ClinicDataGenerator.h"

#include "core/Db.h"
#include "core/Schema.h"

#include <QDate>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlError>

namespace bench {

namespace {
// The bounded(20), bounded(16) and bounded(6) calls below index these pools, so the pools must
// keep those lengths.
const char* kFirst[] = {"Anna", "Ömer",   "Zoë",  "James", "Fatima", "Lukas", "Mei",    "Carlos", "Aisha", "Noah",
                        "Olga", "Pierre", "Sven", "Yuki",  "Amir",   "Chloé", "Dmitri", "Elena",  "Hiro",  "Ingrid"};
const char* kLast[] = {"Ağaoğlu",   "Müller", "O'Brien", "Smith", "Haddad", "Kowalski", "Nakamura", "García",
                       "Johansson", "Rossi",  "Dubois",  "Novak", "Okafor", "Petrov",   "Silva",    "Schmidt"};
const char* kComplaints[] = {
    "Headache for three days, worse in the morning.",  "Cough and mild fever since last week.",
    "Tooth pain on the lower left side when chewing.", "Follow-up after treatment; feeling much better.",
    "Skin rash on both arms, itching at night.",       "Back pain after lifting heavy boxes at work."};
}  // namespace

void addPatients(DbConnection& db, int count, int firstId) {
    // Seeding with firstId makes a batch repeatable, and a batch that starts at another id gets
    // different rows.
    QRandomGenerator random{quint32(firstId)};
    Transaction tx(db);
    // Each statement is prepared once and run once per row. addBindValue fills the question marks
    // in order, so each block of binds below must follow its statement's placeholders exactly; the
    // literal 1s in the SQL take no bind.
    QSqlQuery patient(db.database()), invoice(db.database()), line(db.database()), payment(db.database()),
        visit(db.database());
    patient.prepare(
        "insert into patient_details(patientid,patient_firstname,patient_lastname,patient_regno,patient_doctor,"
        "patient_insurance,patient_dob,patient_nationality,patient_mobileno,patient_email,patient_address,"
        "patient_city,patient_sex,patient_country,patient_comments,patient_title,patient_status,"
        "patient_date_created,patient_date_modified) values(?,?,?,?,1,1,?,?,?,?,?,?,?,?,?,1,1,?,?)");
    invoice.prepare(
        "insert into invoices(inv_id,inv_number,inv_patientid,inv_doctorid,inv_insid,inv_date,inv_modeid,inv_madeby,"
        "inv_discount,inv_paid,inv_notes,inv_status,inv_datecreated,inv_datemodified) "
        "values(?,?,?,1,1,?,1,1,?,?,?,1,?,?)");
    line.prepare("insert into inv_treatments(inv_transid,inv_id,inv_treatid,inv_qty,inv_price) values(?,?,?,?,?)");
    payment.prepare(
        "insert into inv_payments(inv_pay_id,inv_id,inv_pay_date,inv_pay_notes,inv_pay_pat,inv_pay_ins,"
        "inv_pay_modeid,inv_pay_madebyid) values(?,?,?,'',?,0,1,1)");
    visit.prepare(
        "insert into rx(rxid,rx_patient,rx_doctor,rx_complaints,rx_tests,rx_results,rx_treats,rx_pres,rx_diagnosis,"
        "rx_visited_time) values(?,?,1,?,?,?,?,?,?,?)");
    for (int k = 0; k < count; ++k) {
        const int id = firstId + k;
        // One date per patient, from 2020-01-01 up to 2,499 days later, is used as the creation,
        // modification, invoice, payment and visit date.
        const QDate day = QDate(2020, 1, 1).addDays(random.bounded(2500));
        const QString date = day.toString("yyyy-MM-dd");
        patient.addBindValue(id);
        patient.addBindValue(QString::fromUtf8(kFirst[random.bounded(20)]));
        patient.addBindValue(QString::fromUtf8(kLast[random.bounded(16)]));
        // The registration number is zero-padded to six digits, so id 42 gives P000042.
        patient.addBindValue(QString("P%1").arg(id, 6, 10, QChar('0')));
        patient.addBindValue(QDate(1950, 1, 1).addDays(random.bounded(25000)).toString("yyyy-MM-dd"));
        patient.addBindValue(1 + random.bounded(199));
        patient.addBindValue(QString("+44 7%1").arg(random.bounded(100000000), 9, 10, QChar('0')));
        patient.addBindValue(QString("patient%1@example.org").arg(id));
        patient.addBindValue(QString("%1 Harbour Street").arg(1 + random.bounded(300)));
        patient.addBindValue(QString("Harborlind"));
        patient.addBindValue(1 + random.bounded(2));
        patient.addBindValue(1 + random.bounded(199));
        patient.addBindValue(QString::fromUtf8(kComplaints[random.bounded(6)]));
        patient.addBindValue(date);
        patient.addBindValue(date);
        if (!patient.exec()) throw DbError(patient.lastError().text());

        invoice.addBindValue(id);
        // The width is a minimum: id 7 gives 00007, and ids above 99,999 simply grow longer.
        invoice.addBindValue(QString("%1").arg(id, 5, 10, QChar('0')));
        invoice.addBindValue(id);
        invoice.addBindValue(date);
        invoice.addBindValue(double(random.bounded(3)) * 5);
        invoice.addBindValue(double(random.bounded(40000)) / 100);
        invoice.addBindValue(QString("Visit on %1").arg(date));
        invoice.addBindValue(date);
        invoice.addBindValue(date);
        if (!invoice.exec()) throw DbError(invoice.lastError().text());
        for (int l = 0; l < 2; ++l) {
            // Line ids 2·id and 2·id+1 never collide across patients: patient 5 gets 10 and 11,
            // patient 6 gets 12 and 13.
            line.addBindValue(id * 2 + l);
            line.addBindValue(id);
            line.addBindValue(1 + random.bounded(40));
            line.addBindValue(1 + random.bounded(3));
            line.addBindValue(double(random.bounded(20000)) / 100);
            if (!line.exec()) throw DbError(line.lastError().text());
        }
        payment.addBindValue(id);
        payment.addBindValue(id);
        payment.addBindValue(date);
        payment.addBindValue(double(random.bounded(40000)) / 100);
        if (!payment.exec()) throw DbError(payment.lastError().text());
        visit.addBindValue(id);
        visit.addBindValue(id);
        for (int f = 0; f < 6; ++f) visit.addBindValue(QString::fromUtf8(kComplaints[random.bounded(6)]));
        visit.addBindValue(date + " 10:15:00");
        if (!visit.exec()) throw DbError(visit.lastError().text());
    }
    // This is reached only if no insert threw, so the commit covers the whole batch.
    tx.commit();
}

void generateClinicDatabase(const QString& path, qint64 minimumBytes) {
    DbConnection db;
    db.create(path);
    Schema::createTables(db);
    int next = 1;
    // The write-ahead file is counted as well, because rows can sit there until a checkpoint. The
    // loop can overshoot the minimum by up to one batch.
    while (QFileInfo(path).size() + QFileInfo(path + "-wal").size() < minimumBytes) {
        addPatients(db, 20000, next);
        next += 20000;
        // A truncating checkpoint moves the batch into the main file and empties the -wal, so the
        // next check measures the database itself.
        db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    }
    // Leaves the file in rollback-journal mode, so it is complete without a companion -wal file.
    db.exec("PRAGMA journal_mode=DELETE");
}

void inBatches(DbConnection& db, int count, const std::function<void(int)>& row) {
    // For example, count 12,000 runs rows 0..4999, 5000..9999 and 10000..11999 in three
    // transactions; count 0 opens none.
    for (int start = 0; start < count; start += 5000) {
        Transaction tx(db);
        for (int k = start; k < std::min(count, start + 5000); ++k) row(k);
        tx.commit();
    }
}

void addAppointments(DbConnection& db, int count, int patients, int firstDoctor, int doctors, int perDay,
                     const QDate& firstDay) {
    QRandomGenerator random(3);
    QSqlQuery add(db.database());
    add.prepare(
        "insert into appointments(appid,app_patientid,app_doctor,app_time_from,app_time_to,app_date,app_status) "
        "values(?,?,?,?,?,?,?)");
    // Ids continue after the largest existing appid (or start at 1 on an empty table), so a later
    // call adds to earlier appointments.
    const int firstId = db.scalar("select coalesce(max(appid),0) from appointments").toInt() + 1;
    inBatches(db, count, [&](int k) {
        // Rows fill one day before moving to the next. With perDay 12 and doctors 4, k 17 is day
        // 1, place 5, doctor firstDoctor+1, slots 3 to 5; place 1 of that day went to the same
        // doctor at slots 1 to 3.
        const int day = k / perDay, inDay = k % perDay;
        const int from = 1 + (inDay / doctors) * 2;
        // Values are bound in the statement's column order: the patient is 1..patients and the
        // status is 1..4.
        for (const QVariant& value :
             {QVariant(firstId + k), QVariant(1 + random.bounded(patients)), QVariant(firstDoctor + inDay % doctors),
              QVariant(from), QVariant(from + 2), QVariant(firstDay.addDays(day).toString(Qt::ISODate)),
              QVariant(1 + random.bounded(4))})
            add.addBindValue(value);
        if (!add.exec()) throw DbError(add.lastError().text());
    });
}

}  // namespace bench
