#pragma once
// Checking a login against the working database and loading the session.

#include <QString>
#include <optional>

namespace Login {

struct UserRights {
    qint64 rightsId = 0;
    QString rights;  // the nine-position rights string
    double discount = 0;
};

// Replaces the connection by one on DatabaseFolder/clinic.mdb. Throws DbError.
void connectWorkingDatabase();
// The user whose encoded login and password hash match what was typed (trailing
// blanks removed, leading blanks kept); nothing when none does. Throws DbError.
std::optional<UserRights> authenticate(const QString& login, const QString& password);
// CurrentRights, CurrentRightsId and CurrentDiscountLimit (rounded) of the user.
void applyToSession(const UserRights& user);

QString withoutTrailingBlanks(const QString& text);

}  // namespace Login
