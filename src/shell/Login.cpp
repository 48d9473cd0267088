#include "shell/Login.h"

#include "core/Credentials.h"
#include "core/Db.h"
#include "core/Locations.h"
#include "core/RightsStore.h"
#include "core/Session.h"

#include <cmath>

namespace Login {

QString withoutTrailingBlanks(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' ')) --end;
    return text.left(end);
}

void connectWorkingDatabase() {
    Locations::openWorkingDatabase(db());
}

std::optional<UserRights> authenticate(const QString& login, const QString& password) {
    QString encoded;
    try {
        encoded = Credentials::Encode(withoutTrailingBlanks(login));
    } catch (const CredentialError&) {
        return std::nullopt;  // no stored login can hold such a character
    }
    const QString typed = withoutTrailingBlanks(password);
    for (const LoginRow& row : RightsStore().withLogin(encoded)) {
        if (Credentials::verifyPassword(row.passwordHash, typed))
            return UserRights{row.rightsId, row.rights, row.discount};
    }
    return std::nullopt;
}

void applyToSession(const UserRights& user) {
    Session& s = session();
    s.CurrentRights = user.rights;
    s.CurrentRightsId = user.rightsId;
    s.CurrentDiscountLimit = int(std::nearbyint(user.discount));
}

}  // namespace Login
