#pragma once
// The statements on the settings rows (database location, default login) and the
// clinic's setup row, read by start-up, login, the main window and Clinic Data.

#include "core/Db.h"

#include <QString>
#include <optional>

struct ClinicSetupRow {
    QString clinic, email, phone, state, fax, city, country, address, zip;
    int start = 0, end = 0, consultation = 0;
    int patientMode = 1, invoiceMode = 1;
    QString patientPrefix, invoicePrefix;
    int showReminder = 0;
};

// How many dated backups the backup folder keeps (settings rows 4 and 5).
struct BackupKeeping {
    int days = 14;    // the newest daily files
    int months = 12;  // and the newest file of each of the months before this one
};

class SettingsStore {
public:
    explicit SettingsStore(DbConnection& connection = db()) : db_(connection) {}

    // The working database folder from settings rows 2 and 3: mode 1 the local
    // Database folder, mode 2 the path of row 3, mode 3 (a database server) the
    // local Database folder (where backups go), anything else (0, no row, Null,
    // other numbers) empty.
    QString databaseFolder();
    // Mode 3: the server's connection text of row 3 (never a password); else empty.
    QString serverAddress();
    // Records the choice of the location dialog (row 2, and row 3 for a server).
    void setLocalLocation();
    void setServerLocation(const QString& folder);
    void setServerDatabase(const QString& connectionText);

    // True while settings row 1 is missing or not 1: the login boxes are prefilled
    // with the delivered administrator login.
    bool defaultLoginUnchanged();

    // Rows 4 and 5 when they hold whole numbers of at least 1 (days) and 0
    // (months); the defaults otherwise.
    BackupKeeping backupKeeping();

    // The clinic's setup row; nothing when the clinic is not set up.
    std::optional<ClinicSetupRow> clinicSetup();

private:
    DbConnection& db_;
};
