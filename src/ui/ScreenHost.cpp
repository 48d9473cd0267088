#include "ui/ScreenHost.h"

#include "ui/UnsavedGuard.h"

#include "ui/RightsGate.h"

#include <QAction>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

// The frame over the whole working area (never smaller than its screen needs).
void fillArea(QMdiSubWindow* frame, QMdiArea* area) {
    if (!area || frame->isMinimized() || frame->isMaximized()) return;
    frame->setGeometry(QRect(QPoint(0, 0), area->contentsRect().size().expandedTo(frame->minimumSizeHint())));
}

// Keeps a filling frame over the area as the area changes size; lives with the frame.
class AreaFiller : public QObject {
public:
    AreaFiller(QMdiSubWindow* frame, QMdiArea* area) : QObject(frame), frame_(frame), area_(area) {
        area->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == area_ && event->type() == QEvent::Resize) fillArea(frame_, area_);
        return false;
    }

private:
    QMdiSubWindow* frame_;
    QPointer<QMdiArea> area_;
};

QHash<QString, ScreenInfo>& registry() {
    static QHash<QString, ScreenInfo> screens;
    return screens;
}

ScreenHost* current = nullptr;

}  // namespace

void registerScreen(const QString& key, ScreenFactory create, ScreenPlacement placement) {
    if (!create) {
        registry().remove(key);
        return;
    }
    registry().insert(key, ScreenInfo{std::move(create), placement});
}

void registerScreen(const QString& key, std::function<QWidget*()> create, ScreenPlacement placement) {
    if (!create) {
        registry().remove(key);
        return;
    }
    registerScreen(key, ScreenFactory([create = std::move(create)](const std::any&) { return create(); }), placement);
}

void unregisterScreen(const QString& key) {
    registry().remove(key);
}

bool isScreenRegistered(const QString& key) {
    return registry().contains(key);
}

QWidget* ScreenHost::find(const QString& key) const {
    const auto it = open_.constFind(key);
    return it == open_.constEnd() ? nullptr : it->data();
}

bool ScreenHost::closeWorkingScreens(const QString& except) {
    const QStringList keys = open_.keys();
    for (const QString& key : keys) {
        if (key == except) continue;
        const auto info = registry().constFind(key);
        if (info != registry().constEnd() && info->placement == ScreenPlacement::Window) continue;
        if (!close(key)) return false;
    }
    return true;
}

QWidget* ScreenHost::openWith(const QString& key, const std::any& argument, bool modal,
                              const std::function<void(QWidget*)>& wire) {
    if (!isScreenRegistered(key) || !passGate(screenRight(key))) return nullptr;
    if (!close(key)) return nullptr;  // its user keeps unsaved work
    return make(key, argument, modal, wire);
}

QWidget* ScreenHost::open(const QString& key, bool modal) {
    if (!isScreenRegistered(key) || !passGate(screenRight(key))) return nullptr;
    if (QWidget* existing = find(key)) {
        QWidget* frame = existing->parentWidget() && qobject_cast<QMdiSubWindow*>(existing->parentWidget())
                             ? existing->parentWidget()
                             : existing;
        frame->show();
        frame->raise();
        frame->activateWindow();
        return existing;
    }
    return make(key, {}, modal, {});
}

QWidget* ScreenHost::make(const QString& key, const std::any& argument, bool modal,
                          const std::function<void(QWidget*)>& wire) {
    const auto info = registry().constFind(key);
    // A screen whose user keeps unsaved work stays, and the new one does not open.
    if (info->placement == ScreenPlacement::Working && !closeWorkingScreens(key)) return nullptr;

    QWidget* screen = info->create(argument);
    if (!screen) return nullptr;
    screen->setAttribute(Qt::WA_DeleteOnClose);
    open_.insert(key, screen);
    if (wire) wire(screen);

    if (info->placement == ScreenPlacement::Window || !area_) {
        if (modal) {
            screen->setWindowModality(Qt::ApplicationModal);
            if (auto* dialog = qobject_cast<QDialog*>(screen)) {
                dialog->exec();
                return find(key);
            }
        }
        screen->show();
        return screen;
    }
    QMdiSubWindow* frame = area_->addSubWindow(screen);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    // The frame's own menu answers no keys: Ctrl+W and the like belong to the main menus.
    for (QAction* action : frame->systemMenu()->actions()) action->setShortcut(QKeySequence());
    // A screen laid out at one size keeps it: nothing to gain from maximising it.
    if (screen->layout()) screen->layout()->activate();
    if (screen->minimumSize() == screen->maximumSize()) {
        frame->setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
        for (QAction* action : frame->systemMenu()->actions())
            if (action->text().contains(QStringLiteral("Maximize"), Qt::CaseInsensitive) ||
                action->text().contains(QStringLiteral("Size"), Qt::CaseInsensitive))
                action->setVisible(false);
    }
    // Room for every control the screen lays out.
    frame->resize(frame->sizeHint().expandedTo(screen->minimumSizeHint()));
    frame->setWindowIcon(screen->windowIcon());
    frame->show();
    if (info->placement == ScreenPlacement::Working) frame->move(0, 0);
    // A screen that shows more the more room it has (the planner) takes the whole
    // area, once the frame has settled at its own size.
    if (screen->property(kFillsArea).toBool()) {
        QTimer::singleShot(0, frame, [frame, area = area_] { fillArea(frame, area); });
        // And again whenever the main window changes size.
        new AreaFiller(frame, area_);
    }
    area_->setActiveSubWindow(frame);
    return screen;
}

bool ScreenHost::close(const QString& key) {
    QPointer<QWidget> screen = open_.take(key);
    if (!screen) return true;
    // Deleted later, so that a screen may close itself from its own handler.
    auto* frame = qobject_cast<QMdiSubWindow*>(screen->parentWidget());
    const bool closed = frame ? frame->close() : screen->close();
    if (!closed && screen) {
        open_.insert(key, screen);
        return false;
    }
    return true;
}

QWidget* ScreenHost::reopen(const QString& key) {
    close(key);
    return open(key);
}

bool ScreenHost::closeAll() {
    bool all = true;
    const QStringList keys = open_.keys();
    for (const QString& key : keys) all = close(key) && all;
    return all;
}

bool ScreenHost::mayCloseAll() {
    for (const QPointer<QWidget>& screen : std::as_const(open_))
        if (UnsavedGuard* guard = UnsavedGuard::of(screen); guard && !guard->mayDiscard()) return false;
    return true;
}

ScreenHost& screenHost() {
    static ScreenHost fallback;
    return current ? *current : fallback;
}

void setScreenHost(ScreenHost* host) {
    current = host;
}
