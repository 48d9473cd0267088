/*
 * Reads and writes the insurer rows of patient_insurances and lists the countries an insurer may
 * be in. Insurer 1 is excluded from list, get and update by their id checks. insert takes the next
 * id with db().nextId inside a transaction and stamps both dates with dbToday().
 */
#include "settings/InsuranceStore.h"

#include "core/Format.h"

// Only rows whose locationid equals their countryid are countries, listed by name.
CodeNames InsuranceStore::countries() {
    return db().codeNames(
        QStringLiteral("select locationid as code,location as name from PATIENT_NATIONALITY where locationId=countryId "
                       "order by location"));
}

// The join on ins_country leaves out any insurer whose country matches no patient_nationality row.
// insid and ins_country come first, so they land in the screen's hidden columns 1 and 2 after its
// No column.
QueryRows InsuranceStore::list() {
    return db().rows(QStringLiteral(
        "select insid,ins_country,ins_name as \"Company\",ins_phoneno as \"Phone\",ins_fax as \"Fax\","
        "ins_address as \"Address\",ins_city as \"City\",ins_zip as \"Zip\",ins_state as \"State\","
        "location as \"Country\",ins_email as \"Email\",ins_contact_person as \"Contact\","
        "ins_mobileno as \"Mobile\",ins_notes as \"Notes\" from patient_insurances a,patient_nationality b "
        "where a.ins_country=b.locationid and insid>1 order by ins_name"));
}

// For an id of 0 or 1 it returns nothing without running a query.
std::optional<Insurer> InsuranceStore::get(qint64 id) {
    // Insurer 1 is not an insurer one can edit.
    if (id <= 1) return std::nullopt;
    QSqlQuery q =
        db().exec(QStringLiteral("select insid,ins_name,ins_phoneno,ins_fax,ins_address,ins_city,ins_zip,ins_state,"
                                 "ins_country,ins_email,ins_contact_person,ins_mobileno,ins_notes "
                                 "from patient_insurances where insid=?"),
                  {id});
    // If the row is missing it returns nothing, and the screen then resets.
    if (!q.next()) return std::nullopt;
    Insurer i;
    // The value indexes follow the select list above, one field per column.
    i.id = q.value(0).toLongLong();
    i.name = q.value(1).toString();
    i.phone = q.value(2).toString();
    i.fax = q.value(3).toString();
    i.address = q.value(4).toString();
    i.city = q.value(5).toString();
    i.zip = q.value(6).toString();
    i.state = q.value(7).toString();
    i.country = q.value(8).toLongLong();
    i.email = q.value(9).toString();
    i.contact = q.value(10).toString();
    i.mobile = q.value(11).toString();
    i.notes = q.value(12).toString();
    return i;
}

void InsuranceStore::insert(const Insurer& i) {
    // The next id is taken and used inside one transaction, which is committed only after the
    // insert has run. A new insurer gets status 1, and its created and modified dates are both
    // today.
    Transaction tx;
    db().execute(
        QStringLiteral("insert into patient_insurances(InsId,ins_name,ins_phoneno,ins_fax,ins_address,"
                       "ins_city,ins_zip,ins_state,ins_country,ins_email,ins_contact_person,ins_mobileno,"
                       "ins_notes,ins_status,ins_date_created,ins_date_modified) "
                       "values(?,?,?,?,?,?,?,?,?,?,?,?,?,1,?,?)"),
        {db().nextId(QStringLiteral("patient_insurances"), QStringLiteral("InsId")), i.name, i.phone, i.fax, i.address,
         i.city, i.zip, i.state, i.country, i.email, i.contact, i.mobile, i.notes, dbToday(), dbToday()});
    tx.commit();
}

// "insid>1" means insurer 1 is never changed, and an id of 0 matches no row. The statement also
// sets the status back to 1 and stamps today as the modified date.
void InsuranceStore::update(const Insurer& i) {
    db().execute(
        QStringLiteral("update patient_insurances set ins_name=?,ins_phoneno=?,ins_fax=?,ins_address=?,"
                       "ins_city=?,ins_zip=?,ins_state=?,ins_country=?,ins_email=?,ins_contact_person=?,"
                       "ins_mobileno=?,ins_notes=?,ins_status=1,ins_date_modified=? where insid=? and insid>1"),
        {i.name, i.phone, i.fax, i.address, i.city, i.zip, i.state, i.country, i.email, i.contact, i.mobile, i.notes,
         dbToday(), i.id});
}
