#pragma once
// Login names and passwords.
//
// Login names are stored in a two-digit encoding (not encryption: it only keeps
// them from being read at a glance and writes digits only). Passwords are never
// stored in a reversible form: they are Argon2id hashes from libsodium.

#include <QString>
#include <stdexcept>

class CredentialError : public std::runtime_error {
public:
    explicit CredentialError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    QString message() const { return message_; }

private:
    QString message_;
};

namespace Credentials {

// Characters whose code lies strictly between these bounds are shifted down into
// 10..35; the others from '$' to '`' keep their code. Together: letters, digits and
// $%&'()*+,-./:;<=>?@[\]^_` each take exactly two digits.
inline constexpr int kLowerBound = 96;
inline constexpr int kUpperBound = 123;
inline constexpr int kShift = 87;

// True when the character can be written in the encoding.
bool isEncodable(QChar c);
// Encodes a login name; throws CredentialError naming the first character that
// cannot be written.
QString Encode(const QString& text);
// Decodes an encoded login; throws CredentialError for text that no encoding gave.
QString Decode(const QString& encoded);

// Argon2id hash in libsodium's string form (interactive limits).
QString hashPassword(const QString& password);
// True when the password matches the stored hash; false for anything that is not one.
bool verifyPassword(const QString& storedHash, const QString& password);

// The delivered administrator login and its four-digit password (a build setting).
QString defaultAdminLogin();
QString defaultAdminPassword();

}  // namespace Credentials
