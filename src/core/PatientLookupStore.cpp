/*
 * Keeps an in-memory, name-ordered list of patients for type-ahead search. Alongside it is one
 * byte string of folded search segments, one per patient, with starts_ holding each segment's
 * offset; entries_, haystack_ and starts_ stay aligned index for index. find refreshes, scans that
 * string with memmem and maps each hit back to its patient by binary search over starts_. refresh
 * follows the data_changes counter and the patient_changes log: it re-reads only the changed
 * patients when it can, and otherwise reloads everything. prefetch can do a full load in the
 * background on its own connection.
 */
#include "core/PatientLookupStore.h"

#include "core/Db.h"
#include "core/Format.h"

#include <algorithm>
#include <cstring>

namespace {

// UTF-8 without control characters (they separate the fields and rows of the
// haystack), case folded (the order of the list) or, with accents, folded as
// searches compare (foldForSearch: what is searched). Plain ASCII, most names and
// every number, takes the short way.
std::string folded(const QString& text, bool accents = false) {
    // While the text is ASCII it is folded character by character. At the first non-ASCII
    // character the partial output is dropped and the whole text is folded again through Qt or
    // foldForSearch, keeping bytes from 0x20 up. "Ann\tLee" gives "annlee".
    std::string out;
    out.reserve(size_t(text.size()));
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x80) {
            out.clear();
            for (char b : (accents ? foldForSearch(text) : text.toCaseFolded()).toUtf8())
                if (static_cast<unsigned char>(b) >= 0x20) out += b;
            return out;
        }
        // ASCII capitals are lowered by adding 32: 'A' (65) becomes 'a' (97).
        if (u >= 0x20) out += char(u >= 'A' && u <= 'Z' ? u + 32 : u);
    }
    return out;
}

}  // namespace

bool PatientLookup::inScope(const Entry& e, PatientScope scope) const {
    switch (scope) {
        case PatientScope::All: return true;
        // numbered is set when the file number has any non-blank text.
        case PatientScope::WithFileNumber: return e.numbered;
        case PatientScope::ActiveWithFileNumber: return e.numbered && e.active;
    }
    return true;
}

namespace {

const QString kColumns = QStringLiteral(
    "select patientid,patient_firstname,patient_lastname,patient_mobileno,patient_regno,patient_status "
    "from patient_details");

std::string searched(const QString& text) {
    return folded(text, true);
}

// What one patient is found by: "first last", mobile, file number.
std::string segmentOf(const QString& first, const QString& last, const QString& mobile, const QString& fileNumber) {
    // A segment reads: first, a space, last, 0x1F, mobile, 0x1F, number, then a newline. Searched
    // text loses its control characters, so a match never spans a separator or crosses into the
    // next patient, while "ann lee" can match a first and last name together.
    std::string segment = searched(first);
    segment += ' ';
    segment += searched(last);
    segment += '\x1f';
    segment += searched(mobile);
    segment += '\x1f';
    segment += searched(fileNumber);
    segment += '\n';
    return segment;
}

bool before(const std::string& keyA, qint64 idA, const std::string& keyB, qint64 idB) {
    // Ties on the folded name fall back to the id, so sort and lower_bound agree on one total
    // order.
    if (const int k = keyA.compare(keyB)) return k < 0;
    return idA < idB;
}

qint64 changeCounter(DbConnection& c) {
    return c.scalar(QStringLiteral("select counter from data_changes where name='patients'")).toLongLong();
}

}  // namespace

PatientLookup::Entry PatientLookup::entryOf(const QSqlQuery& row) {
    const QString first = row.value(1).toString();
    const QString last = row.value(2).toString();
    const QString number = row.value(4).toString();
    // The key joins first and last name with 0x01, which sorts below every kept character, so "Ann
    // Lee" sorts before "Anna Bell".
    return Entry{row.value(0).toLongLong(),
                 first,
                 last,
                 row.value(3).toString(),
                 number,
                 row.value(5).toInt() == 1,
                 !number.trimmed().isEmpty(),
                 folded(first) + '\x01' + folded(last)};
}

