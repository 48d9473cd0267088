/*
 * Runs the statements of the visits table rx for the medical records screen. list joins each visit
 * to its patient's and doctor's names and pages by keyset: newest visit first, ties broken by the
 * higher rxid, with a page starting strictly after a given row of the previous page. get maps one
 * joined row into a Visit. insert, update and remove each run in one committed transaction, with
 * dbToday stamping the dates.
 */
#include "patients/MedicalRecordStore.h"

#include "core/Format.h"
#include "core/PatientLookupStore.h"
#include "core/Routines.h"

CodeNames MedicalRecordStore::doctors() {
    // Doctors are employees with emp_designation 1, coded by empid and sorted by full name without
    // regard to case.
    return db().codeNames(
        QStringLiteral("select empid as code,emp_firstname || ' ' || emp_lastname as name "
                       "from employees where emp_designation=1 "
                       "order by lower(emp_firstname || ' ' || emp_lastname)"));
}

QueryRows MedicalRecordStore::list(const QString& patientName, const QVariantList* last, int limit) {
    // Disease Name is an empty placeholder column, and rx_visited_time appears twice: once
    // captioned Visited, and once under its own name at the end.
    QString sql = QStringLiteral(
        "select a.rxid,b.patientid,c.empid,a.rx_disease,a.rx_visited_time as \"Visited\","
        "b.patient_firstname || ' ' || b.patient_lastname as \"Patient Name\","
        "c.emp_firstname || ' ' || c.emp_lastname as \"Doctor Name\",a.rx_complaints as \"Complaints\","
        "a.rx_tests as \"Tests\",a.rx_results as \"Results\",a.rx_treats as \"Treatments\","
        "a.rx_pres as \"Prescription\",a.rx_diagnosis as \"Diagnosis\",'' as \"Disease Name\","
        "a.rx_visited_time from rx a join patient_details b on a.rx_patient=b.patientid "
        "join employees c on a.rx_doctor=c.empid "
        "where b.patient_firstname || ' ' || b.patient_lastname like ? escape '\\'");
    // The query declares backslash as the like escape character for the pattern containsPattern
    // builds from the trimmed name.
    QVariantList params{containsPattern(patientName.trimmed())};
    // The order ix_rx_list_order keeps: a page is an index range.
    if (last) {
        // last is a row of this same query: value(4) is its Visited time and value(0) its rxid.
        // Example: if the last row shown has id 7 and visit 5 shares its time, visit 5 opens the
        // next page. Visits with no time are coalesced to '' and come after all dated ones.
        sql += QStringLiteral(" and (coalesce(a.rx_visited_time,''),a.rxid) < (coalesce(?,''),?)");
        params << last->value(4) << last->value(0);
    }
    sql += QStringLiteral(" order by coalesce(a.rx_visited_time,'') desc,a.rxid desc");
    // A limit of zero or less adds no limit clause, and every match is returned.
    if (limit > 0) {
        sql += QStringLiteral(" limit ?");
        params << limit;
    }
    return db().rows(sql, params);
}

QueryRows MedicalRecordStore::patients(const QString& text) {
    return patientPopupRows(text, PatientScope::WithFileNumber,
                            {QStringLiteral("patientid"), QStringLiteral("Patient Name"), QStringLiteral("Mobile#"),
                             QStringLiteral("File#")});
}

std::optional<Visit> MedicalRecordStore::get(qint64 id) {
    QSqlQuery q = db().exec(
        QStringLiteral("select a.rxid,a.rx_patient,b.patient_firstname || ' ' || b.patient_lastname,a.rx_doctor,"
                       "a.rx_disease,a.rx_visited_time,a.rx_complaints,a.rx_tests,a.rx_results,a.rx_treats,"
                       "a.rx_pres,a.rx_diagnosis from rx a left join patient_details b on a.rx_patient=b.patientid "
                       "where a.rxid=?"),
        {id});
    // No row for the id gives nullopt; the left join keeps a visit whose patient row is gone, with
    // an empty patient name.
    if (!q.next()) return std::nullopt;
    Visit v;
    v.id = q.value(0).toLongLong();
    v.patient = q.value(1).toLongLong();
    v.patientName = q.value(2).toString();
    v.doctor = q.value(3).toLongLong();
    v.disease = q.value(4).toLongLong();
    v.visited = dateTimeFromDb(q.value(5));
    v.complaints = q.value(6).toString();
    v.tests = q.value(7).toString();
    v.results = q.value(8).toString();
    v.treatments = q.value(9).toString();
    v.prescription = q.value(10).toString();
    v.diagnosis = q.value(11).toString();
    return v;
}

qint64 MedicalRecordStore::insert(const Visit& v) {
    Transaction tx;
    // The id is taken inside the transaction, before the insert that uses it.
    const qint64 id = db().nextId(QStringLiteral("rx"), QStringLiteral("rxId"));
    db().execute(QStringLiteral("insert into rx(rxId,rx_patient,rx_doctor,rx_complaints,rx_tests,rx_results,rx_treats,"
                                "rx_pres,rx_diagnosis,rx_disease,rx_visited_time,rx_date_created,rx_date_modified) "
                                "values(?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                 {id, v.patient, v.doctor, v.complaints, v.tests, v.results, v.treatments, v.prescription, v.diagnosis,
                  v.disease, toDbDateTime(v.visited), dbToday(), dbToday()});
    tx.commit();
    return id;
}

void MedicalRecordStore::update(const Visit& v) {
    Transaction tx;
    // Every field of the Visit is written back and rx_date_modified is restamped; rx_date_created
    // keeps its inserted value.
    db().execute(QStringLiteral("update rx set rx_patient=?,rx_doctor=?,rx_complaints=?,rx_tests=?,rx_results=?,"
                                "rx_treats=?,rx_pres=?,rx_diagnosis=?,rx_disease=?,rx_visited_time=?,"
                                "rx_date_modified=? where rxid=?"),
                 {v.patient, v.doctor, v.complaints, v.tests, v.results, v.treatments, v.prescription, v.diagnosis,
                  v.disease, toDbDateTime(v.visited), dbToday(), v.id});
    tx.commit();
}

void MedicalRecordStore::remove(qint64 id) {
    Transaction tx;
    db().execute(QStringLiteral("delete from rx where rxid=?"), {id});
    tx.commit();
}
