/*
 * Every message, question and file dialog goes through one MessageService: the installed one if
 * set, else a console service that prints to stderr and declines questions. The free functions
 * supply the session's AppTitle as title, and turn caught exceptions into text using the
 * descriptions of database and credential errors.
 */
#include "core/Messages.h"

#include "core/Credentials.h"
#include "core/Db.h"
#include "core/Session.h"

#include <cstdio>

namespace {

MessageService* installed = nullptr;

}  // namespace

MessageService& messages() {
    static ConsoleMessageService console;
    // The console service lives for the whole run, and installing nullptr falls back to it.
    return installed ? *installed : console;
}

void installMessageService(MessageService* service) {
    installed = service;
}

void showMessage(const QString& text, MessageIcon icon) {
    showMessage(text, icon, session().AppTitle);
}

void showMessage(const QString& text, MessageIcon icon, const QString& title) {
    messages().show(text, title, icon);
}

QString errorDescription(const std::exception& error) {
    // Known error types give their own description before the generic what() text.
    if (const auto* dbError = dynamic_cast<const DbError*>(&error)) return dbError->description();
    if (const auto* credentialError = dynamic_cast<const CredentialError*>(&error)) return credentialError->message();
    return QString::fromUtf8(error.what());
}

void showError(const std::exception& error) {
    const QString text = errorDescription(error);
    // Also one line on stderr: a program started without a screen would otherwise
    // wait at a box nobody sees. (The console service prints every message itself.)
    if (installed) std::fprintf(stderr, "harborlind: %s\n", qPrintable(text.simplified()));
    showMessage(text, MessageIcon::Information);
}

Answer askQuestion(const QString& text, Buttons buttons, MessageIcon icon, const QString& title) {
    // An empty title always means AppTitle, so a question cannot be asked with no title.
    return messages().ask(text, title.isEmpty() ? session().AppTitle : title, buttons, icon);
}

void ConsoleMessageService::show(const QString& text, const QString& title, MessageIcon) {
    const QString line = title.isEmpty() ? text : title + QStringLiteral(": ") + text;
    std::fprintf(stderr, "%s\n", qPrintable(line.simplified()));
}

Answer ConsoleMessageService::ask(const QString& text, const QString& title, Buttons buttons, MessageIcon icon) {
    show(text, title, icon);
    switch (buttons) {
        case Buttons::YesNo:
        // Yes/No questions get No and OK/Cancel gets Cancel, so unattended runs take the declining
        // branch; a plain Ok gets Ok.
        case Buttons::YesNoCancel: return Answer::No;
        case Buttons::OkCancel: return Answer::Cancel;
        case Buttons::Ok: break;
    }
    return Answer::Ok;
}

QString ConsoleMessageService::openFile(const QString&, const QString&, const QString&) {
    return {};
}

QString ConsoleMessageService::saveFile(const QString&, const QString&, const QString&) {
    return {};
}

QString ConsoleMessageService::folder(const QString&, const QString&) {
    return {};
}

QString ConsoleMessageService::text(const QString&, const QString&, bool) {
    return {};
}
