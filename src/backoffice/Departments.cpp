/*
 * Implements the specialities store for the shared name-list screen and builds that screen. The
 * store gives the screen its list query and runs insert, rename, the link check and the delete on
 * departments. createSpecialitiesScreen fills in the texts and control names the screen uses and
 * hands it a new store as a unique_ptr.
 */
#include "backoffice/Departments.h"

#include "core/Db.h"
#include "core/ScreenHost.h"
#include "core/ScreenKeys.h"

// Speciality 0 ("None") stands for no speciality and is never listed.
QString DepartmentStore::listSql() const {
    // deptid comes first and the name second, matching the DeptId and Department Name columns of
    // the layout; collate nocase sorts names without regard to case.
    return QStringLiteral("select deptid,dept_name as [Speciality] from departments where deptid>0 "
                          "order by dept_name collate nocase");
}

void DepartmentStore::insert(const QString& name) {
    Transaction tx;
    db().execute(QStringLiteral("insert into departments(deptId,dept_name) values(?,?)"),
                 {db().nextId(QStringLiteral("departments"), QStringLiteral("deptId")), name});
    tx.commit();
}

void DepartmentStore::rename(qint64 id, const QString& name) {
    db().execute(QStringLiteral("update departments set dept_name=? where deptid=?"), {name, id});
}

QString DepartmentStore::deleteRefusal(qint64 id) {
    QSqlQuery used = db().exec(QStringLiteral("select treat_parentid as deptid from treatments where treat_parentid=? "
                                              "union select emp_dept from employees where emp_dept=?"),
                               {id, id});
    return used.next() ? QStringLiteral("This speciality already link with Treatments/Doctors & Staff. You cannot delete")
                       : QString();
}

void DepartmentStore::remove(qint64 id) { db().execute(QStringLiteral("delete from departments where deptid=?"), {id}); }

NameListScreen* createSpecialitiesScreen() {
    NameListTexts t;
    t.objectName = QStringLiteral("frm_Departments");
    t.caption = QStringLiteral("Specialities");
    t.nameCaption = QStringLiteral("Speciality Name");
    t.nameBox = QStringLiteral("txt_DepartmentName");
    t.gridName = QStringLiteral("grd_Departments");
    // Captions and widths are split on '|'. The leading No column comes before the two query
    // columns, and DeptId gets width 0.
    t.layout = {QStringLiteral("No|DeptId|Department Name"), QStringLiteral("500|0|6000")};
    t.deleteButton = QStringLiteral("cmd_Delete");
    t.reportNumber = 6;
    t.askBeforeCheck = true;
    return new NameListScreen(t, std::make_unique<DepartmentStore>());
}
