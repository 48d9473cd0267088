#pragma once
// Opens screens by key.
//
// Modules register a factory per key (registerScreen); the main window's host
// opens them. A working screen opens at the top-left corner of the MDI area and
// closes the other working screens; a "beside" screen (photo viewer) opens next to
// them; a window screen (report viewer, booking dialog, reminders) is a separate
// top-level window. Keys that nobody registered open nothing.

#include <QHash>
#include <QPointer>
#include <QString>
#include <functional>

class QMdiArea;
class QMdiSubWindow;
class QWidget;

enum class ScreenPlacement { Working, Beside, Window };

struct ScreenInfo {
    std::function<QWidget*()> create;
    ScreenPlacement placement = ScreenPlacement::Working;
};

// Registers (or replaces) the factory for a key; an empty factory removes it.
// Called once by each module.
void registerScreen(const QString& key, std::function<QWidget*()> create,
                    ScreenPlacement placement = ScreenPlacement::Working);
bool isScreenRegistered(const QString& key);

class ScreenHost {
public:
    explicit ScreenHost(QMdiArea* area = nullptr) : area_(area) {}
    void setArea(QMdiArea* area) { area_ = area; }
    QMdiArea* area() const { return area_; }

    // Opens the screen for key (bringing an open one to the front); nullptr when the
    // key is not registered. Window screens open modal when asked.
    QWidget* open(const QString& key, bool modal = false);
    // The open screen for key, or nullptr.
    QWidget* find(const QString& key) const;
    void close(const QString& key);
    // Closes and opens again, so the screen reloads from the database.
    QWidget* reopen(const QString& key);
    void closeAll();

private:
    void closeWorkingScreens(const QString& except);
    QMdiArea* area_;
    QHash<QString, QPointer<QWidget>> open_;
};

// The host of the current main window (tests install their own).
ScreenHost& screenHost();
void setScreenHost(ScreenHost* host);
