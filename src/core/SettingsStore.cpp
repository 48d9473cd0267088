/*
 * Reads and writes the settings rows that record where the working database lives and whether the
 * delivered login is still in use, and reads the clinic's setup row. Every method runs its
 * statements on the connection given to the constructor. The setters that change two rows do it in
 * one transaction, so a reader never sees the mode of one choice with the path of another. Row
 * values are read as text and compared as numbers through settingNumber.
 */
#include "core/SettingsStore.h"

#include "core/Locations.h"

namespace {

// Both statements take the settings row id as their last parameter; kSetSetting takes the new
// value first.
const QString kSetting = QStringLiteral("select setting_value from settings where settingid=?");
const QString kSetSetting = QStringLiteral("update settings set setting_value=? where settingid=?");

// Setting values are compared as numbers: the text "1" counts as 1.
int settingNumber(const QVariant& value) {
    bool ok = false;
    const double number = value.toString().trimmed().toDouble(&ok);
    // Text that does not parse yields -1, which no caller's case or range accepts; a fraction is
    // truncated, so "2.7" reads as mode 2.
    return ok ? int(number) : -1;
}

}  // namespace

QString SettingsStore::databaseFolder() {
    QSqlQuery mode = db_.exec(kSetting, {2});
    // No row 2 means no location has been chosen, so the folder is empty.
    if (!mode.next()) return {};
    switch (settingNumber(mode.value(0))) {
        case 1:
        // Mode 3 keeps the data on a server, but backups still go to the local folder, so it gives
        // mode 1's answer.
        case 3: return Locations::localDatabaseFolder();
        case 2: {
            QSqlQuery folder = db_.exec(kSetting, {3});
            if (!folder.next() || folder.value(0).isNull()) return {};
            return folder.value(0).toString();
        }
        default: return {};
    }
}

QString SettingsStore::serverAddress() {
    QSqlQuery mode = db_.exec(kSetting, {2});
    // Only mode 3 returns row 3, so a folder path stored there under mode 2 is never handed out as
    // a server address.
    if (!mode.next() || settingNumber(mode.value(0)) != 3) return {};
    return db_.scalar(kSetting, {3}).toString();
}

void SettingsStore::setServerDatabase(const QString& connectionText) {
    Transaction tx(db_);
    // The mode is written as text, which settingNumber reads back as a number.
    db_.execute(kSetSetting, {QStringLiteral("3"), 2});
    db_.execute(kSetSetting, {connectionText, 3});
    tx.commit();
}

void SettingsStore::setLocalLocation() {
    // Row 3 is left as it was; databaseFolder ignores it in mode 1.
    db_.execute(kSetSetting, {QStringLiteral("1"), 2});
}

void SettingsStore::setServerLocation(const QString& folder) {
    Transaction tx(db_);
    db_.execute(kSetSetting, {QStringLiteral("2"), 2});
    db_.execute(kSetSetting, {folder, 3});
    tx.commit();
}

bool SettingsStore::defaultLoginUnchanged() {
    QSqlQuery row = db_.exec(kSetting, {1});
    // A missing row, or text that is not a number, counts as unchanged; only a value equal to 1,
    // such as "1" or " 1.0 ", counts as changed.
    if (!row.next()) return true;
    bool ok = false;
    const double value = row.value(0).toString().trimmed().toDouble(&ok);
    return !ok || value != 1;
}

BackupKeeping SettingsStore::backupKeeping() {
    BackupKeeping keeping;
    const int days = settingNumber(db_.scalar(kSetting, {4}));
    const int months = settingNumber(db_.scalar(kSetting, {5}));
    // Each row is checked on its own. Rows "7" and "abc" give 7 days and 12 months. A months value
    // of 0 replaces the 12, and a days value of 0 keeps the 14.
    if (days >= 1) keeping.days = days;
    if (months >= 0) keeping.months = months;
    return keeping;
}

std::optional<ClinicSetupRow> SettingsStore::clinicSetup() {
    QSqlQuery q = db_.exec(QStringLiteral(
        "select setup_clinic,setup_email,setup_phone,setup_state,setup_fax,setup_city,setup_country,setup_address,"
        "setup_zip,setup_clinic_start,setup_clinic_end,setup_consultation,setup_patient_file_no,"
        "setup_patient_file_prefix,setup_invoice_file_no,setup_invoice_file_prefix,setup_show_reminder from setup"));
    // Only the first row is read; an empty table means the clinic is not set up.
    if (!q.next()) return std::nullopt;
    ClinicSetupRow r;
    r.clinic = q.value(0).toString();
    r.email = q.value(1).toString();
    r.phone = q.value(2).toString();
    r.state = q.value(3).toString();
    r.fax = q.value(4).toString();
    r.city = q.value(5).toString();
    r.country = q.value(6).toString();
    r.address = q.value(7).toString();
    r.zip = q.value(8).toString();
    // Numeric columns go through toInt, so a Null reads as 0.
    r.start = q.value(9).toInt();
    r.end = q.value(10).toInt();
    r.consultation = q.value(11).toInt();
    r.patientMode = q.value(12).toInt();
    r.patientPrefix = q.value(13).toString();
    r.invoiceMode = q.value(14).toInt();
    r.invoicePrefix = q.value(15).toString();
    r.showReminder = q.value(16).toInt();
    return r;
}
