#include "core/PatientLookupStore.h"

#include "core/Db.h"

#include <algorithm>
#include <cstring>

namespace {

std::string foldedUtf8(const QString& text) {
    const QByteArray bytes = text.toCaseFolded().toUtf8();
    std::string out;
    out.reserve(size_t(bytes.size()));
    // Control characters separate the fields and rows of the haystack.
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x20) out += c;
    return out;
}

}  // namespace

bool PatientLookup::inScope(const Entry& e, PatientScope scope) const {
    switch (scope) {
        case PatientScope::All: return true;
        case PatientScope::WithFileNumber: return e.numbered;
        case PatientScope::ActiveWithFileNumber: return e.numbered && e.active;
    }
    return true;
}

void PatientLookup::refresh() {
    DbConnection& c = db();
    const qint64 counter =
        c.scalar(QStringLiteral("select counter from data_changes where name='patients'")).toLongLong();
    if (c.generation() == generation_ && counter == counter_) return;

    struct Loaded {
        Entry entry;
        QString first, last;
    };
    std::vector<Loaded> loaded;
    QSqlQuery rows =
        c.exec(QStringLiteral("select patientid,patient_firstname,patient_lastname,patient_mobileno,"
                              "patient_regno,patient_status from patient_details"));
    while (rows.next()) {
        const QString first = rows.value(1).toString();
        const QString last = rows.value(2).toString();
        const QString number = rows.value(4).toString();
        loaded.push_back({Entry{rows.value(0).toLongLong(), first + QLatin1Char(' ') + last, rows.value(3).toString(),
                                number, rows.value(5).toInt() == 1, !number.trimmed().isEmpty()},
                          first.toCaseFolded(), last.toCaseFolded()});
    }
    std::sort(loaded.begin(), loaded.end(), [](const Loaded& a, const Loaded& b) {
        if (const int f = a.first.compare(b.first)) return f < 0;
        if (const int l = a.last.compare(b.last)) return l < 0;
        return a.entry.id < b.entry.id;
    });

    entries_.clear();
    entries_.reserve(loaded.size());
    haystack_.clear();
    starts_.clear();
    starts_.reserve(loaded.size());
    for (Loaded& l : loaded) {
        starts_.push_back(haystack_.size());
        haystack_ += foldedUtf8(l.entry.name);
        haystack_ += '\x1f';
        haystack_ += foldedUtf8(l.entry.mobile);
        haystack_ += '\x1f';
        haystack_ += foldedUtf8(l.entry.fileNumber);
        haystack_ += '\n';
        entries_.push_back(std::move(l.entry));
    }
    generation_ = c.generation();
    counter_ = counter;
}

QList<PatientMatch> PatientLookup::find(const QString& text, PatientScope scope, int limit) {
    refresh();
    QList<PatientMatch> found;
    const auto take = [&](const Entry& e) {
        if (inScope(e, scope)) found.append({e.id, e.name, e.mobile, e.fileNumber});
        return found.size() < limit;
    };
    const std::string needle = foldedUtf8(text.trimmed());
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
        const size_t index = size_t(std::upper_bound(starts_.begin(), starts_.end(), at) - starts_.begin()) - 1;
        if (!take(entries_[index])) break;
        pos = index + 1 < starts_.size() ? starts_[index + 1] : size;
    }
    return found;
}

PatientLookup& patientLookup() {
    static PatientLookup lookup;
    return lookup;
}
