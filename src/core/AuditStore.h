#pragma once
// The audit trail as the program reads and adds to it. Rows for added, changed
// and deleted records are written by the database's own triggers (AuditSchema);
// this store adds what the database cannot see — a record viewed, a report
// printed, a login, a restore — lists rows for the Audit Trail screen and checks
// the chain of seals.

#include "core/Db.h"
#include "core/Requests.h"

#include <QDate>
#include <QString>

namespace AuditAction {
inline const QString Add = QStringLiteral("add");
inline const QString Change = QStringLiteral("change");
inline const QString Delete = QStringLiteral("delete");
inline const QString View = QStringLiteral("view");
inline const QString Print = QStringLiteral("print");
inline const QString Login = QStringLiteral("login");
inline const QString LoginFailed = QStringLiteral("login failed");
inline const QString Locked = QStringLiteral("login locked");
inline const QString Restore = QStringLiteral("restore");
}  // namespace AuditAction

struct AuditFilter {
    QString login;  // empty: every login
    qint64 patient = 0;
    QString table;   // empty: every table
    QString action;  // empty: every action
    QDate from, to;  // the day in UTC; invalid: open
};

class AuditStore {
public:
    explicit AuditStore(DbConnection& connection = db()) : c_(connection) {}

    // One row of its own, in a transaction of its own, for this connection's actor.
    void record(const QString& action, const QString& table = QString(), const QString& key = QString(),
                qint64 patient = 0, const QString& detail = QString());
    // A login tried under login (the name typed, not this connection's actor).
    void recordLogin(const QString& action, const QString& login, const QString& detail);
    // One record loaded for reading (a patient's file, a visit, photos, an invoice).
    void viewed(const QString& table, qint64 key, qint64 patient);
    void printed(const ReportRequest& request);

    // Newest first, at most limit rows; the changes as "column: old → new; ...".
    // Columns: entry, when, login, workstation, action, table, record, patient, details.
    QueryRows list(const AuditFilter& filter, int limit = 5000);
    CodeNames logins();
    CodeNames tables();
    static const QStringList& actions();

    struct Check {
        qint64 rows = 0;
        QStringList problems;  // empty: the chain is whole
    };
    // Every row's seal computed again in chain order, the chain's links and the
    // head kept apart: finds a changed, a removed and removed newest rows.
    Check check();
    // The text a row's seal is made of, as the database's seal makes it.
    static QString sealedText(const QVariantList& row);
    static QString readableDetail(const QString& detail);

private:
    void insert(const QString& login, const QString& action, const QString& table, const QString& key, qint64 patient,
                const QString& detail);
    DbConnection& c_;
};
