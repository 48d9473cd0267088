#pragma once
// The statements on the logins (table rights) that start-up, login and the main
// window need.

#include <QList>
#include <QString>

struct LoginRow {
    qint64 rightsId = 0;
    qint64 employee = 0;
    QString passwordHash;
    QString rights;  // the nine-position rights string
    double discount = 0;
};

class RightsStore {
public:
    // True when at least one login exists.
    bool anyLogin();
    // Every login stored under the encoded login name.
    QList<LoginRow> withLogin(const QString& encodedLogin);
};
