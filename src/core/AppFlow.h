#pragma once
// Which top-level window comes next: splash, login window, main window.

namespace AppFlow {

// Opens the local database, shows the splash, then the login or main window.
// Returns false when start-up failed (the error was shown; the program ends).
bool start();
void showLoginWindow();
// Closes an open main window without a question and opens a new one.
void showMainWindow();

}  // namespace AppFlow
