/*
 * Turns login names into digit strings and back, and hashes and checks passwords with libsodium's
 * Argon2id string functions. encodedValue gives each allowed character a two-digit number, Encode
 * joins these numbers and Decode reads the pairs back. The password functions start libsodium once
 * before they use it.
 */
#include "core/Credentials.h"

#include "core/DefaultAdmin.h"

#include <sodium.h>

namespace Credentials {

namespace {

// Lowercase letters are shifted: 'a' (97) gives 97 − 87 = 10 and 'z' (122) gives 35. Codes 36 to
// 96 keep their value, and anything else gives −1.
int encodedValue(QChar c) {
    const ushort code = c.unicode();
    if (code > kLowerBound && code < kUpperBound) return code - kShift;
    if (code >= 36 && code <= kLowerBound) return code;
    return -1;
}

void ensureSodium() {
    // sodium_init runs only once, and a failure is remembered, so every later call throws too.
    static const bool ready = sodium_init() >= 0;
    if (!ready) throw CredentialError(QStringLiteral("The password library could not be started."));
}

}  // namespace

bool isEncodable(QChar c) {
    return encodedValue(c) >= 0;
}

QString Encode(const QString& text) {
    QString out;
    out.reserve(text.size() * 2);
    for (QChar c : text) {
        const int value = encodedValue(c);
        if (value < 0) {
            const QString shown = c.isSpace() ? QStringLiteral("a blank") : QStringLiteral("\"%1\"").arg(c);
            throw CredentialError(QStringLiteral("A login name cannot contain %1. Use letters, digits and "
                                                 "the signs $ % & ' ( ) * + , - . / : ; < = > ? @ [ \\ ] ^ _ `")
                                      .arg(shown));
        }
        // Every value lies in 10..96, so each character adds exactly two digits.
        out += QString::number(value);
    }
    return out;
}

QString Decode(const QString& encoded) {
    if (encoded.size() % 2 != 0)
        throw CredentialError(QStringLiteral("The stored login \"%1\" is damaged.").arg(encoded));
    QString out;
    for (qsizetype i = 0; i < encoded.size(); i += 2) {
        bool ok = false;
        const int value = encoded.mid(i, 2).toInt(&ok);
        // Example: "1036" reads 10, which is below 36, so it becomes 10 + 87, the code of 'a';
        // then 36 stays '$'.
        if (!ok || value < 10 || value > kLowerBound)
            throw CredentialError(QStringLiteral("The stored login \"%1\" is damaged.").arg(encoded));
        // Values below '$' can only come from the shifted range.
        out += QChar(value < 36 ? value + kShift : value);
    }
    return out;
}

QString hashPassword(const QString& password) {
    ensureSodium();
    const QByteArray utf8 = password.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, utf8.constData(), quint64(utf8.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw CredentialError(QStringLiteral("Not enough memory to protect the password."));
    return QString::fromLatin1(hash);
}

bool verifyPassword(const QString& storedHash, const QString& password) {
    ensureSodium();
    const QByteArray hash = storedHash.toLatin1();
    // An empty stored text, or one that would not fit libsodium's fixed buffer together with its
    // terminating NUL, is refused before any hashing.
    if (hash.isEmpty() || hash.size() >= crypto_pwhash_STRBYTES) return false;
    const QByteArray utf8 = password.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), utf8.constData(), quint64(utf8.size())) == 0;
}

QString defaultAdminLogin() {
    return QStringLiteral("admin");
}

QString defaultAdminPassword() {
    return QStringLiteral(HARBORLIND_DEFAULT_ADMIN_PASSWORD);
}

}  // namespace Credentials
