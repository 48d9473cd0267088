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
// A login tried at the login window: the user, or why not. A name with too many
// failures in a row waits (LoginAttemptStore) before its password is even checked.
struct Attempt {
    std::optional<UserRights> user;
    qint64 waitSeconds = 0;  // locked: try again after this many seconds
    qint64 lockedNow = 0;    // this failure locked the name for this many seconds
};
// Every try is in the audit trail (a success, a failure, a lock); a success makes
// the login the one the trail names for this workstation's writes.
Attempt attempt(const QString& login, const QString& password);
// A login with this name exists.
bool knownLogin(const QString& login);
// "Try again in 30 seconds." and the like.
QString lockedText(qint64 seconds);

// CurrentRights, CurrentRightsId and CurrentDiscountLimit (rounded) of the user.
void applyToSession(const UserRights& user);

QString withoutTrailingBlanks(const QString& text);

}  // namespace Login
