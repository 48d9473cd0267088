// The Patient File at 120,000 patients, on a SQLite file and on a PostgreSQL
// server: the pop-up search that runs on every keystroke (goal: under 10 ms per
// call, the counter check included), the first read of the look-up, the screen
// opening with its list (goal: 100 ms) and the list after a Save (goal: 30 ms),
// the whole list, Search, and the file number proposal.

#include "BothEngines.h"
#include "core/Db.h"
#include "core/Messages.h"
#include "core/PatientLookupStore.h"
#include "core/Routines.h"
#include "core/Schema.h"
#include "patients/PatientFileScreen.h"
#include "patients/PatientStore.h"
#include "ui/Fill.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <optional>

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
    QElapsedTimer t;
    t.start();
    // A transaction per 2,000 rows: within one, the server keeps every version of
    // the change counter's row, and each insert's trigger walks them all.
    std::optional<Transaction> tx;
    for (int id = 1; id <= kPatients; ++id) {
        if (!tx) tx.emplace(c);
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
        if (id % 2000 == 0 || id == kPatients) {
            tx->commit();
            tx.reset();
        }
    }
    std::fprintf(stderr, "%d patients written in %.1f s\n", kPatients, t.nsecsElapsed() / 1e9);
}

struct Figures {
    double load = 0, worstKey = 0, afterChange = 0, list = 0, listGrid = 0, search = 0, proposal = 0;
    double threadRead = 0, openRightAway = 0, firstKey = 0, open = 0, save = 0, afterSave = 0;
    QList<std::pair<QString, double>> keys;
};

// The screen as a desk opens it: its drop-downs, the first page of its list, and
// the look-up taken over (the timer the screen starts for it runs here).
double openPatientFile() {
    QElapsedTimer t;
    t.start();
    PatientFileScreen screen;
    screen.resize(1300, 700);
    screen.show();
    QCoreApplication::processEvents();
    return t.nsecsElapsed() / 1e6;
}

Figures measure() {
    Figures f;
    PatientStore store;
    // At login the look-up is read on a thread of its own; a desk that opens the
    // patient file at once waits for the rest of it.
    {
        db().open(db().target());
        QElapsedTimer t;
        t.start();
        patientLookup().prefetch();
        f.openRightAway = openPatientFile();
        t.restart();
        store.popup(QStringLiteral("zo"));
        f.firstKey = t.nsecsElapsed() / 1e6;
        db().open(db().target());
        t.restart();
        patientLookup().prefetch();
        patientLookup().refresh();
        f.threadRead = t.nsecsElapsed() / 1e6;
    }
    db().open(db().target());
    QElapsedTimer t;
    t.start();
    patientLookup().refresh();
    f.load = t.nsecsElapsed() / 1e6;
    f.open = bench::timed(1, openPatientFile);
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
    // Save a new patient, then the list as the screen shows it again.
    const auto page = [&](const QVariantList* last, int limit) { return store.list({}, last, limit); };
    f.save = f.afterSave = 1e18;
    for (int round = 0; round < 5; ++round) {
        Patient p;
        p.firstName = QStringLiteral("Zoë");
        p.lastName = QStringLiteral("Ağaoğlu%1").arg(round);
        p.sex = 1;
        p.doctor = 2;
        p.insurance = 1;
        p.mobile = QStringLiteral("0555");
        QElapsedTimer w;
        w.start();
        store.insert(p, QString(), Numbering{1, QString()});
        f.save = std::min(f.save, w.nsecsElapsed() / 1e6);
        w.restart();
        FillGridPaged(&grid, page, layout);
        f.afterSave = std::min(f.afterSave, w.nsecsElapsed() / 1e6);
    }
    f.proposal = bench::timed(5, [&] { proposeFileNumber("patient_details", "patient_regno", 1, QString()); });
    return f;
}

}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ConsoleMessageService messages;
    installMessageService(&messages);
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
    row(QStringLiteral("the same on its own thread, taken over"), local.threadRead, remote.threadRead);
    row(QStringLiteral("patient file opened right after login"), local.openRightAway, remote.openRightAway);
    row(QStringLiteral("its first key (waits for the rest of it)"), local.firstKey, remote.firstKey);
    row(QStringLiteral("patient file open, list shown (goal 100)"), local.open, remote.open);
    row(QStringLiteral("Save of a new patient"), local.save, remote.save);
    row(QStringLiteral("the list after a Save (goal 30 ms)"), local.afterSave, remote.afterSave);
    row(QStringLiteral("patient list, every active patient"), local.list, remote.list);
    row(QStringLiteral("the same into the grid"), local.listGrid, remote.listGrid);
    row(QStringLiteral("Search \"ZOË\""), local.search, remote.search);
    row(QStringLiteral("file number proposal"), local.proposal, remote.proposal);
    const auto within = [](const Figures& f) {
        return std::max(f.worstKey, f.afterChange) < 10 && f.open <= 100 && f.afterSave <= 30;
    };
    const bool met = within(local) && (!server || within(remote));
    std::printf("%s\n", met ? "goal met" : "GOAL MISSED");
    return met ? 0 : 1;
}
