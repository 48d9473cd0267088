/*
 * Wraps database, file and text helpers for screens that need no window. The upper-case entry
 * points catch any std::exception, show it and return a fallback (0, empty text or false);
 * proposeFileNumber and containsPattern throw or return directly for callers that run their own
 * transaction. File numbers come from the numeric maximum the connection reports, zero-padded. The
 * text checks and ProperCaseName work on the string alone.
 */
#include "core/Routines.h"

#include "core/Db.h"
#include "core/Files.h"
#include "core/Messages.h"

#include <QFile>
#include <QFileInfo>

qint64 NextId(const QString& table, const QString& column) {
    try {
        return db().nextId(table, column);
    } catch (const std::exception& e) {
        showError(e);
        return 0;
    }
}

QString proposeFileNumber(const QString& table, const QString& column, int mode, const QString& prefix,
                          DbConnection& connection) {
    // Any mode other than 1 or 2 returns empty text before touching the database.
    if (mode != 1 && mode != 2) return {};
    // A number, not a text maximum: in text order "100000" sorts below "99999"
    // and the same proposal would come back for ever.
    const qint64 largest = connection.largestNumberAfter(table, column, mode == 2 ? prefix : QString());
    // Pads to at least five digits and never truncates: largest 41 gives "00042", and largest
    // 99999 gives "100000".
    const QString digits = QStringLiteral("%1").arg(largest + 1, 5, 10, QLatin1Char('0'));
    return mode == 2 ? prefix + digits : digits;
}

QString NextFileNumber(const QString& table, const QString& column, int mode, const QString& prefix) {
    try {
        return proposeFileNumber(table, column, mode, prefix);
    } catch (const std::exception& e) {
        showError(e);
        return {};
    }
}

bool ValidateText(const QString& text, int mode) {
    if (text.trimmed().isEmpty()) return true;
    if (mode == 1) {
        // Only ASCII letters count, so "123" and "é1" both fail.
        for (QChar c : text)
            if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')))
                return true;
        return false;
    }
    if (mode == 2) {
        const qsizetype dot = text.indexOf(QLatin1Char('.'));
        const qsizetype at = text.indexOf(QLatin1Char('@'));
        // indexOf gives -1 when the character is missing, so <= 0 rejects a missing dot or @ as
        // well as one in first place.
        if (dot <= 0 || at <= 0) return false;
        if (at == dot + 1 || dot == at + 1) return false;
        if (text.indexOf(QLatin1Char('@'), at + 1) >= 0) return false;
        if (text.endsWith(QLatin1Char('.')) || text.endsWith(QLatin1Char('@'))) return false;
        return true;
    }
    return false;
}

bool CopyFileBytes(const QString& source, const QString& destination) {
    try {
        // A missing source counts as success and leaves the destination untouched.
        if (!QFile::exists(source)) return true;
        Files::copyFile(source, destination);
        return true;
    } catch (const std::exception& e) {
        showError(e);
        return false;
    }
}

bool DeleteFileIfExists(const QString& path) {
    try {
        QFileInfo info(path);
        // A dangling symlink reports exists() false but is still removed.
        if (!info.exists() && !info.isSymLink()) return true;
        // The owner's write bit stands for the read-only mark (root passes access checks).
        if (!info.permission(QFileDevice::WriteOwner))
            throw std::runtime_error(QStringLiteral("Permission denied: \"%1\" is read-only.").arg(path).toStdString());
        QFile file(path);
        if (!file.remove())
            throw std::runtime_error(
                QStringLiteral("Cannot delete \"%1\": %2").arg(path, file.errorString()).toStdString());
        return true;
    } catch (const std::exception& e) {
        showError(e);
        return false;
    }
}

QString containsPattern(const QString& text) {
    QString escaped = text;
    // The backslash is escaped first; done last, it would double the backslashes just added: "5%_"
    // becomes "%5\%\_%".
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('%'), QStringLiteral("\\%"))
        .replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

QString ProperCaseName(const QString& name) {
    if (name.isEmpty()) return {};
    QString out;
    out.reserve(name.size());
    // The first character is upper-cased whatever it is, even a blank.
    out += name.at(0).toUpper();
    bool inBlanks = false;
    for (qsizetype i = 1; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (c == QLatin1Char(' ')) {
            // Only the first blank of a run is copied: "ann  marie" becomes "Ann Marie".
            if (!inBlanks) out += c;
            inBlanks = true;
        } else if (inBlanks) {
            out += c.toUpper();
            inBlanks = false;
        } else {
            out += c;
        }
    }
    return out;
}
