#pragma once
// The statements of Access Rights: one login per employee, with the nine rights
// and the discount limit. The store keeps the clinic from locking itself out:
// once there are logins, one of them holds the Masters right (position 1).

#include "core/Db.h"

#include <QString>
#include <optional>

struct UserLogin {
    qint64 rightsId = 0;
    qint64 employee = 0;
    QString login;   // as typed (decoded)
    QString rights;  // nine "1"/"0"
    double discount = 0;
};

enum class RightsOutcome { Done, LoginTaken, EmployeeHasLogin, NoMastersLeft };

class AccessRightsStore {
public:
    CodeNames employees();
    // Employee id, name, designation and the decoded login of every login.
    QueryRows list();
    QString designation(qint64 employee);
    std::optional<UserLogin> get(qint64 employee);

    // A new login with its password hash.
    RightsOutcome insert(const UserLogin& user, const QString& passwordHash);
    // Changes the employee's login; a null hash keeps the stored password. When
    // the login as loaded was the delivered "admin", settings row 1 records that
    // the default login was changed, in the same transaction.
    RightsOutcome update(const UserLogin& user, const QString& passwordHash, bool wasDefaultLogin);
    RightsOutcome remove(qint64 employee);

private:
    bool loginTaken(const QString& encoded, qint64 exceptEmployee);
    // Logins other than the employee's that hold the Masters right, and all others.
    int othersWithMasters(qint64 employee);
    int others(qint64 employee);
};
