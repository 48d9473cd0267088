/*
 * Builds and runs the SQL of the patient file through db(): code/name lists for the drop-downs, a
 * filtered list paged by key, one record with its disease links, and insert, update and remove,
 * each inside a Transaction. insert and update both take their column names and values from
 * recordColumns, so the two writes always store the same fields. Each write runs the duplicate
 * checks first, then stores the picture, then writes the record and its disease links, and commits
 * last. A duplicate found returns before the commit is reached.
 */
#include "patients/PatientStore.h"

#include "core/Format.h"
#include "core/Locations.h"
#include "core/PatientLookupStore.h"
#include "core/PictureStore.h"
#include "core/Routines.h"

#include <QDir>
#include <QFileInfo>

namespace {

using Column = std::pair<const char*, QVariant>;

// The record's columns as the screen writes them, in the order of the insert.
QList<Column> recordColumns(const Patient& p) {
    // Leaves out patientid, patient_status and the two dates: insert adds the id in front and the
    // status and dates after, and update adds only the modified date. The birth date goes through
    // dbDate, like every date in these statements.
    return {{"patient_firstname", p.firstName},
            {"patient_lastname", p.lastName},
            {"patient_regno", p.fileNumber},
            {"patient_doctor", p.doctor},
            {"patient_insurance", p.insurance},
            {"patient_dob", dbDate(p.birthDate)},
            {"patient_nationality", p.nationality},
            {"patient_mobileno", p.mobile},
            {"patient_phoneno", p.phone},
            {"patient_fax", p.fax},
            {"patient_email", p.email},
            {"patient_address", p.address},
            {"patient_zip", p.zip},
            {"patient_city", p.city},
            {"patient_sex", p.sex},
            {"patient_country", p.country},
            {"patient_comments", p.comments},
            {"patient_title", p.title},
            {"patient_insurance_no", p.insuranceNumber},
            {"patient_state", p.state},
            {"patient_reference", p.referral},
            {"patient_employer", p.employer},
            {"patient_emp_occupation", p.occupation},
            {"patient_emp_phone", p.employerPhone},
            {"patient_emp_address", p.employerAddress},
            {"patient_emp_zip", p.employerZip},
            {"patient_emp_city", p.employerCity},
            {"patient_image", p.image}};
}

// The order must match the reads in get(), which take the values by position: patientid first,
// then the same order as recordColumns.
const QString kPatientColumns = QStringLiteral(
    "patientid,patient_firstname,patient_lastname,patient_regno,patient_doctor,patient_insurance,patient_dob,"
    "patient_nationality,patient_mobileno,patient_phoneno,patient_fax,patient_email,patient_address,patient_zip,"
    "patient_city,patient_sex,patient_country,patient_comments,patient_title,patient_insurance_no,patient_state,"
    "patient_reference,patient_employer,patient_emp_occupation,patient_emp_phone,patient_emp_address,"
    "patient_emp_zip,patient_emp_city,patient_image");

// Uses alias b, so it only works in a query that joins employees as b, as list() does.
const QString kDoctorName = QStringLiteral("b.emp_firstname || ' ' || b.emp_lastname");

}  // namespace

// Ids of 0 and below are left out; the names are sorted without regard to case.
CodeNames PatientStore::titles() {
    return db().codeNames(
        QStringLiteral("select titleid as code,title as name from titles where titleid>0 order by lower(title)"));
}

CodeNames PatientStore::sexes() {
    return db().codeNames(QStringLiteral("select sexid as code,sex as name from sex order by lower(sex)"));
}

// Only rows whose locationid equals their countryid are kept, so each row is a country and not a
// place inside one.
CodeNames PatientStore::countries() {
    return db().codeNames(
        QStringLiteral("select locationid as code,location as name from patient_nationality "
                       "where locationid=countryid order by lower(location)"));
}

// Only employees with emp_designation 1 are listed, ordered by first name and then last name.
CodeNames PatientStore::doctors() {
    return db().codeNames(
        QStringLiteral("select empid as code,emp_firstname || ' ' || emp_lastname as name "
                       "from employees where emp_designation=1 "
                       "order by lower(emp_firstname),lower(emp_lastname)"));
}

CodeNames PatientStore::insurers() {
    return db().codeNames(
        QStringLiteral("select insid as code,ins_name as name from patient_insurances order by lower(ins_name)"));
}

