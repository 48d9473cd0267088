#pragma once
// Which top-level window comes next: splash, login window, main window. The
// windows only say what happened (signals); this flow decides what follows.

class LoginWindow;
class MainWindow;

namespace AppFlow {

// Opens the local database, shows the splash, then the login or main window.
// Returns false when start-up failed (the error was shown; the program ends).
bool start();
void showLoginWindow();
// Closes an open main window without a question and opens a new one.
void showMainWindow();
// Connects a window's signals to the flow (the show functions do it for theirs).
void wire(LoginWindow* login);
void wire(MainWindow* window);

// Ends the program (Esc on the splash, Cancel on the login window, the end of the
// exit sequence). Leaves the event loop when main() runs one; tests read ended().
void endProgram();
bool ended();
// Forgets an earlier endProgram() (each test clinic starts afresh).
void clearEnded();
// Set by main() around its event loop.
void setEventLoopRunning(bool running);

}  // namespace AppFlow
