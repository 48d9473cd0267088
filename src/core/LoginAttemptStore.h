#pragma once
// Failed logins by login name, shared by every workstation: after 5 failures in
// a row a name is locked for 30 seconds, each further failure doubles the lock
// (at most 15 minutes), and a successful login clears the count. Names that do
// not exist are counted the same way, so a refusal never tells whether a name is
// known. The name is kept only as a hash.

#include "core/Db.h"

#include <QDateTime>
#include <QString>

class LoginAttemptStore {
public:
    explicit LoginAttemptStore(DbConnection& connection = db()) : c_(connection) {}

    static constexpr int kFreeFailures = 5;
    // The lock a name gets at its failures-th failure in a row: none below 5.
    static qint64 lockSeconds(int failures);

    // Seconds the name must still wait at now before it may be tried; 0 when it may.
    qint64 waitFor(const QString& login, const QDateTime& now);
    struct Failure {
        int failures = 0;
        qint64 lockSeconds = 0;  // the lock this failure started; 0 for none
    };
    // One transaction: the count raised, and the lock it earns from now.
    Failure recordFailure(const QString& login, const QDateTime& now);
    void recordSuccess(const QString& login);

private:
    static QString keyOf(const QString& login);
    DbConnection& c_;
};