// Like titles, references with an id of 0 or below are left out.
CodeNames PatientStore::referrals() {
    return db().codeNames(
        QStringLiteral("select reference_id as code,reference_name as name from reference "
                       "where reference_id>0 order by lower(reference_name)"));
}

// A null disease name comes back as an empty string, so the list never shows a null name.
CodeNames PatientStore::diseases() {
    return db().codeNames(QStringLiteral(
        "select diseaseid as code,coalesce(disease_name,'') as name from diseases order by lower(disease_name)"));
}

// The inner joins drop any patient whose doctor or insurer row is missing. Only rows with
// patient_status 1 are listed.
QueryRows PatientStore::list(const PatientFilter& filter, const QVariantList* last, int limit) {
    QString sql = QStringLiteral(
                      "select a.patientid,a.patient_regno as \"File #\","
                      "a.patient_firstname || ' ' || a.patient_lastname as \"Patient Name\",%1 as \"Doctor\","
                      "a.patient_phoneno as \"Phone\",a.patient_mobileno as \"Mobile\",a.patient_city as \"City\","
                      "c.ins_name as \"Insurance\" from patient_details a "
                      "join employees b on a.patient_doctor=b.empid "
                      "join patient_insurances c on a.patient_insurance=c.insid where a.patient_status=1")
                      .arg(kDoctorName);
    QVariantList params;
    // A chosen id wins over the text, so a pop-up pick is never narrowed further by what was
    // typed.
    if (filter.id > 0) {
        sql += QStringLiteral(" and a.patientid=?");
        params << filter.id;
    } else if (!filter.text.trimmed().isEmpty()) {
        sql += QStringLiteral(
            " and (a.patient_firstname like ? escape '\\' or a.patient_lastname like ? escape '\\'"
            " or a.patient_mobileno like ? escape '\\' or a.patient_regno like ? escape '\\')");
        // One pattern is built from the trimmed text and bound four times, once for each column's
        // like.
        const QString pattern = containsPattern(filter.text.trimmed());
        params << pattern << pattern << pattern << pattern;
    }
    if (filter.doctor > 0) {
        sql += QStringLiteral(" and a.patient_doctor=?");
        params << filter.doctor;
    }
    if (filter.insurance > 0) {
        sql += QStringLiteral(" and a.patient_insurance=?");
        params << filter.insurance;
    }
    // Any other value, 0 included, adds no condition, so both sexes are listed.
    if (filter.sex == 1 || filter.sex == 2) {
        sql += QStringLiteral(" and a.patient_sex=?");
        params << filter.sex;
    }
    // Longer numbers first keeps 100000 above 99999; no number (length 0) last. The
    // order is the one ix_patient_list_order keeps, so a page is an index range.
    static const QString kOrder =
        QStringLiteral("coalesce(length(trim(a.patient_regno)),0),coalesce(trim(a.patient_regno),''),a.patientid");
    // Keyset paging: the row's key is compared as a tuple with the key of the last row shown.
    // Value 1 of that row is its "File #" and value 0 its patientid. The same trim and length are
    // applied to it, so both keys are built alike. Because the list is sorted in descending order,
    // "<" picks the rows that follow. Example: a last row with "100" and id 7 has the key
    // (3,'100',7), and a patient numbered "99" has (2,'99',…), so it comes on the next page.
    if (last) {
        sql += QStringLiteral(" and (%1) < (coalesce(length(trim(?)),0),coalesce(trim(?),''),?)").arg(kOrder);
        params << last->value(1) << last->value(1) << last->value(0);
    }
    sql += QStringLiteral(
        " order by coalesce(length(trim(a.patient_regno)),0) desc,coalesce(trim(a.patient_regno),'') desc,"
        "a.patientid desc");
    // A limit of 0 or less adds no limit clause, so every matching row is returned.
    if (limit > 0) {
        sql += QStringLiteral(" limit ?");
        params << limit;
    }
    return db().rows(sql, params);
}

// Passes the scope and the column captions to the shared patient pop-up query.
QueryRows PatientStore::popup(const QString& text) {
    return patientPopupRows(
        text, PatientScope::All,
        {QStringLiteral("patientid"), QStringLiteral("Name"), QStringLiteral("Mobile"), QStringLiteral("File #")});
}

