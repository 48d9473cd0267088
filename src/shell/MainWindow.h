#pragma once
// The program's frame (MDIForm1): an MDI area holding one working screen at a
// time, the menus and tool bar that open screens behind the user's rights, the
// load sequence that reads the clinic setup into the session, Refresh, Log Off
// and the exit sequence.

#include "core/Session.h"
#include "ui/ScreenHost.h"

#include <QMainWindow>
#include <optional>

class QMdiArea;
class QToolBar;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    ScreenHost& host() { return host_; }
    QMdiArea* mdiArea() const { return area_; }
    QString lastOpenedKey() const { return lastOpened_; }

    // Reads setup into the session, sets AppTitle and opens the first screens.
    void load();
    void logOff();
    // F5: closes the screen of the last-opened key and shows it again.
    void refresh();
    // F1: the help file beside the database folder, else the built-in help page.
    void showHelp();

    // The window currently open, if any.
    static MainWindow* instance();
    // Refusal shown for an entry the user has no right to.
    static QString refusalText();

signals:
    // Log Off (after the window closed) or the hidden Login entry.
    void logInRequested();
    // The user confirmed Exit and the window closed: the program ends.
    void exitConfirmed();

protected:
    void closeEvent(QCloseEvent* event) override;
    // Keeps a focused text box from taking the keys of the menus (Ctrl+E is
    // "end of line" to a text box): every menu shortcut works whatever has the focus.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildToolBar();
    // Opens a screen behind a right (none: every login may open it).
    // Every menu item and tool-bar button that opens a screen; the host gates it.
    void openScreen(const QString& key, const QString& refreshKey, bool modal = false);
    void openAbout();

    QMdiArea* area_;
    QToolBar* toolBar_ = nullptr;
    ScreenHost host_;
    QString lastOpened_ = QStringLiteral("apps");
};

// Reads the setup row into ClinicName, PatientNumbering, InvoiceNumbering and
// ShowRemindersAtStart (empty and 0 when the clinic is not set up). Returns
// whether a setup row exists. Throws DbError.
bool loadClinicSetup();

// Starts the first program of the list that this system has; false when none.
bool startFirstProgram(const QStringList& programs);
QStringList calculatorPrograms();
QStringList textEditorPrograms();
