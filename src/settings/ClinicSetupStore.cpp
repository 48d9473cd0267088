#include "settings/ClinicSetupStore.h"

#include "core/Db.h"

std::optional<QStringList> buildSlots(int start, int end, int consultation) {
    int perHour = 0;
    switch (consultation) {
        case 10: perHour = 6; break;
        case 15: perHour = 4; break;
        case 20: perHour = 3; break;
        case 30: perHour = 2; break;
        case 60: perHour = 1; break;
        default: return std::nullopt;
    }
    const int after = (end - start) * perHour;
    if (after > 100) return std::nullopt;
    QStringList slotTexts;
    if (after < 0) return slotTexts;
    int hour = start;
    slotTexts << QStringLiteral("%1:00").arg(hour);
    int minutes = consultation;
    for (int i = 1; i <= after; ++i) {
        if (minutes == 60) {
            minutes = 0;
            ++hour;
        }
        slotTexts << QStringLiteral("%1:%2").arg(hour).arg(minutes, 2, 10, QLatin1Char('0'));
        minutes += consultation;
    }
    return slotTexts;
}

bool ClinicSetupStore::hasAppointments() {
    return db().exec(QStringLiteral("select appid from appointments limit 1")).next();
}

void ClinicSetupStore::save(const ClinicSetupRow& r, const QStringList& slotTexts) {
    const QVariantList values = {r.clinic,      r.email,         r.phone,       r.state,        r.fax, r.city,
                                 r.country,     r.address,       r.zip,         r.start,        r.end, r.consultation,
                                 r.patientMode, r.patientPrefix, r.invoiceMode, r.invoicePrefix};
    Transaction tx;
    // One setup row, whoever saved first (another workstation, an earlier click).
    const bool insert = !db().exec(QStringLiteral("select setup_clinic from setup limit 1")).next();
    if (insert) {
        db().execute(
            QStringLiteral(
                "insert into setup(setup_clinic,setup_email,setup_phone,setup_state,setup_fax,setup_city,"
                "setup_country,setup_address,setup_zip,setup_clinic_start,setup_clinic_end,setup_consultation,"
                "setup_patient_file_no,setup_patient_file_prefix,setup_invoice_file_no,setup_invoice_file_prefix)"
                " values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
            values);
    } else {
        db().execute(QStringLiteral(
                         "update setup set setup_clinic=?,setup_email=?,setup_phone=?,setup_state=?,setup_fax=?,"
                         "setup_city=?,setup_country=?,setup_address=?,setup_zip=?,setup_clinic_start=?,"
                         "setup_clinic_end=?,setup_consultation=?,setup_patient_file_no=?,setup_patient_file_prefix=?,"
                         "setup_invoice_file_no=?,setup_invoice_file_prefix=?"),
                     values);
    }
    db().execute(QStringLiteral("DELETE from TIMINGS"));
    for (int i = 0; i < slotTexts.size(); ++i)
        db().execute(QStringLiteral("INSERT into TIMINGS(timeId, time_value) VALUES(?,?)"), {i + 1, slotTexts[i]});
    tx.commit();
}
