/*
 * A login dialog with user name and password boxes. loadWorkingDatabase fills an empty
 * DatabaseFolder with the local database folder, connects to it, and prefills the default
 * administrator login while that login is unchanged. logIn queries that connection. On success it
 * writes the user's rights into the session, shows the main window and closes the dialog. Cancel
 * and Escape end the whole program rather than just the dialog.
 */
#include "core/LoginWindow.h"

#include "core/AppFlow.h"
#include "core/Credentials.h"
#include "core/Login.h"
#include "core/Messages.h"
#include "core/Session.h"
#include "core/Startup.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

LoginWindow::LoginWindow(QWidget* parent)
    : QDialog(parent), user_(new QLineEdit(this)), password_(new QLineEdit(this)) {
    setObjectName(QStringLiteral("frmlogin"));
    setWindowTitle(QStringLiteral("Login"));
    // The dialog deletes itself once closed, so a pointer to it is not valid after a successful
    // login.
    setAttribute(Qt::WA_DeleteOnClose);
    user_->setObjectName(QStringLiteral("txtusr"));
    user_->setMaxLength(50);
    password_->setObjectName(QStringLiteral("txtpass"));
    password_->setEchoMode(QLineEdit::Password);
    password_->setMaxLength(50);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdsave"));
    // With auto-default off, focusing a button does not make it the Enter button; Enter logs in
    // from the password box through returnPressed.
    ok->setAutoDefault(false);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdcancel"));
    cancel->setAutoDefault(false);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("User Name"), user_);
    form->addRow(QStringLiteral("Password"), password_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // Fixed at the layout's size, but at least 360 by 150, so it cannot be resized.
    setFixedSize(sizeHint().expandedTo(QSize(360, 150)));

    connect(ok, &QPushButton::clicked, this, &LoginWindow::logIn);
    connect(password_, &QLineEdit::returnPressed, this, &LoginWindow::logIn);
    connect(cancel, &QPushButton::clicked, this, [] { AppFlow::endProgram(); });
}

bool LoginWindow::loadWorkingDatabase() {
    try {
        if (session().DatabaseFolder.isEmpty()) session().DatabaseFolder = Startup::localDatabaseFolder();
        Login::connectWorkingDatabase();
        const bool prefill = Login::defaultLoginUnchanged();
        user_->setText(prefill ? Credentials::defaultAdminLogin() : QString());
        password_->setText(prefill ? Credentials::defaultAdminPassword() : QString());
        return true;
    } catch (const std::exception& e) {
        showError(e);
        return false;
    }
}

void LoginWindow::logIn() {
    try {
        const auto user = Login::authenticate(user_->text(), password_->text());
        if (!user) {
            // The same message covers an unknown name and a wrong password, shown with an empty
            // title.
            showMessage(QStringLiteral("Invalid User name or Password;Try again"), MessageIcon::None, QString());
            return;
        }
        Login::applyToSession(*user);
        AppFlow::showMainWindow();
        // close() comes last, because the dialog is deleted after closing and nothing may use its
        // members afterwards.
        close();
    } catch (const std::exception& e) {
        showError(e);
    }
}

void LoginWindow::keyPressEvent(QKeyEvent* event) {
    // Escape ends the program instead of QDialog's reject.
    if (event->key() == Qt::Key_Escape) {
        AppFlow::endProgram();
        return;
    }
    QDialog::keyPressEvent(event);
}
