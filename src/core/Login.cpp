/*
 * Checks a typed login and password against the rights table of the open working database, and
 * copies the matched user into the session. The login is encoded before the lookup, and each row
 * with that login is tried in turn until one verifies the password.
 */
#include "core/Login.h"

#include "core/Credentials.h"
#include "core/Db.h"
#include "core/Session.h"

#include <cmath>

namespace Login {

QString withoutTrailingBlanks(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' ')) --end;
    return text.left(end);
}

void connectWorkingDatabase() { db().open(session().workingDatabasePath()); }

bool defaultLoginUnchanged() {
    QSqlQuery row =
        db().exec(QStringLiteral("select settingid,setting_value from settings where settingid=?"), {1});
    if (!row.next()) return true;
    bool ok = false;
    const double value = row.value(1).toString().trimmed().toDouble(&ok);
    // A missing settings row 1, or a value that is not a number, still counts as unchanged. Only
    // the value 1 means the default login was changed.
    return !ok || value != 1;
}

std::optional<UserRights> authenticate(const QString& login, const QString& password) {
    QString encoded;
    try {
        encoded = Credentials::Encode(withoutTrailingBlanks(login));
    } catch (const CredentialError&) {
        return std::nullopt;  // no stored login can hold such a character
    }
    const QString typed = withoutTrailingBlanks(password);
    QSqlQuery rows = db().exec(
        QStringLiteral("select rightsId,emp_password,emp_rights,emp_discount from rights where emp_login=?"),
        {encoded});
    while (rows.next()) {
        if (Credentials::verifyPassword(rows.value(1).toString(), typed))
            return UserRights{rows.value(0).toLongLong(), rows.value(2).toString(), rows.value(3).toDouble()};
    }
    return std::nullopt;
}

void applyToSession(const UserRights& user) {
    Session& s = session();
    s.CurrentRights = user.rights;
    s.CurrentRightsId = user.rightsId;
    // nearbyint under the default rounding mode rounds halves to even: 12.5 gives 12 and 12.6
    // gives 13.
    s.CurrentDiscountLimit = int(std::nearbyint(user.discount));
}

}  // namespace Login
