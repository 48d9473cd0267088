/*
 * Reads and writes the departments table behind the specialities list: a list sorted by
 * lower-cased name, a name lookup by id, insert, rename and a checked delete. remove runs
 * deleteRefusal inside the delete's own transaction and returns its message instead of deleting.
 */
#include "backoffice/DepartmentStore.h"

// Speciality 0 ("None") stands for no speciality and is never listed.
QueryRows DepartmentStore::list() {
    return db().rows(
        QStringLiteral("select deptid,dept_name as \"Speciality\" from departments where deptid>0 "
                       "order by lower(dept_name)"));
}

QString DepartmentStore::name(qint64 id) {
    return db().scalar(QStringLiteral("select dept_name from departments where deptid=?"), {id}).toString();
}

void DepartmentStore::insert(const QString& name) {
    Transaction tx;
    // nextId runs inside the same transaction as the insert it numbers.
    db().execute(QStringLiteral("insert into departments(deptId,dept_name) values(?,?)"),
                 {db().nextId(QStringLiteral("departments"), QStringLiteral("deptId")), name});
    tx.commit();
}

void DepartmentStore::rename(qint64 id, const QString& name) {
    db().execute(QStringLiteral("update departments set dept_name=? where deptid=?"), {name, id});
}

// A treatment with this speciality as treat_parentid, or an employee in it through emp_dept, makes
// the union return a row. One row is enough for the refusal; an empty string means the delete may
// go ahead.
QString DepartmentStore::deleteRefusal(qint64 id) {
    QSqlQuery used = db().exec(QStringLiteral("select treat_parentid as deptid from treatments where treat_parentid=? "
                                              "union select emp_dept from employees where emp_dept=?"),
                               {id, id});
    return used.next()
               ? QStringLiteral("This speciality already link with Treatments/Doctors & Staff. You cannot delete")
               : QString();
}

QString DepartmentStore::remove(qint64 id) {
    // Checked again inside the delete: another desk may have linked it meanwhile.
    Transaction tx;
    const QString refusal = deleteRefusal(id);
    // Returning here skips commit, so nothing is deleted.
    if (!refusal.isEmpty()) return refusal;
    db().execute(QStringLiteral("delete from departments where deptid=?"), {id});
    tx.commit();
    return {};
}
