#pragma once
// The one clock the program reads the date and time from. Tests set it to a
// fixed moment (and move it on) to check what depends on time: today's lists,
// the login lock-out, dated backups.

#include <QDateTime>
#include <optional>

namespace Clock {

QDateTime now();
QDate today();
// A fixed moment, or std::nullopt for the system clock again.
void set(std::optional<QDateTime> moment);
// Moves a set clock on by seconds (the system clock cannot be moved).
void advance(qint64 seconds);

}  // namespace Clock
