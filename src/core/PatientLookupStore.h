#pragma once
// The patient look-up behind every as-you-type search (patient file, medical and
// photo records, bookings): a fragment of the full name, the mobile or the file
// number, in any letter case, answered from memory in well under a millisecond
// per keystroke at 120,000 patients.
//
// The patients are read once per database and read again only when a counter,
// raised by a trigger on every change of patient_details (from any workstation),
// says they changed.

#include "core/Db.h"

#include <QList>
#include <QSqlQuery>
#include <QString>
#include <future>
#include <string>
#include <vector>

struct PatientMatch {
    qint64 id = 0;
    QString name;  // first name, a blank, last name
    QString firstName, lastName;
    QString mobile;
    QString fileNumber;
};

enum class PatientScope {
    All,                   // every row, whatever its status
    WithFileNumber,        // registered patients (a booking alone makes none)
    ActiveWithFileNumber,  // the same, status 1
};

class PatientLookup {
public:
    PatientLookup() = default;
    PatientLookup(const PatientLookup&) = delete;
    PatientLookup& operator=(const PatientLookup&) = delete;
    // Waits for a first read still running.
    ~PatientLookup();

    // Patients of the scope whose "first last", mobile or file number holds text
    // (trimmed; "ZOË" finds "Zoë"; % and _ are plain characters), ordered by first
    // name then last name regardless of case; at most limit of them. Empty text:
    // the first patients of the scope. Throws DbError.
    QList<PatientMatch> find(const QString& text, PatientScope scope, int limit);
    // Brings the look-up up to date: nothing when no patient changed, the changed
    // patients alone when the change log still covers them, else everything.
    void refresh();
    // Starts the first read of every patient on a thread with a connection of its
    // own (a few hundred ms at 100,000 patients), so that the first screen that
    // searches finds it done, or waits only for the rest. refresh() takes it over
    // and reads what changed since; a read that failed is made again there.
    void prefetch();

private:
    struct Entry {
        qint64 id;
        QString firstName, lastName, mobile, fileNumber;
        bool active, numbered;
        std::string key;  // folded "first\x01last": the order
    };
    static Entry entryOf(const QSqlQuery& row);
    // Every patient of one database, in order, with its change counter read first.
    struct Loaded {
        quint64 generation = 0;
        qint64 counter = -1;
        std::vector<Entry> entries;
        std::string haystack;
        std::vector<size_t> starts;
    };
    static Loaded load(DbConnection& connection);
    void install(Loaded loaded);
    std::future<Loaded> pending_;
    bool inScope(const Entry& e, PatientScope scope) const;
    // Reads these patients again (a missing one is removed); false when too many.
    bool reread(const QList<qint64>& ids);
    void removeAt(size_t index);
    void insertSorted(Entry entry);
    quint64 generation_ = 0;
    qint64 counter_ = -1;
    std::vector<Entry> entries_;
    // Each entry's folded "first last\x1fmobile\x1ffile number\n", in entry order.
    std::string haystack_;
    std::vector<size_t> starts_;
};

// The one look-up of the process (it keys itself on the open database).
PatientLookup& patientLookup();

// A patient pop-up's rows from the look-up: id, name, mobile and file number, at
// most 200, under the headers the screen shows.
QueryRows patientPopupRows(const QString& text, PatientScope scope, const QStringList& headers);
