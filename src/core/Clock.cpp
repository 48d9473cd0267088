/*
 * Keeps an optional fixed moment behind a mutex. now and today return that moment when one is set
 * and the system time otherwise, and advance moves only a set moment.
 */
#include "core/Clock.h"

#include <QMutex>

namespace {

QMutex guard;
std::optional<QDateTime> fixed;

}  // namespace

namespace Clock {

QDateTime now() {
    const QMutexLocker lock(&guard);
    return fixed ? *fixed : QDateTime::currentDateTime();
}

QDate today() {
    return now().date();
}

void set(std::optional<QDateTime> moment) {
    const QMutexLocker lock(&guard);
    fixed = std::move(moment);
}

void advance(qint64 seconds) {
    const QMutexLocker lock(&guard);
    if (fixed) fixed = fixed->addSecs(seconds);
}

}  // namespace Clock
