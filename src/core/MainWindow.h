#pragma once
// The program's frame (MDIForm1): an MDI area holding one working screen at a
// time, the load sequence that reads the clinic setup into the session, Log Off
// and the exit sequence.
//
// Temporary frame: the menus with their side bars and the tool bar are added with
// the navigation work; until then only "System Task" (Log Off, Exit) is here.

#include "core/ScreenHost.h"

#include <QMainWindow>

class QMdiArea;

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

    // The window currently open, if any.
    static MainWindow* instance();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QMdiArea* area_;
    ScreenHost host_;
    QString lastOpened_ = QStringLiteral("apps");
};

// Reads the setup row into ClinicName, PatientNumbering, InvoiceNumbering and
// ShowRemindersAtStart (empty and 0 when the clinic is not set up). Returns
// whether a setup row exists. Throws DbError.
bool loadClinicSetup();