void PatientStore::prepareLookup() {
    patientLookup().prefetch();
}

// Returns nullopt when no row has this id. The next lambda moves one column forward on each call,
// so these statements must keep the order of kPatientColumns. finish() closes the first query
// before the links are read.
std::optional<Patient> PatientStore::get(qint64 id) {
    QSqlQuery q =
        db().exec(QStringLiteral("select %1 from patient_details where patientid=?").arg(kPatientColumns), {id});
    if (!q.next()) return std::nullopt;
    Patient p;
    int c = 0;
    const auto next = [&] { return q.value(c++); };
    p.id = next().toLongLong();
    p.firstName = next().toString();
    p.lastName = next().toString();
    p.fileNumber = next().toString();
    p.doctor = next().toLongLong();
    p.insurance = next().toLongLong();
    p.birthDate = dateFromDb(next());
    p.nationality = next().toLongLong();
    p.mobile = next().toString();
    p.phone = next().toString();
    p.fax = next().toString();
    p.email = next().toString();
    p.address = next().toString();
    p.zip = next().toString();
    p.city = next().toString();
    p.sex = next().toLongLong();
    p.country = next().toLongLong();
    p.comments = next().toString();
    p.title = next().toLongLong();
    p.insuranceNumber = next().toString();
    p.state = next().toString();
    p.referral = next().toLongLong();
    p.employer = next().toString();
    p.occupation = next().toString();
    p.employerPhone = next().toString();
    p.employerAddress = next().toString();
    p.employerZip = next().toString();
    p.employerCity = next().toString();
    p.image = next().toString();
    q.finish();
    // Skips the disease-0 placeholder that writeDiseases stores for a patient with no diseases.
    // Sorting by link id returns the diseases in the order they were written.
    QSqlQuery links =
        db().exec(QStringLiteral("select diseaseid from patient_diseases where patientid=? and diseaseid<>0 "
                                 "order by patient_diseaseid"),
                  {id});
    while (links.next()) p.diseases << links.value(0).toLongLong();
    return p;
}

// Matches only numbers stored under the same insurer. The stored value is trimmed before it is
// compared, and the patient's own row is excluded by id. On insert that id is a new one, so no row
// is excluded.
bool PatientStore::insuranceNumberTaken(const Patient& p) {
    // Without an insurer ("None") the number is empty and nothing is compared.
    if (p.insuranceNumber.isEmpty()) return false;
    return db().scalar(QStringLiteral("select count(*) from patient_details where patient_insurance=? and "
                                      "trim(patient_insurance_no)=? and patientid<>?"),
                       {p.insurance, p.insuranceNumber, p.id})
               .toInt() > 0;
}

// Both sides are trimmed, so " 12 " and "12" are the same number. except leaves out the patient
// being written.
bool PatientStore::fileNumberTaken(const QString& number, qint64 except) {
    // Through the index of the trimmed numbers (length first).
    return db().scalar(QStringLiteral("select count(*) from patient_details where length(trim(patient_regno))=? and "
                                      "trim(patient_regno)=? and patientid<>?"),
                       {int(number.trimmed().size()), number.trimmed(), except})
               .toInt() > 0;
}

// Each link gets its own id from nextId. Old links are not deleted here, so update removes them
// first. A disease that appears twice in the list is written as two rows.
void PatientStore::writeDiseases(qint64 id, const QList<qint64>& diseases) {
    // A patient without a disease keeps one link to disease 0.
    const QList<qint64> links = diseases.isEmpty() ? QList<qint64>{0} : diseases;
    for (qint64 disease : links)
        db().execute(
            QStringLiteral("insert into patient_diseases(patient_diseaseid,patientid,diseaseid) values(?,?,?)"),
            {db().nextId(QStringLiteral("patient_diseases"), QStringLiteral("patient_diseaseid")), id, disease});
}