PatientLookup::~PatientLookup() {
    // Waits for a running background load before the lookup goes away.
    if (pending_.valid()) pending_.wait();
}

void PatientLookup::prefetch() {
    DbConnection& c = db();
    // Nothing to do when a load is already pending, no database is open, or the cache already
    // matches the connection's generation.
    if (pending_.valid() || !c.isOpen() || c.generation() == generation_) return;
    // The task captures only the target and generation and opens its own connection. The
    // generation tags the result so refresh can reject one for a connection reopened since.
    pending_ = std::async(std::launch::async, [target = c.target(), generation = c.generation()] {
        DbConnection own;
        own.open(target);
        Loaded loaded = load(own);
        loaded.generation = generation;
        return loaded;
    });
}

void PatientLookup::refresh() {
    DbConnection& c = db();
    if (pending_.valid()) {
        try {
            // get() consumes the pending result. A result from a different connection generation
            // is dropped, and a failed load falls through to the reads below.
            Loaded loaded = pending_.get();
            if (loaded.generation == c.generation()) install(std::move(loaded));
        } catch (const std::exception&) {
            // Read again below, where a failure is shown as any other.
        }
    }
    const qint64 counter = changeCounter(c);
    // The cache is current when the connection is the same and the counter has not moved.
    if (c.generation() == generation_ && counter == counter_) return;
    if (c.generation() == generation_ && counter > counter_) {
        // The log must still hold every change after ours.
        const QVariant oldest = c.scalar(QStringLiteral("select min(counter) from patient_changes"));
        // The partial path needs the log to start no later than counter_+1. With counter_ 40, an
        // oldest entry of 41 works; an oldest of 43 means 41 and 42 are gone, so everything is
        // reloaded.
        if (!oldest.isNull() && oldest.toLongLong() <= counter_ + 1) {
            QList<qint64> ids;
            QSqlQuery changed =
                c.exec(QStringLiteral("select distinct patientid from patient_changes where counter>?"), {counter_});
            while (changed.next()) ids << changed.value(0).toLongLong();
            // reread refuses large change sets, in which case the full load below runs.
            if (reread(ids)) {
                counter_ = counter;
                return;
            }
        }
    }
    Loaded loaded = load(c);
    loaded.generation = c.generation();
    install(std::move(loaded));
}

PatientLookup::Loaded PatientLookup::load(DbConnection& c) {
    Loaded out;
    // The counter before the rows: a change made between the two is read again.
    out.counter = changeCounter(c);
    std::vector<Entry> loaded;
    QSqlQuery rows = c.exec(kColumns);
    while (rows.next()) loaded.push_back(entryOf(rows));
    // The sort moves indices, not whole entries, and the entries are then moved once in the new
    // order.
    std::vector<quint32> order(loaded.size());
    for (quint32 i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](quint32 a, quint32 b) { return before(loaded[a].key, loaded[a].id, loaded[b].key, loaded[b].id); });
    out.entries.reserve(loaded.size());
    out.starts.reserve(loaded.size());
    for (quint32 i : order) {
        // Each offset is taken before its segment is appended, so starts_ rises and starts_[i]
        // belongs to entries_[i].
        out.starts.push_back(out.haystack.size());
        out.haystack += segmentOf(loaded[i].firstName, loaded[i].lastName, loaded[i].mobile, loaded[i].fileNumber);
        out.entries.push_back(std::move(loaded[i]));
    }
    return out;
}

void PatientLookup::install(Loaded loaded) {
    generation_ = loaded.generation;
    counter_ = loaded.counter;
    entries_ = std::move(loaded.entries);
    haystack_ = std::move(loaded.haystack);
    starts_ = std::move(loaded.starts);
}

