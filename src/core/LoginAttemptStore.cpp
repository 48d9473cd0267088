/*
 * Counts failed logins per name in the login_attempts table, keyed by the SHA-256 hex digest of
 * the name. The count is turned into a lock deadline stored as UTC ISO text. waitFor reads that
 * deadline, recordFailure raises the count and sets the deadline in one transaction, and
 * recordSuccess deletes the row.
 */
#include "core/LoginAttemptStore.h"

#include <QCryptographicHash>
#include <algorithm>

namespace {

constexpr qint64 kFirstLock = 30;
constexpr qint64 kLongestLock = 15 * 60;

QString stamp(const QDateTime& moment) {
    return moment.toUTC().toString(Qt::ISODate);
}

}  // namespace

qint64 LoginAttemptStore::lockSeconds(int failures) {
    if (failures < kFreeFailures) return 0;
    // Capping the doublings at 10 keeps the shift small. 5 failures give 30 s, 7 give 120 s, and
    // 10 give 960 s, which the 900 s ceiling cuts back.
    const int doublings = std::min(failures - kFreeFailures, 10);
    return std::min(kFirstLock << doublings, kLongestLock);
}

QString LoginAttemptStore::keyOf(const QString& login) {
    return QString::fromLatin1(QCryptographicHash::hash(login.toUtf8(), QCryptographicHash::Sha256).toHex());
}

qint64 LoginAttemptStore::waitFor(const QString& login, const QDateTime& now) {
    const QString until =
        c_.scalar(QStringLiteral("select locked_until from login_attempts where login_key=?"), {keyOf(login)})
            .toString();
    if (until.isEmpty()) return 0;
    const QDateTime end = QDateTime::fromString(until, Qt::ISODate);
    // Unparseable text counts as no lock, and a deadline already past gives 0 through max.
    if (!end.isValid()) return 0;
    return std::max<qint64>(0, now.secsTo(end));
}

LoginAttemptStore::Failure LoginAttemptStore::recordFailure(const QString& login, const QDateTime& now) {
    const QString key = keyOf(login);
    Transaction tx(c_);
    // One statement inserts the first failure as 1 and adds 1 on each later failure of the same
    // key.
    c_.execute(QStringLiteral("insert into login_attempts(login_key,failures) values(?,1) "
                              "on conflict(login_key) do update set failures=login_attempts.failures+1"),
               {key});
    Failure f;
    f.failures = c_.scalar(QStringLiteral("select failures from login_attempts where login_key=?"), {key}).toInt();
    f.lockSeconds = lockSeconds(f.failures);
    if (f.lockSeconds > 0)
        c_.execute(QStringLiteral("update login_attempts set locked_until=? where login_key=?"),
                   {stamp(now.addSecs(f.lockSeconds)), key});
    tx.commit();
    return f;
}

void LoginAttemptStore::recordSuccess(const QString& login) {
    Transaction tx(c_);
    c_.execute(QStringLiteral("delete from login_attempts where login_key=?"), {keyOf(login)});
    tx.commit();
}
