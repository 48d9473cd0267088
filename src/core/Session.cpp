/*
 * Checks rights strings, builds the working database path and holds the one process-wide Session.
 */
#include "core/Session.h"

#include <QDir>

bool hasRight(const QString& rightsString, int position) {
    // Positions are 1-based and out of range is false: for "101", positions 1 and 3 are true, and
    // 2 and 4 are false.
    return position >= 1 && position <= rightsString.size() && rightsString.at(position - 1) == QLatin1Char('1');
}

QString Session::workingDatabasePath() const {
    return QDir(DatabaseFolder).filePath(QStringLiteral("clinic.mdb"));
}

Session& session() {
    static Session s;
    return s;
}