// p is taken by value, so the caller's copy never gets the new id or number. The id is taken
// before the checks so the picture can be named after it, and it is returned even when a check
// fails. Numbering modes 1 and 2 get a proposed number; any other mode keeps p.fileNumber.
PatientWriteResult PatientStore::insert(Patient p, const QString& photoSource, const Numbering& numbering) {
    Transaction tx;
    p.id = db().nextId(QStringLiteral("patient_details"), QStringLiteral("patientid"));
    if (insuranceNumberTaken(p)) return {PatientWrite::InsuranceNumberTaken, p.id, {}};
    // The number is counted here, where no other workstation can take it meanwhile.
    if (numbering.mode == 1 || numbering.mode == 2)
        p.fileNumber = proposeFileNumber(QStringLiteral("patient_details"), QStringLiteral("patient_regno"),
                                         numbering.mode, numbering.prefix);
    // The number is trimmed before the check, so the stored value has no spaces at either end.
    p.fileNumber = p.fileNumber.trimmed();
    if (fileNumberTaken(p.fileNumber, p.id)) return {PatientWrite::FileNumberTaken, p.id, {}};
    // The picture is stored under the patient id, so a later Save or Edit of the same patient
    // reuses that name.
    if (!photoSource.isEmpty()) p.image = Locations::storePicture(photoSource, QString::number(p.id));

    // Names and values are built together so each placeholder lines up with its value. With 28
    // columns plus patientid there are 29 "?" in the first group, and the two dates add two more:
    // 31 values in all.
    const QList<Column> columns = recordColumns(p);
    QStringList names{QStringLiteral("patientid")};
    QVariantList values{p.id};
    for (const auto& [name, value] : columns) {
        names << QLatin1String(name);
        values << value;
    }
    // A new record's created and modified dates are both today.
    values << dbToday() << dbToday();
    db().execute(QStringLiteral("insert into patient_details(%1,patient_status,patient_date_created,"
                                "patient_date_modified) values(%2,1,?,?)")
                     .arg(names.join(QLatin1Char(',')), QStringList(names.size(), QStringLiteral("?")).join(',')),
                 values);
    writeDiseases(p.id, p.diseases);
    tx.commit();
    return {PatientWrite::Stored, p.id, p.fileNumber};
}

PatientWriteResult PatientStore::update(Patient p, const QString& photoSource) {
    Transaction tx;
    if (insuranceNumberTaken(p)) return {PatientWrite::InsuranceNumberTaken, p.id, {}};
    p.fileNumber = p.fileNumber.trimmed();
    if (fileNumberTaken(p.fileNumber, p.id)) return {PatientWrite::FileNumberTaken, p.id, {}};
    // The old picture name is read before a new one is stored, so the two names can be compared
    // below.
    const QString before = Locations::plainFileName(
        db().scalar(QStringLiteral("select patient_image from patient_details where patientid=?"), {p.id}).toString());
    if (!photoSource.isEmpty()) p.image = Locations::storePicture(photoSource, QString::number(p.id));

    QStringList sets;
    QVariantList values;
    for (const auto& [name, value] : recordColumns(p)) {
        sets << QLatin1String(name) + QStringLiteral("=?");
        values << value;
    }
    // The 28 "col=?" values come first, then the modified date, then the id for the where clause,
    // in the order the statement uses them.
    values << dbToday() << p.id;
    db().execute(QStringLiteral("update patient_details set %1,patient_date_modified=? where patientid=?")
                     .arg(sets.join(QLatin1Char(','))),
                 values);
    // The links are deleted and written again in full, so the order of p.diseases becomes the
    // stored link order.
    db().execute(QStringLiteral("delete from patient_diseases where patientid=?"), {p.id});
    writeDiseases(p.id, p.diseases);
    // A picture replaced by one of another name goes when nobody names it any more
    // (a cleared picture stays, as its file always did).
    if (!photoSource.isEmpty() && before != Locations::plainFileName(p.image)) PictureStore().removeUnlessNamed(before);
    tx.commit();
    return {PatientWrite::Stored, p.id, p.fileNumber};
}

// The file number is read inside the transaction, so a number given meanwhile by another save
// stops the delete. Appointments and disease links are deleted before the record itself.
bool PatientStore::remove(qint64 id) {
    Transaction tx;
    const QString number =
        db().scalar(QStringLiteral("select coalesce(patient_regno,'') from patient_details where patientid=?"), {id})
            .toString();
    if (!number.trimmed().isEmpty()) return false;
    db().execute(QStringLiteral("delete from appointments where app_patientid=?"), {id});
    // Its disease links go too: a later patient given the same id would inherit them.
    db().execute(QStringLiteral("delete from patient_diseases where patientid=?"), {id});
    db().execute(QStringLiteral("delete from patient_details where patientid=?"), {id});
    tx.commit();
    return true;
}
