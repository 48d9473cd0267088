#pragma once
// A timing program's figures on both engines: a fresh clinic file, then a fresh
// clinic on a throwaway PostgreSQL server. Needs tests/support/PgCluster.cpp.

#include "BenchSupport.h"
#include "support/PgCluster.h"

#include <cstdio>
#include <optional>
#include <utility>

namespace bench {

// Generated rows are nobody's work: the audit trail is off while they go in (on
// the server one transaction's audit head updates would grow with every row).
template <class Fill>
void fillUnaudited(Fill fill) {
    db().setAuditOn(false);
    fill(db());
    db().setAuditOn(true);
}

// fill() then measure() on the file; then the same on the server, which is also
// analysed (a new server database has no statistics yet). No server figures,
// with the reason on stderr, when no server starts here.
template <class Fill, class Measure>
auto onBothEngines(Fill fill, Measure measure) {
    using Figures = decltype(measure());
    std::pair<Figures, std::optional<Figures>> figures;
    {
        QTemporaryDir dir;
        openFreshClinic(dir);
        fillUnaudited(fill);
        figures.first = measure();
        db().close();
    }
    // BENCH_NO_SERVER=1: the file only (to profile one engine).
    if (qEnvironmentVariableIsSet("BENCH_NO_SERVER")) return figures;
    PgCluster cluster;
    if (!cluster.problem().isEmpty()) {
        std::fprintf(stderr, "no server: %s\n", qPrintable(cluster.problem()));
        return figures;
    }
    db().openServer(cluster.freshClinic());
    fillUnaudited(fill);
    db().exec("analyze");
    figures.second = measure();
    db().close();
    return figures;
}

}  // namespace bench
