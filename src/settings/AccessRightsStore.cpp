/*
 * Runs the access rights queries on the rights table, joined to employees and designations for
 * names. Logins are stored encoded with Credentials::Encode and decoded when read. insert, update
 * and remove each run their checks and their writes inside one Transaction. They return an outcome
 * other than Done before commit when a check fails.
 */
#include "settings/AccessRightsStore.h"

#include "core/Credentials.h"
#include "core/Session.h"

namespace {

bool holdsMasters(const QString& rights) {
    return hasRight(rights, int(Right::Masters));
}

}  // namespace

CodeNames AccessRightsStore::employees() {
    return db().codeNames(
        QStringLiteral("select empid as code,emp_firstname||' '||emp_lastname as name from employees "
                       "order by emp_firstname,emp_lastname"));
}

QueryRows AccessRightsStore::list() {
    QueryRows rows = db().rows(QStringLiteral(
        "select a.empid,emp_firstname||' '||emp_lastname as \"Employee Name\",desig_name as \"Designation\","
        "emp_login as \"Login\" from rights a,employees b,designations c where a.empid=b.empid and "
        "b.emp_designation=c.desigid order by emp_firstname||' '||emp_lastname"));
    // Column 3 is the login; an encoded value is decoded for display.
    for (QVariantList& row : rows.rows) {
        try {
            row[3] = Credentials::Decode(row[3].toString());
        } catch (const CredentialError&) {
            row[3] = QString();  // a damaged login shows empty, never its raw digits
        }
    }
    return rows;
}

QString AccessRightsStore::designation(qint64 employee) {
    return db()
        .scalar(QStringLiteral("select desig_name from employees a,designations b where a.emp_designation=b.desigid "
                               "and empid=?"),
                {employee})
        .toString();
}

// nullopt when the employee has no rights row. Unlike list, a login that will not decode throws
// here.
std::optional<UserLogin> AccessRightsStore::get(qint64 employee) {
    QSqlQuery q = db().exec(
        QStringLiteral("select rightsId,emp_login,emp_rights,emp_discount from rights where empid=?"), {employee});
    if (!q.next()) return std::nullopt;
    UserLogin u;
    u.rightsId = q.value(0).toLongLong();
    u.employee = employee;
    u.login = Credentials::Decode(q.value(1).toString());
    u.rights = q.value(2).toString();
    u.discount = q.value(3).toDouble();
    return u;
}

// Compares encoded forms, so the same typed login always meets its stored copy. insert passes 0 as
// the employee to leave out.
bool AccessRightsStore::loginTaken(const QString& encoded, qint64 exceptEmployee) {
    return db().scalar(QStringLiteral("select count(*) from rights where emp_login=? and empid<>?"),
                       {encoded, exceptEmployee})
               .toInt() > 0;
}

int AccessRightsStore::others(qint64 employee) {
    return db().scalar(QStringLiteral("select count(*) from rights where empid<>?"), {employee}).toInt();
}

// Counts the other rows whose rights string starts with '1', its first position.
int AccessRightsStore::othersWithMasters(qint64 employee) {
    return db()
        .scalar(QStringLiteral("select count(*) from rights where empid<>? and emp_rights like '1%'"), {employee})
        .toInt();
}

RightsOutcome AccessRightsStore::insert(const UserLogin& u, const QString& passwordHash) {
    const QString encoded = Credentials::Encode(u.login);
    Transaction tx;
    // The checks run inside the transaction, so they and the insert see the same rows.
    if (loginTaken(encoded, 0)) return RightsOutcome::LoginTaken;
    if (get(u.employee)) return RightsOutcome::EmployeeHasLogin;
    // The first login must be able to open Access Rights again.
    if (others(u.employee) == 0 && !holdsMasters(u.rights)) return RightsOutcome::NoMastersLeft;
    db().execute(QStringLiteral("insert into rights(rightsId,empid,emp_login,emp_password,emp_discount,emp_rights) "
                                "values(?,?,?,?,?,?)"),
                 {db().nextId(QStringLiteral("rights"), QStringLiteral("rightsId")), u.employee, encoded, passwordHash,
                  u.discount, u.rights});
    tx.commit();
    return RightsOutcome::Done;
}

RightsOutcome AccessRightsStore::update(const UserLogin& u, const QString& passwordHash, bool wasDefaultLogin) {
    const QString encoded = Credentials::Encode(u.login);
    Transaction tx;
    if (loginTaken(encoded, u.employee)) return RightsOutcome::LoginTaken;
    // Refused when the edited login would drop Masters and no other login's rights string starts
    // with '1'.
    if (!holdsMasters(u.rights) && othersWithMasters(u.employee) == 0) return RightsOutcome::NoMastersLeft;
    if (wasDefaultLogin)
        db().execute(QStringLiteral("update settings set setting_value=? where settingid=?"), {QStringLiteral("1"), 1});
    // A null hash leaves emp_password as stored; any other hash replaces it.
    if (passwordHash.isNull())
        db().execute(QStringLiteral("update rights set emp_login=?,emp_discount=?,emp_rights=? where empid=?"),
                     {encoded, u.discount, u.rights, u.employee});
    else
        db().execute(QStringLiteral("update rights set emp_login=?,emp_password=?,emp_discount=?,emp_rights=? "
                                    "where empid=?"),
                     {encoded, passwordHash, u.discount, u.rights, u.employee});
    tx.commit();
    return RightsOutcome::Done;
}

RightsOutcome AccessRightsStore::remove(qint64 employee) {
    Transaction tx;
    const auto user = get(employee);
    // The last login with Masters goes only with the last login of all.
    if (user && holdsMasters(user->rights) && others(employee) > 0 && othersWithMasters(employee) == 0)
        return RightsOutcome::NoMastersLeft;
    db().execute(QStringLiteral("delete from rights where empid=?"), {employee});
    tx.commit();
    return RightsOutcome::Done;
}
