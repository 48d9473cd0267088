/*
 * Holds the SQL behind Doctors & Staff. list joins employees with titles, designations and
 * departments, then appends one condition and one positional value per filter that is set. get
 * maps a row to a StaffMember. The planner place is kept in emp_rights: holderOf reads it, and
 * insert and update can move its holder. Each write runs in a Transaction and commits after all
 * its statements, so a displacement or swap and the member's own write are stored together.
 */
#include "backoffice/StaffStore.h"

#include "core/Format.h"
#include "core/Routines.h"

#include <algorithm>

namespace {

// Moves whoever holds the place to one past the largest emp_rights in use, and never lower than 9.
// For example, a largest value of 12 gives 13, while 5 or an empty table gives 9.
void moveBehindAll(int place) {
    const QVariant max = db().scalar(QStringLiteral("select max(emp_rights) as maxno from employees"));
    // At least 9: behind a largest place of, say, 5 would still be a planner column.
    const int behind = std::max(max.isNull() ? 8 : max.toInt(), 8) + 1;
    // Every row at that place is moved, not just one.
    db().execute(QStringLiteral("update employees set emp_rights=? where emp_rights=?"), {behind, place});
}

}  // namespace

QueryRows StaffStore::list(const StaffFilter& filter) {
    // Inner joins: a member without a matching title, designation or department row is not listed.
    // "App Order" shows "Hide" for any emp_rights of 0 or below, or above 8.
    QString sql = QStringLiteral(
        "select empid,emp_title,emp_designation,emp_dept,Title as \"Title\","
        "case when emp_rights<=0 or emp_rights>8 then 'Hide' else cast(emp_rights as text) end as \"App Order\","
        "emp_firstname as \"First Name\",emp_lastname as \"Last Name\",desig_name as \"Designation\","
        "dept_name as \"Speciality\",emp_degree as \"Degree\" "
        "from employees a,titles b,designations c,departments d where a.emp_title=b.titleid "
        "and a.emp_designation=c.desigid and a.emp_dept=d.deptid");
    QVariantList values;
    if (!filter.name.isEmpty()) {
        // The name is matched against the joined "first last" text. The backslash is declared as
        // the escape character for the pattern that containsPattern builds.
        sql += QStringLiteral(" and emp_firstname||' '||emp_lastname like ? escape '\\'");
        values << containsPattern(filter.name);
    }
    // A filter of 0 or below means any designation, and the same holds for speciality below.
    if (filter.designation > 0) {
        sql += QStringLiteral(" and emp_designation=?");
        values << filter.designation;
    }
    if (filter.speciality > 0) {
        sql += QStringLiteral(" and emp_dept=?");
        values << filter.speciality;
    }
    return db().rows(sql + QStringLiteral(" order by emp_firstname,emp_lastname"), values);
}

CodeNames StaffStore::titles() {
    return db().codeNames(QStringLiteral("select titleid as code,title as name from titles order by title"));
}

CodeNames StaffStore::designations() {
    return db().codeNames(QStringLiteral(
        "select desigid as code,desig_name as name from designations order by lower(desig_name),desig_name"));
}

CodeNames StaffStore::specialities() {
    return db().codeNames(
        QStringLiteral("select deptid as code,dept_name as name from departments where deptid>0 order by dept_name"));
}

std::optional<StaffMember> StaffStore::get(qint64 id) {
    // A left join, so a member whose title row is missing is still found, with an empty title
    // name.
    QSqlQuery q = db().exec(QStringLiteral("select empid,emp_title,emp_designation,emp_dept,title,emp_firstname,"
                                           "emp_lastname,emp_degree,emp_rights from employees a "
                                           "left join titles b on a.emp_title=b.titleid where empid=?"),
                            {id});
    if (!q.next()) return std::nullopt;
    StaffMember m;
    m.id = q.value(0).toLongLong();
    m.title = q.value(1).toLongLong();
    m.designation = q.value(2).toLongLong();
    m.speciality = q.value(3).toLongLong();
    m.titleName = q.value(4).toString();
    m.firstName = q.value(5).toString();
    m.lastName = q.value(6).toString();
    m.degree = q.value(7).toString();
    const int place = q.value(8).toInt();
    // For example, an emp_rights of 0 or 13 comes back as 9.
    m.place = place >= 1 && place <= 8 ? place : kHiddenPlace;
    return m;
}

QString StaffStore::holderOf(int place) {
    // When no row matches, the null result turns into empty text.
    return db()
        .scalar(QStringLiteral("select emp_firstname||' '||emp_lastname as emp_name from employees "
                               "where emp_rights=?"),
                {place})
        .toString();
}

void StaffStore::insert(const StaffMember& m, bool displaceHolder) {
    Transaction tx;
    // The holder is moved before the insert, so the new member ends up alone at the place.
    if (displaceHolder) moveBehindAll(m.place);
    db().execute(QStringLiteral("insert into employees(empId,emp_title,emp_firstname,emp_lastname,emp_designation,"
                                "emp_dept,emp_degree,emp_rights,emp_status,emp_date_created,emp_date_modified) "
                                "values(?,?,?,?,?,?,?,?,1,?,?)"),
                 {db().nextId(QStringLiteral("employees"), QStringLiteral("empId")), m.title, m.firstName, m.lastName,
                  m.designation, m.speciality, m.degree, m.place, dbToday(), dbToday()});
    tx.commit();
}

void StaffStore::update(const StaffMember& m, std::optional<int> swapWith) {
    Transaction tx;
    if (swapWith)
        db().execute(QStringLiteral("update employees set emp_rights=? where emp_rights=?"), {*swapWith, m.place});
    db().execute(QStringLiteral("update employees set emp_title=?,emp_firstname=?,emp_lastname=?,emp_designation=?,"
                                "emp_dept=?,emp_degree=?,emp_date_modified=?,emp_rights=? where empid=?"),
                 {m.title, m.firstName, m.lastName, m.designation, m.speciality, m.degree, dbToday(), m.place, m.id});
    tx.commit();
}
