// The Patient File at 120,000 patients, on a SQLite file and on a PostgreSQL
// server: the pop-up search that runs on every keystroke (goal: under 10 ms per
// call, the counter check included), the first read of the look-up, the list a
// reset shows, Search, and the file number proposal.

#include "BothEngines.h"
#include "core/Db.h"
#include "core/PatientLookupStore.h"
#include "core/Routines.h"
#include "core/Schema.h"
#include "patients/PatientStore.h"
#include "ui/Fill.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace {

constexpr int kPatients = 120000;

void fill(DbConnection& c) {
    static const char* first[] = {"Anna", "Zoë",   "Mohammed", "Fatima", "John",    "María", "Ali",   "Sara",
                                  "Omar", "Layla", "Peter",    "Hans",   "Ağa",     "Noor",  "Yusuf", "Elena",
                                  "Ivan", "Chen",  "Priya",    "Łukasz", "Siobhán", "Kofi",  "Aiko",  "Björn"};
    static const char* last[] = {"Smith",  "Haddad",   "O'Brien",  "Müller",         "Khan",   "Nguyen",       "García",
                                 "Rossi",  "Kowalski", "Andersen", "Al-Farsi",       "Yılmaz", "Papadopoulos", "Silva",
                                 "Dubois", "Okafor",   "Tanaka",   "Ó Súilleabháin", "Novák",  "Fernández"};
    static const char* endings[] = {"", "a", "son", "i", "er", "berg", "ová", "ez"};
    c.execute(
        "insert into employees(empid,emp_firstname,emp_lastname,emp_designation,emp_dept,emp_status,emp_title,"
        "emp_rights) values(2,'Ann','Lee',1,2,1,7,1)");
    QRandomGenerator random(7);
    Transaction tx(c);
    for (int id = 1; id <= kPatients; ++id) {
        const QString firstName =
            QString::fromUtf8(first[random.bounded(24)]) + QString::fromUtf8(endings[random.bounded(8)]);
        const QString lastName =
            QString::fromUtf8(last[random.bounded(20)]) + QString::fromUtf8(endings[random.bounded(8)]);
        c.execute(
            "insert into patient_details(patientid,patient_firstname,patient_lastname,patient_regno,patient_doctor,"
            "patient_insurance,patient_mobileno,patient_phoneno,patient_city,patient_sex,patient_status) "
            "values(?,?,?,?,2,1,?,?,?,?,1)",
            {id, firstName, lastName, QStringLiteral("%1").arg(id, 5, 10, QLatin1Char('0')),
             QStringLiteral("07%1").arg(random.bounded(100000000), 8, 10, QLatin1Char('0')), QString(),
             QStringLiteral("Harborlind"), 1 + random.bounded(2)});
    }
    tx.commit();
}

struct Figures {
    double load = 0, worstKey = 0, afterChange = 0, list = 0, listGrid = 0, search = 0, proposal = 0;
    QList<std::pair<QString, double>> keys;
};

Figures measure() {
    Figures f;
    PatientStore store;
    QElapsedTimer t;
    t.start();
    patientLookup().refresh();
    f.load = t.nsecsElapsed() / 1e6;
    // What a receptionist types, letter by letter, and what finds nothing.
    for (const QString& text : {QStringLiteral("a"), QStringLiteral("zo"), QStringLiteral("ZOË"),
                                QStringLiteral("smith"), QStringLiteral("anna smi"), QStringLiteral("o'bri"),
                                QStringLiteral("0771"), QStringLiteral("01234"), QStringLiteral("xqzw"), QString()}) {
        const double ms = bench::timed(100, [&] { store.popup(text); });
        f.keys.append({text.isEmpty() ? QStringLiteral("(empty)") : text, ms});
        f.worstKey = std::max(f.worstKey, ms);
    }
    // Another desk changes one patient: the next keystroke reads that one again.
    int round = 0;
    f.afterChange = bench::timed(20, [&] {
        db().execute("update patient_details set patient_firstname=? where patientid=?",
                     {QStringLiteral("Zoë%1").arg(++round), 1 + round * 997 % kPatients});
        store.popup(QStringLiteral("zoë"));
    });
    f.list = bench::timed(1, [&] { store.list({}); });
    Grid grid;
    const GridLayout layout{QStringLiteral("No|PatientId|File #|Patient Name|Doctor|Phone|Mobile|City|Insurance"),
                            QStringLiteral("500|0|1000|2500|2000|1000|1000|1500|1200")};
    f.listGrid = bench::timed(1, [&] {
        FillGrid(
            &grid, [&] { return store.list({}); }, layout);
    });
    f.search = bench::timed(3, [&] { store.list({0, QStringLiteral("ZOË"), 0, 0, 0}); });
    f.proposal = bench::timed(5, [&] { proposeFileNumber("patient_details", "patient_regno", 1, QString()); });
    return f;
}

}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const auto [local, server] = bench::onBothEngines(fill, measure);
    const Figures remote = server.value_or(Figures{});

    std::printf("%d patients                            %12s %12s\n", kPatients, "SQLite", "PostgreSQL");
    auto row = [&](const QString& what, double a, double b) {
        std::printf("%-42s %9.3f ms %9.3f ms\n", qPrintable(what), a, server ? b : 0.0);
    };
    for (int i = 0; i < local.keys.size(); ++i)
        row(QStringLiteral("pop-up search \"%1\"").arg(local.keys[i].first), local.keys[i].second,
            server ? remote.keys[i].second : 0.0);
    row(QStringLiteral("pop-up search, slowest (goal < 10 ms)"), local.worstKey, remote.worstKey);
    row(QStringLiteral("one patient changed, then a keystroke"), local.afterChange, remote.afterChange);
    row(QStringLiteral("look-up first read"), local.load, remote.load);
    row(QStringLiteral("patient list, every active patient"), local.list, remote.list);
    row(QStringLiteral("the same into the grid"), local.listGrid, remote.listGrid);
    row(QStringLiteral("Search \"ZOË\""), local.search, remote.search);
    row(QStringLiteral("file number proposal"), local.proposal, remote.proposal);
    const bool met = std::max(local.worstKey, local.afterChange) < 10 &&
                     (!server || std::max(remote.worstKey, remote.afterChange) < 10);
    std::printf("%s\n", met ? "goal met" : "GOAL MISSED");
    return met ? 0 : 1;
}
