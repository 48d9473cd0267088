// The invoice screen's statements over three years of a busy clinic (150,000
// invoices, 195,000 lines, 180,000 payments) on a SQLite file and on a server:
// the day's list, a month's list with a filter, loading one invoice, the number
// proposal, Save and a balance payment. Goal: the lists, loading and a payment
// under 50 ms; the number proposal and Save under 10 ms (the numbers are found
// through their index, not read one by one).

#include "BothEngines.h"
#include "core/Session.h"
#include "frontdesk/InvoiceStore.h"

#include <QApplication>
#include <QRandomGenerator>
#include <cstdio>

namespace {

constexpr int kInvoices = 150000, kPatients = 30000, kDoctors = 8;
const QDate kFirstDay(2024, 1, 1);
constexpr int kDays = 1095;
// Day 1,085 of days 0..1,094, so the day and month lists fall inside the generated range.
const QDate kBusyDay = kFirstDay.addDays(kDays - 10);

void fill(DbConnection& c) {
    Transaction tx(c);
    // Doctors are employees 101..108, each with six treatments numbered d*10+t and priced 20+15t;
    // doctor 3 owns 30..35.
    for (int d = 1; d <= kDoctors; ++d) {
        c.execute(
            "insert into employees(empid,emp_firstname,emp_lastname,emp_designation,emp_dept,emp_status) "
            "values(?,?,?,1,?,1)",
            {100 + d, QStringLiteral("Doctor%1").arg(d), QStringLiteral("Zoë%1").arg(d), 1 + d % 3});
        for (int t = 0; t < 6; ++t)
            c.execute("insert into treatments(treatid,treat_name,treat_price,treat_parentid) values(?,?,?,?)",
                      {d * 10 + t, QStringLiteral("Treatment %1-%2").arg(d).arg(t), 20 + 15 * t, 1 + d % 3});
    }
    for (int p = 1; p <= kPatients; ++p)
        c.execute(
            "insert into patient_details(patientid,patient_firstname,patient_lastname,patient_regno,"
            "patient_mobileno,patient_insurance,patient_doctor,patient_status) values(?,?,?,?,?,1,101,1)",
            {p, QStringLiteral("Anna%1").arg(p), QStringLiteral("Berg%1").arg(p),
             QStringLiteral("%1").arg(p, 5, 10, QLatin1Char('0')), QStringLiteral("07%1").arg(p)});
    QRandomGenerator random(7);
    qint64 line = 0, payment = 0;
    for (int id = 1; id <= kInvoices; ++id) {
        const int doctor = 101 + random.bounded(kDoctors);
        // (id-1)*1095 stays within int, at most 164,248,905. Ids 1..137 fall on the first day and
        // id 138 on the second, about 137 invoices a day.
        const QString day = kFirstDay.addDays((id - 1) * kDays / kInvoices).toString(Qt::ISODate);
        c.execute(
            "insert into invoices(inv_id,inv_number,inv_patientid,inv_doctorid,inv_insid,inv_date,inv_modeid,"
            "inv_madeby,inv_discount,inv_paid,inv_notes,inv_status) values(?,?,?,?,1,?,1,1,?,0,'',2)",
            {id, QStringLiteral("%1").arg(id, 5, 10, QLatin1Char('0')), 1 + random.bounded(kPatients), doctor, day,
             random.bounded(3) * 5});
        // Ids ending in 0, 1 or 2 get two lines, which gives 195,000 lines. Each line uses its
        // doctor's treatment at the matching price, so a two-line invoice of doctor 103 bills
        // treatment 30 at 20 and treatment 31 at 35.
        const int lines = 1 + (id % 10 < 3);
        double fees = 0;
        for (int l = 0; l < lines; ++l) {
            const double price = 20 + 15 * l;
            fees += price;
            c.execute(
                "insert into inv_treatments(inv_transid,inv_id,inv_treatid,inv_qty,inv_price) "
                "values(?,?,?,1,?)",
                {++line, id, (doctor - 100) * 10 + l, price});
        }
        // The stored amount is the sum of the invoice's line prices.
        c.execute("insert into inv_amounts(inv_id,inv_amount) values(?,?)", {id, fees});
        // Every fifth invoice gets two payments of half the fees and is paid in full; the rest get
        // one and stay half open. That makes 180,000 payments.
        for (int p = 0; p < 1 + (id % 5 == 0); ++p)
            c.execute(
                "insert into inv_payments(inv_pay_id,inv_id,inv_pay_date,inv_pay_pat,inv_pay_ins,"
                "inv_pay_modeid,inv_pay_madebyid) values(?,?,?,?,0,1,1)",
                {++payment, id, day, fees / 2});
    }
    // All generated rows go in through this one transaction.
    tx.commit();
}

struct Figures {
    double day = 0, month = 0, load = 0, proposal = 0, save = 0, pay = 0;
};

Figures measure() {
    InvoiceStore store;
    Figures f;
    // The same numbering is used by both the proposal and the Save timings.
    const Numbering numbering{1, QString()};
    InvoiceFilter day;
    day.from = day.to = kBusyDay;
    f.day = bench::timed(5, [&] { store.list(day); });
    InvoiceFilter month;
    month.from = kBusyDay.addDays(-30);
    month.to = kBusyDay;
    month.doctor = 102;
    month.text = QStringLiteral("berg1");
    f.month = bench::timed(3, [&] { store.list(month); });
    // Loads the middle invoice, 75,000, with its lines and its payment history.
    f.load = bench::timed(20, [&] {
        store.get(kInvoices / 2);
        store.treatments(101, 1, false, kInvoices / 2);
        store.paymentHistory(kInvoices / 2);
    });
    // Timed before Save, so it sees only the generated invoices.
    f.proposal = bench::timed(5, [&] { store.proposeNumber(numbering); });
    // Each call stores a real new invoice, so 15 are added across the three rounds.
    f.save = bench::timed(5, [&] {
        Invoice inv;
        inv.patient = 1;
        inv.doctor = 101;
        inv.insurer = 1;
        inv.date = kBusyDay;
        inv.mode = 1;
        inv.madeBy = 1;
        inv.lines = {{1010, "Treatment", 1, Money::fromText("20"), true}};
        store.insert(inv, numbering, 0);
    });
    // Each call adds a one-cent payment to invoice 50,000, so 15 such payments accumulate.
    f.pay = bench::timed(5, [&] {
        store.addPayment({kInvoices / 3, kBusyDay, Money::fromText("0.01"), Money(), 1, 1, QString()});
    });
    return f;
}

}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const auto [local, server] = bench::onBothEngines(
        [](DbConnection& c) {
            // The fill runs analyze itself so the SQLite file gets statistics too, since
            // onBothEngines analyses only the server.
            fill(c);
            c.exec("analyze");
        },
        measure);
    // With no server, remote holds zero figures, which row also prints as 0.
    const Figures remote = server.value_or(Figures{});

    std::printf("%d invoices over %d days                 %12s %12s\n", kInvoices, kDays, "SQLite", "PostgreSQL");
    auto row = [&](const char* what, double a, double b) {
        std::printf("%-42s %9.2f ms %9.2f ms\n", what, a, server ? b : 0.0);
    };
    row("the day's list, ~140 invoices (< 50 ms)", local.day, remote.day);
    row("a month, one doctor, a name", local.month, remote.month);
    row("loading one invoice (row, lines, history)", local.load, remote.load);
    row("invoice number proposal (< 10 ms)", local.proposal, remote.proposal);
    row("Save of a new invoice (< 10 ms)", local.save, remote.save);
    row("a balance payment", local.pay, remote.pay);
    // The lists, loading and a payment must stay under 50 ms; the number proposal and Save must
    // stay under 10 ms.
    const auto met = [](const Figures& f) {
        return std::max({f.day, f.month, f.load, f.pay}) < 50 && std::max(f.proposal, f.save) < 10;
    };
    // Without a server only the file's figures decide; a missed goal exits with status 1.
    const bool ok = met(local) && (!server || met(remote));
    std::printf("%s\n", ok ? "goal met" : "GOAL MISSED");
    return ok ? 0 : 1;
}
