#pragma once
// What the timing programs share: the best-of-three timer and a fresh clinic file.

#include "core/Db.h"
#include "core/Schema.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>

namespace bench {

// Best of three rounds, in milliseconds per call.
inline double timed(int calls, const std::function<void()>& work) {
    double best = 1e18;
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < calls; ++i) work();
        best = std::min(best, t.nsecsElapsed() / 1e6 / calls);
    }
    return best;
}

// A new clinic database in dir, opened as the program's connection; its path.
inline QString openFreshClinic(const QTemporaryDir& dir) {
    const QString file = QDir(dir.path()).filePath("clinic.mdb");
    Schema::createClinicDatabase(file);
    db().openClinic(file);
    return file;
}

}  // namespace bench
