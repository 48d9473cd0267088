/*
 * Connects to the working database and checks logins against it. attempt is the login window's
 * entry point: it asks the attempt store whether the name is locked, then calls authenticate,
 * which compares encoded logins and password hashes from the rights store. It records the outcome
 * in the attempt store and the audit trail. connectServer opens a server database, asking for a
 * password when the server wants one, creating the tables on an empty database and upgrading the
 * schema. applyToSession copies a matched user's rights into the session.
 */
#include "shell/Login.h"

#include "core/AuditStore.h"
#include "core/Clock.h"
#include "core/Credentials.h"
#include "core/Db.h"
#include "core/Locations.h"
#include "core/LoginAttemptStore.h"
#include "core/Messages.h"
#include "core/RightsStore.h"
#include "core/Schema.h"
#include "core/Session.h"

#include <QSysInfo>
#include <cmath>

namespace Login {

// Only spaces are removed, and only from the end: "ann  " becomes "ann", while " ann" and trailing
// tabs stay as typed.
QString withoutTrailingBlanks(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' ')) --end;
    return text.left(end);
}

namespace {

// The server's refusal is recognised by its text: any description containing "password", in any
// case, counts as a request for one.
bool wantsPassword(const QString& reason) {
    return reason.contains(QStringLiteral("password"), Qt::CaseInsensitive);
}

}  // namespace

ServerOutcome connectServer(DbConnection& connection, const ServerAddress& address) {
    Session& s = session();
    try {
        connection.openServer(address, s.ServerPassword);
    } catch (const DbError& e) {
        // Any other server error goes on to the caller unchanged.
        if (!wantsPassword(e.description())) throw;
        const QString typed =
            messages().text(QStringLiteral("Database server"),
                            QStringLiteral("Password of %1 on %2:").arg(address.user, address.host), true);
        // An empty answer declines without trying again; a wrong typed password throws from the
        // second openServer below.
        if (typed.isEmpty()) return ServerOutcome::Declined;
        connection.openServer(address, typed);
        // Kept only after the typed password has opened the connection, so later connections in
        // this run use it first.
        s.ServerPassword = typed;
    }
    // A database without a settings table is taken as holding no clinic yet.
    if (!connection.hasTable(QStringLiteral("settings"))) {
        if (askQuestion(QStringLiteral("The database \"%1\" on %2 holds no clinic yet. Make it the clinic's "
                                       "database now?")
                            .arg(address.database, address.host)) != Answer::Yes) {
            connection.close();
            return ServerOutcome::Declined;
        }
        Schema::createTables(connection);
        Schema::addAdministrator(connection, Credentials::defaultAdminPassword());
    }
    // Runs on every connection, new or existing, so the tables match this program before they are
    // used.
    Schema::upgrade(connection);
    return ServerOutcome::Connected;
}

void connectWorkingDatabase() {
    if (session().onServer()) {
        // A declined server connection becomes an error, so callers see one failure path whichever
        // way the working database stays closed.
        if (connectServer(db(), ServerAddress::parse(session().ServerAddress)) == ServerOutcome::Declined)
            throw DbError(QStringLiteral("The clinic database on the server was not opened."));
        return;
    }
    Locations::openWorkingDatabase(db());
}

std::optional<UserRights> authenticate(const QString& login, const QString& password) {
    QString encoded;
    try {
        // Logins are stored encoded, so the typed name is encoded the same way before the look-up.
        encoded = Credentials::Encode(withoutTrailingBlanks(login));
    } catch (const CredentialError&) {
        return std::nullopt;  // no stored login can hold such a character
    }
    const QString typed = withoutTrailingBlanks(password);
    // Several rows may share one encoded login; the first whose hash matches the typed password
    // wins.
    for (const LoginRow& row : RightsStore().withLogin(encoded)) {
        if (Credentials::verifyPassword(row.passwordHash, typed))
            return UserRights{row.rightsId, row.employee, row.rights, row.discount};
    }
    return std::nullopt;
}

Attempt attempt(const QString& login, const QString& password) {
    const QString name = withoutTrailingBlanks(login);
    const QDateTime now = Clock::now();
    LoginAttemptStore attempts;
    AuditStore audit;
    // Until a login succeeds, this workstation's writes are nobody's.
    db().setAuditActor(QString(), QSysInfo::machineHostName());
    Attempt a;
    // A positive wait means the name is still locked; its password is then not checked at all.
    a.waitSeconds = attempts.waitFor(name, now);
    // A name that is no login is not written down: it may be a password typed in the wrong box.
    const QString named = knownLogin(name) ? name : QStringLiteral("(unknown name)");
    if (a.waitSeconds > 0) {
        audit.recordLogin(AuditAction::LoginFailed, named, QStringLiteral("locked for %1 s more").arg(a.waitSeconds));
        return a;
    }
    a.user = authenticate(login, password);
    if (a.user) {
        attempts.recordSuccess(name);
        db().setAuditActor(name, QSysInfo::machineHostName());
        audit.record(AuditAction::Login);
        return a;
    }
    // The store counts failures in a row for the name and returns a lock length when this failure
    // starts a lock.
    const LoginAttemptStore::Failure failure = attempts.recordFailure(name, now);
    a.lockedNow = failure.lockSeconds;
    audit.recordLogin(AuditAction::LoginFailed, named, QStringLiteral("failure %1 in a row").arg(failure.failures));
    if (a.lockedNow > 0)
        audit.recordLogin(AuditAction::Locked, named, QStringLiteral("locked for %1 s").arg(a.lockedNow));
    return a;
}

bool knownLogin(const QString& login) {
    try {
        return !RightsStore().withLogin(Credentials::Encode(withoutTrailingBlanks(login))).isEmpty();
    } catch (const CredentialError&) {
        return false;
    }
}

QString lockedText(qint64 seconds) {
    // Up to 90 seconds are shown as seconds; longer waits are rounded up to whole minutes. For
    // example, 91 s gives (91+59)/60 = 2 minutes.
    const QString wait = seconds <= 90 ? QStringLiteral("%1 seconds").arg(seconds)
                                       : QStringLiteral("%1 minutes").arg((seconds + 59) / 60);
    return QStringLiteral(
               "This user name was given a wrong password too many times. Try again in %1, "
               "or ask the administrator to check the password.")
        .arg(wait);
}

void applyToSession(const UserRights& user) {
    Session& s = session();
    s.CurrentRights = user.rights;
    s.CurrentRightsId = user.rightsId;
    // The discount is rounded to the nearest integer: 12.6 becomes 13.
    s.CurrentDiscountLimit = int(std::nearbyint(user.discount));
}

}  // namespace Login
