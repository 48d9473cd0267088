#include "core/Routines.h"

#include "core/Db.h"
#include "core/Messages.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

qint64 NextId(const QString& table, const QString& column) {
    try {
        return db().nextId(table, column);
    } catch (const std::exception& e) {
        showError(e);
        return 0;
    }
}

QString NextFileNumber(const QString& table, const QString& column, int mode, const QString& prefix) {
    try {
        if (mode != 1 && mode != 2) return {};
        // Text order: zero padding keeps it equal to number order up to five digits.
        const QVariant max = db().maxValue(table, column);
        const QString largest = max.isNull() ? QString() : max.toString();
        const QString remainder = (mode == 2 ? largest.mid(prefix.size()) : largest).trimmed();
        qint64 number = 0;
        if (!remainder.isEmpty()) {
            bool ok = false;
            number = remainder.toLongLong(&ok);
            if (!ok || number < 0)
                throw DbError(QStringLiteral("The last number \"%1\" does not end in a number, so the next one "
                                             "cannot be counted. Type the number by hand.")
                                  .arg(largest));
        }
        const QString digits = QStringLiteral("%1").arg(number + 1, 5, 10, QLatin1Char('0'));
        return mode == 2 ? prefix + digits : digits;
    } catch (const std::exception& e) {
        showError(e);
        return {};
    }
}

bool ValidateText(const QString& text, int mode) {
    if (text.trimmed().isEmpty()) return true;
    if (mode == 1) {
        for (QChar c : text)
            if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')))
                return true;
        return false;
    }
    if (mode == 2) {
        const qsizetype dot = text.indexOf(QLatin1Char('.'));
        const qsizetype at = text.indexOf(QLatin1Char('@'));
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
        QFile in(source);
        if (!in.exists()) return true;
        if (!in.open(QIODevice::ReadOnly))
            throw std::runtime_error(
                QStringLiteral("Cannot read \"%1\": %2").arg(source, in.errorString()).toStdString());
        const QByteArray bytes = in.readAll();
        if (in.error() != QFileDevice::NoError)
            throw std::runtime_error(
                QStringLiteral("Cannot read \"%1\": %2").arg(source, in.errorString()).toStdString());
        // Written beside the destination and renamed, so a failed copy leaves the old file.
        QSaveFile out(destination);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
            throw std::runtime_error(
                QStringLiteral("Cannot write \"%1\": %2").arg(destination, out.errorString()).toStdString());
        return true;
    } catch (const std::exception& e) {
        showError(e);
        return false;
    }
}

bool DeleteFileIfExists(const QString& path) {
    try {
        QFileInfo info(path);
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
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('%'), QStringLiteral("\\%"))
        .replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

QString ProperCaseName(const QString& name) {
    if (name.isEmpty()) return {};
    QString out;
    out.reserve(name.size());
    out += name.at(0).toUpper();
    bool inBlanks = false;
    for (qsizetype i = 1; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (c == QLatin1Char(' ')) {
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
