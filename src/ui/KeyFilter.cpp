#include "ui/KeyFilter.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

int FilterKey(int keyAscii, int mode) {
    if (keyAscii == 8) return keyAscii;
    const bool digit = keyAscii >= '0' && keyAscii <= '9';
    const bool letter = (keyAscii >= 'a' && keyAscii <= 'z') || (keyAscii >= 'A' && keyAscii <= 'Z');
    bool pass = true;
    switch (mode) {
        case 1: pass = digit; break;
        case 2: pass = letter; break;
        case 3: pass = digit || keyAscii == '.'; break;
        case 4: pass = digit || keyAscii == ',' || keyAscii == '-'; break;
        case 5: pass = letter || keyAscii == '.' || keyAscii == ' '; break;
        case 6: pass = letter || keyAscii == '.' || keyAscii == ',' || keyAscii == ' '; break;
        default: break;
    }
    return pass ? keyAscii : 0;
}

namespace {

// Swallows typed characters outside a FilterKey class. Editing keys and shortcuts
// (arrows, Delete, Ctrl+C) carry no printable text and pass.
class KeyClassFilter : public QObject {
public:
    KeyClassFilter(QObject* parent, int mode) : QObject(parent), mode_(mode) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
        const QString text = key->text();
        if (text.isEmpty() || !text.at(0).isPrint()) return false;
        for (QChar c : text) {
            const int code = c.unicode() < 128 ? c.unicode() : 0x7f00 | (c.unicode() & 0xff);
            if (FilterKey(code, mode_) == 0) {
                // The desktop's short sound: the box refused the key.
                QApplication::beep();
                return true;
            }
        }
        return false;
    }

private:
    int mode_;
};

class LeaveCheck : public QObject {
public:
    LeaveCheck(QObject* parent, std::function<void()> check) : QObject(parent), check_(std::move(check)) {}

protected:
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

void installKeyFilter(QLineEdit* box, int mode) {
    box->installEventFilter(new KeyClassFilter(box, mode));
}

void SelectAllText(QLineEdit* box) {
    box->setCursorPosition(0);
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
    auto* filter = new SelectOnFocus(root);
    for (QLineEdit* box : root->findChildren<QLineEdit*>())
        if (!qobject_cast<QAbstractSpinBox*>(box->parentWidget())) box->installEventFilter(filter);
}

void checkOnLeave(QWidget* box, std::function<void()> check) {
    box->installEventFilter(new LeaveCheck(box, std::move(check)));
}
