#pragma once
// Process-wide values shared by the screens. They live for the whole run and are
// overwritten by the next login.

#include <QString>

struct Numbering {
    int mode = 0;  // 1 automatic, 2 automatic with prefix, 3 manual, 0 clinic not set up
    QString prefix;
};

// Nine positions "1"/"0": 1 Masters, 2 Patients, 3 Appointments, 4 Invoices,
// 5 Discount, 6 Expenses, 7 Reports, 8 Reminder, 9 Delete Invoice.
enum class Right {
    Masters = 1,
    Patients,
    Appointments,
    Invoices,
    Discount,
    Expenses,
    Reports,
    Reminder,
    DeleteInvoice
};

// A right is granted exactly when its position holds "1"; a missing position refuses.
bool hasRight(const QString& rightsString, int position);

struct Session {
    QString DatabaseFolder;  // working database folder, no trailing separator; empty = not chosen
    // With a working database on a server: its address (no password), and the
    // password typed at this start, kept in memory only. Empty for a file.
    QString ServerAddress;
    QString ServerPassword;
    QString AppTitle;  // empty until the main window has loaded once
    QString ClinicName;
    Numbering PatientNumbering;
    Numbering InvoiceNumbering;
    int ShowRemindersAtStart = 0;
    QString CurrentRights;
    qint64 CurrentRightsId = 0;
    int CurrentDiscountLimit = 0;
    bool SwitchingUser = false;
    bool LoggingOff = false;
    bool AutoBackupMode = false;

    bool hasRight(Right right) const { return ::hasRight(CurrentRights, int(right)); }
    // Path of the working clinic.mdb inside DatabaseFolder.
    QString workingDatabasePath() const;
    bool onServer() const { return !ServerAddress.isEmpty(); }
    void reset() { *this = Session(); }
};

// The product name: title of every message box once the main window has loaded.
inline const QString kAppTitle = QStringLiteral("Harborlind Software");

Session& session();
