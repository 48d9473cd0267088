#pragma once
// Checking a login against the working database and loading the session.

#include <QString>
#include <optional>

#include "core/Db.h"

namespace Login {

struct UserRights {
    qint64 rightsId = 0;
    qint64 employee = 0;
    QString rights;  // the nine-position rights string
    double discount = 0;
};

// Replaces the connection by one on the working database: DatabaseFolder/clinic.mdb
// or the session's server. Throws DbError.
void connectWorkingDatabase();

enum class ServerOutcome { Connected, Declined };
// Opens the database on a server: asks for the password when the server wants
// one and the password file has none (kept in the session for this start only),
// offers to make an empty database a clinic database (the question comes before
// anything is written), refuses a database of a newer program. Throws DbError.
ServerOutcome connectServer(DbConnection& connection, const ServerAddress& address);
// The user whose encoded login and password hash match what was typed (trailing
// blanks removed, leading blanks kept); nothing when none does. Throws DbError.
std::optional<UserRights> authenticate(const QString& login, const QString& password);
// CurrentRights, CurrentRightsId and CurrentDiscountLimit (rounded) of the user.
void applyToSession(const UserRights& user);

QString withoutTrailingBlanks(const QString& text);

}  // namespace Login
