#pragma once
// A timing program's figures on both engines: a fresh clinic file, then a fresh
// clinic on a throwaway PostgreSQL server. Needs tests/support/PgCluster.cpp.

#include "BenchSupport.h"
#include "support/PgCluster.h"

#include <cstdio>
#include <optional>
#include <utility>

namespace bench {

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
        fill(db());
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
    fill(db());
    db().exec("analyze");
    figures.second = measure();
    db().close();
    return figures;
}

}  // namespace bench
