#pragma once
// Opens screens by key.
//
// Modules register a factory per key (registerScreen); the main window's host
// opens them. A working screen opens at the top-left corner of the MDI area and
// closes the other working screens; a "beside" screen (photo viewer) opens next to
// them; a window screen (report viewer, booking dialog, reminders) is a separate
// top-level window. Keys that nobody registered open nothing.
//
// A screen opened by another receives what it works on as a typed argument (a
// struct its header declares: BookingSlot, InvoiceForAppointment, ReportRequest,
// PhotoPatient) through openWith(), and answers through its own signals, which
// the opener connects in wire() before the screen shows.

#include <QHash>
#include <QPointer>
#include <QString>
#include <any>
#include <functional>

class QMdiArea;
class QMdiSubWindow;
class QWidget;

enum class ScreenPlacement { Working, Beside, Window };

// A screen with this property set to true opens over the whole working area.
inline constexpr const char* kFillsArea = "fillsWorkingArea";

// Makes a screen from the argument it was opened with (empty when none).
using ScreenFactory = std::function<QWidget*(const std::any& argument)>;

struct ScreenInfo {
    ScreenFactory create;
    ScreenPlacement placement = ScreenPlacement::Working;
};

// Registers (or replaces) the factory for a key; an empty factory removes it.
// Called once by each module.
void registerScreen(const QString& key, std::function<QWidget*()> create,
                    ScreenPlacement placement = ScreenPlacement::Working);
// The same for a screen that takes an argument; it must say what it does without
// one (a menu may open it bare).
void registerScreen(const QString& key, ScreenFactory create, ScreenPlacement placement = ScreenPlacement::Working);
// The argument as T, or a default T when it holds something else or nothing.
template <class T>
T argumentAs(const std::any& argument) {
    const T* value = std::any_cast<T>(&argument);
    return value ? *value : T{};
}
void unregisterScreen(const QString& key);
bool isScreenRegistered(const QString& key);

class ScreenHost {
public:
    explicit ScreenHost(QMdiArea* area = nullptr) : area_(area) {}
    void setArea(QMdiArea* area) { area_ = area; }
    QMdiArea* area() const { return area_; }

    // Opens the screen for key (bringing an open one to the front); nullptr when the
    // key is not registered or the session lacks the screen's right (passGate has
    // said so). Window screens open modal when asked.
    QWidget* open(const QString& key, bool modal = false);
    // Opens the screen for key made afresh with argument (one already open is
    // closed first); wire, when given, connects the opener to the new screen's
    // signals before it shows (a modal one runs inside this call).
    QWidget* openWith(const QString& key, const std::any& argument, bool modal = false,
                      const std::function<void(QWidget*)>& wire = {});
    // The open screen for key, or nullptr.
    QWidget* find(const QString& key) const;
    // False when the screen stays open: its user kept typed work that was not saved.
    bool close(const QString& key);
    // Closes and opens again, so the screen reloads from the database.
    QWidget* reopen(const QString& key);
    bool closeAll();
    // Asks every open screen with unsaved typed work whether to discard it; false
    // as soon as one user answer keeps the work (nothing is closed here).
    bool mayCloseAll();

private:
    bool closeWorkingScreens(const QString& except);
    QWidget* make(const QString& key, const std::any& argument, bool modal, const std::function<void(QWidget*)>& wire);
    QMdiArea* area_;
    QHash<QString, QPointer<QWidget>> open_;
};

// The host of the current main window (tests install their own).
ScreenHost& screenHost();
void setScreenHost(ScreenHost* host);
