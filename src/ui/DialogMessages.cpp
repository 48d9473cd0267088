/*
 * Shows the program's messages, questions, file and folder pickers and text prompts with Qt's
 * standard dialogs, each parented to the active window. Messages and questions share one path: the
 * program's icon maps to Qt's, an empty title becomes kAppTitle, and fitTitle widens the box
 * before it runs modally.
 */
#include "ui/DialogMessages.h"

#include "core/Session.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace {

QMessageBox::Icon qtIcon(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Information: return QMessageBox::Information;
        case MessageIcon::Warning: return QMessageBox::Warning;
        case MessageIcon::Critical: return QMessageBox::Critical;
        case MessageIcon::Question: return QMessageBox::Question;
        // None gives no icon, and so does any value not listed.
        case MessageIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

// A box without a title shows the product's name, as every untitled box does.
QString shownTitle(const QString& title) {
    return title.isEmpty() ? kAppTitle : title;
}

// Wide enough that the window manager shows the whole title, not "Harbo... ware".
void fitTitle(QMessageBox& box) {
    QFont font = box.font();
    font.setBold(true);
    // Bold title advance times 5/4, plus 160: a 200-pixel title gives 200 * 5 / 4 + 160 = 410
    // pixels.
    const int width = QFontMetrics(font).horizontalAdvance(box.windowTitle()) * 5 / 4 + 160;
    // The spacer sits in a new bottom row spanning every column, so it sets a minimum width and
    // adds no height; a layout that is not a grid leaves the box as it is.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                      grid->columnCount());
}

}  // namespace

void DialogMessageService::show(const QString& text, const QString& title, MessageIcon icon) {
    QMessageBox box(qtIcon(icon), shownTitle(title), text, QMessageBox::Ok, QApplication::activeWindow());
    fitTitle(box);
    box.exec();
}

Answer DialogMessageService::ask(const QString& text, const QString& title, Buttons buttons, MessageIcon icon) {
    QMessageBox::StandardButtons qtButtons;
    // Each Buttons value maps to its own set of Qt buttons; the answer below maps back only Ok,
    // Yes and No.
    switch (buttons) {
        case Buttons::Ok: qtButtons = QMessageBox::Ok; break;
        case Buttons::YesNo: qtButtons = QMessageBox::Yes | QMessageBox::No; break;
        case Buttons::YesNoCancel: qtButtons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
        case Buttons::OkCancel: qtButtons = QMessageBox::Ok | QMessageBox::Cancel; break;
    }
    QMessageBox box(qtIcon(icon), shownTitle(title), text, qtButtons, QApplication::activeWindow());
    fitTitle(box);
    // Any result other than Ok, Yes or No, Cancel included, comes back as Answer::Cancel.
    switch (box.exec()) {
        case QMessageBox::Ok: return Answer::Ok;
        case QMessageBox::Yes: return Answer::Yes;
        case QMessageBox::No: return Answer::No;
        default: return Answer::Cancel;
    }
}

QString DialogMessageService::openFile(const QString& caption, const QString& folder, const QString& filter) {
    // An empty string means the user cancelled; the same holds for the save, folder and text
    // prompts below.
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), caption, folder, filter);
}

QString DialogMessageService::saveFile(const QString& caption, const QString& suggestedPath, const QString& filter) {
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), caption, suggestedPath, filter);
}

QString DialogMessageService::folder(const QString& caption, const QString& folder) {
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), caption, folder);
}

QString DialogMessageService::text(const QString& caption, const QString& label, bool secret) {
    // With secret set, the typed characters are masked.
    return QInputDialog::getText(QApplication::activeWindow(), caption, label,
                                 secret ? QLineEdit::Password : QLineEdit::Normal);
}
