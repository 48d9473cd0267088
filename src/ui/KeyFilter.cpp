/*
 * Restricts and checks what users type in forms. keyAllowed defines the character classes. A
 * validator built on them is installed on line edits, and a refused key or paste gives a beep and
 * a hint. Number boxes are checked when left by Tab or a click. Drop-downs are locked through a
 * dynamic property that an event filter reads on each event. Line edits select their text when
 * they receive the focus. Each helper installs a QObject parented to a widget, so it is deleted
 * with that widget.
 */
#include "ui/KeyFilter.h"

#include "core/Messages.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QToolTip>
#include <QValidator>
#include <cstring>

bool keyAllowed(QChar c, KeyClass keys) {
    const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
    // Letters with their accents, typed whole or as a letter and its combining mark.
    const bool letter = c.isLetter() || c.isMark();
    // Only ASCII characters are looked up, so a wider character cannot match a set entry through
    // its low byte after the char cast.
    const auto in = [c](const char* set) { return c.unicode() < 128 && std::strchr(set, char(c.unicode())); };
    switch (keys) {
        case KeyClass::Digits: return digit;
        case KeyClass::Decimal: return digit || c == QLatin1Char('.') || c == QLatin1Char(',');
        case KeyClass::Phone: return digit || in("+ -(),");
        // U+2019, the typographic apostrophe, is accepted alongside "'".
        case KeyClass::Name: return letter || in(" '-.&") || c == QChar(0x2019);
        case KeyClass::Company: return letter || digit || in(" '-.&") || c == QChar(0x2019);
        case KeyClass::Postcode: return letter || digit || in(" -");
    }
    // Any value outside the listed classes lets every character through.
    return true;
}

QString keyHint(KeyClass keys) {
    switch (keys) {
        case KeyClass::Digits: return QStringLiteral("Only digits are kept here.");
        case KeyClass::Decimal: return QStringLiteral("Only digits, \".\" and \",\" are kept here.");
        case KeyClass::Phone: return QStringLiteral("Only digits, +, blanks, -, ( ) and commas are kept here.");
        case KeyClass::Name: return QStringLiteral("Only letters, blanks, ' - . and & are kept here.");
        case KeyClass::Company: return QStringLiteral("Only letters, digits, blanks, ' - . and & are kept here.");
        case KeyClass::Postcode: return QStringLiteral("Only letters, digits, blanks and - are kept here.");
    }
    return QString();
}

namespace {

// Accepts a text only when every character belongs to the class; QLineEdit then
// refuses a key or a paste that would bring in anything else (inputRejected).
class KeyClassValidator : public QValidator {
public:
    KeyClassValidator(QObject* parent, KeyClass keys) : QValidator(parent), keys_(keys) {}
    // Any character outside the class makes the whole text Invalid, and the line edit then keeps
    // its previous text. An empty text is Acceptable; Intermediate is never returned.
    State validate(QString& input, int&) const override {
        for (QChar c : input)
            if (!keyAllowed(c, keys_)) return Invalid;
        return Acceptable;
    }

private:
    KeyClass keys_;
};

class LeaveCheck : public QObject {
public:
    LeaveCheck(QObject* parent, std::function<void()> check) : QObject(parent), check_(std::move(check)) {}

protected:
    // Only Tab, Backtab and mouse focus changes run the check; focus lost for other reasons, such
    // as a window change, does not. Returns false, so the widget still receives the event.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::FocusOut) {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason)
                check_();
        }
        return false;
    }

private:
    std::function<void()> check_;
};

}  // namespace

void installKeyFilter(QLineEdit* box, KeyClass keys) {
    // The validator is parented to the box and deleted with it.
    box->setValidator(new KeyClassValidator(box, keys));
    QObject::connect(box, &QLineEdit::inputRejected, box, [box, keys] {
        // The desktop's short sound, and the reason where the user looks.
        QApplication::beep();
        // The hint appears just below the box's lower-left corner.
        QToolTip::showText(box->mapToGlobal(QPoint(0, box->height())), keyHint(keys), box);
    });
}

// The boxes are checked in the order given, and the first refusal wins; its field is the box's
// objectName, so the screen can focus it.
std::optional<FormRefusal> numberBoxRefusal(std::initializer_list<NumberBox> boxes) {
    for (const NumberBox& b : boxes)
        if (const std::optional<QString> refused = numberRefusal(b.box->text(), b.kind, b.caption))
            return FormRefusal{*refused, b.box->objectName()};
    return std::nullopt;
}

void checkNumberOnLeave(const NumberBox& number) {
    auto* box = const_cast<QLineEdit*>(number.box);
    // Kind and caption are copied into the check so it does not depend on the NumberBox outliving
    // this call.
    checkOnLeave(box, [box, kind = number.kind, caption = number.caption] {
        if (const std::optional<QString> refused = numberRefusal(box->text(), kind, caption)) {
            showMessage(*refused);
            // Returns the focus so the number is corrected before the user moves on.
            box->setFocus();
        }
    });
}

namespace {

constexpr char kLockedProperty[] = "harborlindLocked";

class ComboLock : public QObject {
public:
    using QObject::QObject;

protected:
    // The property is read on every event, so unlocking needs no filter removal. Mouse presses and
    // the wheel are swallowed, so the list can neither open nor change.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!watched->property(kLockedProperty).toBool()) return false;
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel: return true;
            case QEvent::KeyPress: {
                const int key = static_cast<QKeyEvent*>(event)->key();
                // Moving on stays possible; choosing does not.
                return key != Qt::Key_Tab && key != Qt::Key_Backtab && key != Qt::Key_Escape;
            }
            default: return false;
        }
    }
};

}  // namespace

void setComboLocked(QComboBox* box, bool locked) {
    // The property is invalid only before the first call on a box, so the filter is installed
    // once, even when that first call unlocks.
    if (!box->property(kLockedProperty).isValid()) box->installEventFilter(new ComboLock(box));
    box->setProperty(kLockedProperty, locked);
}

void SelectAllText(QLineEdit* box) {
    box->setCursorPosition(0);
    // Selects from the start over the trimmed length of the text.
    box->setSelection(0, int(box->text().trimmed().size()));
}

namespace {

class SelectOnFocus : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) {
            // After the click that gave the focus has placed its caret.
            QPointer<QLineEdit> box = qobject_cast<QLineEdit*>(watched);
            QTimer::singleShot(0, this, [box] {
                if (box && box->hasFocus()) SelectAllText(box);
            });
        }
        return false;
    }
};

}  // namespace

void selectAllOnFocus(QWidget* root) {
    // One filter, parented to root, serves every line edit present at this call. Line edits inside
    // spin boxes are left out.
    auto* filter = new SelectOnFocus(root);
    for (QLineEdit* box : root->findChildren<QLineEdit*>())
        if (!qobject_cast<QAbstractSpinBox*>(box->parentWidget())) box->installEventFilter(filter);
}

void checkOnLeave(QWidget* box, std::function<void()> check) {
    // The filter is parented to the box, so it and its check are deleted with the box.
    box->installEventFilter(new LeaveCheck(box, std::move(check)));
}
