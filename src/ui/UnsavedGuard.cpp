/*
 * Detects unsaved edits on a screen by comparing a text fingerprint of its record controls with
 * one taken when the record was last marked clean. The constructor stores the screen, the part
 * widgets and the ignored ones, installs the guard as the screen's event filter and takes the
 * first clean fingerprint. snapshot() walks every descendant of each part and appends the state of
 * each recognised control, then any watched extra states; changed() compares that string with
 * clean_. mayDiscard() asks only when the two differ and re-marks clean on Yes, and the event
 * filter calls it to block a close. of() finds the guard by object name among the screen's direct
 * children, so the guard must stay parented to the screen.
 */
#include "ui/UnsavedGuard.h"

#include "core/Messages.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTreeWidget>

namespace {

// Appends one item and then all its descendants depth first: each column's text followed by a
// separator, then the first column's check state and a second separator. An edited cell, a changed
// tick, or an added or removed child therefore changes the string.
void treeState(const QTreeWidgetItem* item, int columns, QString& out) {
    for (int c = 0; c < columns; ++c) out += item->text(c) + QChar(0x1f);
    out += QString::number(int(item->checkState(0))) + QChar(0x1e);
    for (int i = 0; i < item->childCount(); ++i) treeState(item->child(i), columns, out);
}

}  // namespace

// The screen is the QObject parent, so the guard is deleted with the screen and of() can find it.
// Parts and ignored widgets are held as QPointer, so a widget that is destroyed later reads as
// null instead of dangling.
UnsavedGuard::UnsavedGuard(QWidget* screen, QList<QWidget*> parts, QList<QWidget*> ignored)
    : QObject(screen), screen_(screen) {
    // This name must match the one of() searches for.
    setObjectName(QStringLiteral("unsavedGuard"));
    for (QWidget* p : parts) parts_ << p;
    for (QWidget* i : ignored) ignored_ << i;
    screen->installEventFilter(this);
    // The clean state is whatever the controls hold at construction; a screen that fills them
    // afterwards must call markClean() again.
    markClean();
}

UnsavedGuard* UnsavedGuard::of(QWidget* screen) {
    return screen ? screen->findChild<UnsavedGuard*>(QStringLiteral("unsavedGuard"), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

// Walks from the control up through its parents and stops before the screen. Listing a panel in
// ignored therefore hides every control inside it.
bool UnsavedGuard::ignoredControl(const QWidget* control) const {
    for (const QWidget* w = control; w && w != screen_; w = w->parentWidget())
        for (const QPointer<QWidget>& i : ignored_)
            if (i == w) return true;
    return false;
}

QString UnsavedGuard::snapshot() const {
    QString out;
    for (const QPointer<QWidget>& part : parts_) {
        // A part that has already been destroyed adds nothing.
        if (!part) continue;
        QList<QWidget*> controls = part->findChildren<QWidget*>();
        // findChildren is recursive; prepending the part lets a part that is itself a control
        // count as well.
        controls.prepend(part);
        for (QWidget* w : controls) {
            if (ignoredControl(w)) continue;
            // The box inside a date or an editable drop-down speaks through its owner.
            if (qobject_cast<QAbstractSpinBox*>(w->parentWidget()) || qobject_cast<QComboBox*>(w->parentWidget()))
                continue;
            // Each recognised type appends its value and then reaches the separator after the
            // chain. A read-only box appends no text but still adds its separator, so the
            // positions of later controls stay aligned.
            if (auto* box = qobject_cast<QLineEdit*>(w)) {
                // Figures the screen computes are not typed work.
                if (!box->isReadOnly()) out += box->text();
            } else if (auto* note = qobject_cast<QPlainTextEdit*>(w)) {
                if (!note->isReadOnly()) out += note->toPlainText();
            } else if (auto* rich = qobject_cast<QTextEdit*>(w)) {
                if (!rich->isReadOnly()) out += rich->toPlainText();
            } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
                // A fixed list records its index rather than its text, so a switch between two
                // items with the same caption still counts as a change.
                out += combo->isEditable() ? combo->currentText() : QString::number(combo->currentIndex());
            } else if (auto* date = qobject_cast<QDateTimeEdit*>(w)) {
                out += date->text();
            } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
                // Plain push buttons hold no state and skip the separator.
                if (!button->isCheckable()) continue;
                out += button->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
            } else if (auto* list = qobject_cast<QListWidget*>(w)) {
                // Only check states count here, not item text; a change in the number of items
                // changes the string's length.
                for (int i = 0; i < list->count(); ++i) out += QString::number(int(list->item(i)->checkState()));
            } else if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
                for (int i = 0; i < tree->topLevelItemCount(); ++i)
                    treeState(tree->topLevelItem(i), tree->columnCount(), out);
            } else {
                // Labels, frames and other containers add nothing, not even a separator.
                continue;
            }
            out += QChar(0x1d);
        }
    }
    // Extra states come after all controls, in watch() order, each followed by the separator.
    for (const auto& state : extra_) out += state() + QChar(0x1d);
    return out;
}

void UnsavedGuard::markClean() {
    clean_ = snapshot();
}

bool UnsavedGuard::changed() const {
    // The fingerprint is rebuilt on every call, so the cost grows with the number of controls.
    return snapshot() != clean_;
}

bool UnsavedGuard::mayDiscard() {
    if (!changed()) return true;
    // Named, as it may be asked from another screen's menu or the exit.
    const QString where =
        screen_ && !screen_->windowTitle().isEmpty() ? screen_->windowTitle() : QStringLiteral("this screen");
    // With the title "Expenses" the question reads "The changes you typed in Expenses are not
    // saved. Discard them?".
    const QString question = QStringLiteral("The changes you typed in %1 are not saved. Discard them?").arg(where);
    // Any answer other than Yes leaves clean_ as it was, so the next check asks again.
    if (askQuestion(question, Buttons::YesNo, MessageIcon::Question) != Answer::Yes) return false;
    // Re-marking clean keeps a later close or row pick from asking again about work that was
    // already discarded.
    markClean();
    return true;
}

bool UnsavedGuard::eventFilter(QObject* watched, QEvent* event) {
    // Only the screen's own Close is handled. ignore() keeps the window open, and returning true
    // stops the event from reaching the screen.
    if (watched == screen_ && event->type() == QEvent::Close && !mayDiscard()) {
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
