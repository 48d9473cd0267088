/*
 * Read-only queries on the rights table, run on the process connection from db().
 */
#include "core/RightsStore.h"

#include "core/Db.h"

bool RightsStore::anyLogin() {
    // limit 1 with next() answers as soon as one row exists, without counting.
    return db().exec(QStringLiteral("select rightsId from rights limit 1")).next();
}

QList<LoginRow> RightsStore::withLogin(const QString& encodedLogin) {
    QSqlQuery rows = db().exec(
        QStringLiteral("select rightsId,empid,emp_password,emp_rights,emp_discount from rights where emp_login=?"),
        {encodedLogin});
    QList<LoginRow> found;
    while (rows.next())
        found << LoginRow{rows.value(0).toLongLong(), rows.value(1).toLongLong(), rows.value(2).toString(),
                          rows.value(3).toString(), rows.value(4).toDouble()};
    return found;
}
