#pragma once
// A small clinic with a little of everything the reports print, and a way to
// read a rendered report back as text.

#include "core/Requests.h"

#include <QString>

class DbConnection;

namespace ReportFixture {

// Two doctors (Dr. Ann Lee, Dr. Omar Haddad), a receptionist, three patients
// (Zoë Ağaoğlu, Sean O'Brien, Mia Müller), two insurers, treatments, invoices
// with lines and payments, appointments, visits, expenses and P&L lines.
void seed(DbConnection& db);

// Builds the report of request from the database file and returns the text of
// its PDF (pdftotext -layout); fails the test when that is not possible.
QString reportText(const ReportRequest& request, const QString& databasePath, const QString& clinic = "Harbour Clinic");

}  // namespace ReportFixture