bool PatientLookup::reread(const QList<qint64>& ids) {
    // More than 200 ids returns false so refresh reloads everything; no ids returns true with
    // nothing to do.
    if (ids.size() > 200) return false;
    if (ids.isEmpty()) return true;
    // Each changed patient is removed first. Deleted ones are not found by the query and stay
    // gone, and the rest are reinserted in name order.
    for (qint64 id : ids)
        for (size_t i = 0; i < entries_.size(); ++i)
            if (entries_[i].id == id) {
                removeAt(i);
                break;
            }
    QVariantList values;
    for (qint64 id : ids) values << id;
    // One placeholder per id: three ids give "in (?,?,?)".
    QSqlQuery rows = db().exec(
        kColumns +
            QStringLiteral(" where patientid in (%1)").arg(QStringList(ids.size(), QStringLiteral("?")).join(',')),
        values);
    while (rows.next()) insertSorted(entryOf(rows));
    return true;
}

void PatientLookup::removeAt(size_t index) {
    const size_t start = starts_[index];
    // The segment runs to the next start, or to the end of the string for the last entry. Every
    // later start shifts down by its length.
    const size_t length = (index + 1 < starts_.size() ? starts_[index + 1] : haystack_.size()) - start;
    haystack_.erase(start, length);
    entries_.erase(entries_.begin() + qsizetype(index));
    starts_.erase(starts_.begin() + qsizetype(index));
    for (size_t i = index; i < starts_.size(); ++i) starts_[i] -= length;
}

void PatientLookup::insertSorted(Entry entry) {
    const auto at = std::lower_bound(entries_.begin(), entries_.end(), entry,
                                     [](const Entry& a, const Entry& b) { return before(a.key, a.id, b.key, b.id); });
    const size_t index = size_t(at - entries_.begin());
    const std::string segment = segmentOf(entry.firstName, entry.lastName, entry.mobile, entry.fileNumber);
    // The new segment goes where the entry now at index begins, or at the end. Every later start
    // moves up by the segment's size.
    const size_t start = index < starts_.size() ? starts_[index] : haystack_.size();
    haystack_.insert(start, segment);
    entries_.insert(at, std::move(entry));
    starts_.insert(starts_.begin() + qsizetype(index), start);
    for (size_t i = index + 1; i < starts_.size(); ++i) starts_[i] += segment.size();
}

QList<PatientMatch> PatientLookup::find(const QString& text, PatientScope scope, int limit) {
    refresh();
    QList<PatientMatch> found;
    const auto take = [&](const Entry& e) {
        if (inScope(e, scope))
            found.append(
                {e.id, e.firstName + QLatin1Char(' ') + e.lastName, e.firstName, e.lastName, e.mobile, e.fileNumber});
        // Returns false once limit matches are collected, which stops either loop. Entries outside
        // the scope add nothing but let the scan go on.
        return found.size() < limit;
    };
    const std::string needle = searched(text.trimmed());
    // A blank search lists entries from the top, in name order.
    if (needle.empty()) {
        for (const Entry& e : entries_)
            if (!take(e)) break;
        return found;
    }
    // One pass over the folded texts; entries are in name order, so the first
    // hits are the ones to show.
    const char* begin = haystack_.data();
    const size_t size = haystack_.size();
    size_t pos = 0;
    while (pos < size) {
        const void* hit = memmem(begin + pos, size - pos, needle.data(), needle.size());
        if (!hit) break;
        const size_t at = size_t(static_cast<const char*>(hit) - begin);
        // upper_bound finds the first segment starting after the hit; the one before it contains
        // the hit.
        const size_t index = size_t(std::upper_bound(starts_.begin(), starts_.end(), at) - starts_.begin()) - 1;
        if (!take(entries_[index])) break;
        // Scanning resumes at the next patient's segment, so a patient matching twice is taken
        // once.
        pos = index + 1 < starts_.size() ? starts_[index + 1] : size;
    }
    return found;
}

PatientLookup& patientLookup() {
    // One cache shared by the whole program, built on first use.
    static PatientLookup lookup;
    return lookup;
}

QueryRows patientPopupRows(const QString& text, PatientScope scope, const QStringList& headers) {
    QueryRows rows;
    rows.columns = headers;
    // At most 200 rows, with columns id, name, mobile and file number shown under the caller's
    // headers.
    for (const PatientMatch& m : patientLookup().find(text, scope, 200))
        rows.rows.append({m.id, m.name, m.mobile, m.fileNumber});
    return rows;
}
