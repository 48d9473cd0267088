#pragma once
// The one way the program shows messages, asks questions and opens file dialogs.
//
// Screens call the free functions below; they never use QMessageBox or
// QFileDialog themselves. The dialogs live in ui/DialogMessages. Tests install a ScriptedMessages (tests/support) that
// records each message and answers from a queue.

#include <QString>
#include <QStringList>
#include <exception>

class QWidget;

enum class MessageIcon { None, Information, Warning, Critical, Question, Exclamation = Warning };

enum class Buttons { Ok, YesNo, YesNoCancel, OkCancel };

enum class Answer { Ok, Yes, No, Cancel };

class MessageService {
public:
    virtual ~MessageService() = default;
    virtual void show(const QString& text, const QString& title, MessageIcon icon) = 0;
    virtual Answer ask(const QString& text, const QString& title, Buttons buttons, MessageIcon icon) = 0;
    // File dialogs return the chosen path, or an empty text when cancelled.
    // filter uses Qt's form: "Access Database (*.mdb);;All files (*)".
    virtual QString openFile(const QString& caption, const QString& folder, const QString& filter) = 0;
    virtual QString saveFile(const QString& caption, const QString& suggestedPath, const QString& filter) = 0;
    virtual QString folder(const QString& caption, const QString& folder) = 0;
    // One line of text typed by the user (hidden while typed when secret); empty
    // text when cancelled.
    virtual QString text(const QString& caption, const QString& label, bool secret) = 0;
};

// The service in use: the one installed (the program installs its dialogs, tests
// a scripted service), else the console service.
MessageService& messages();
// Installs a service (nullptr restores the console service); the caller keeps ownership.
void installMessageService(MessageService* service);

// Message box with the session's AppTitle (empty during start-up).
void showMessage(const QString& text, MessageIcon icon = MessageIcon::Information);
void showMessage(const QString& text, MessageIcon icon, const QString& title);
// The description of a trapped error (DbError, CredentialError or any other) in an
// information box titled AppTitle: what every handler's error trap does. The same
// text goes to stderr as one line.
void showError(const std::exception& error);
QString errorDescription(const std::exception& error);
// Question with the session's AppTitle unless a title is given.
Answer askQuestion(const QString& text, Buttons buttons = Buttons::YesNo, MessageIcon icon = MessageIcon::Question,
                   const QString& title = QString());

// Without an installed service (a program without windows, or before the
// windows exist) messages go to stderr, questions are answered No or Cancel and
// file dialogs are cancelled.
class ConsoleMessageService : public MessageService {
public:
    void show(const QString& text, const QString& title, MessageIcon icon) override;
    Answer ask(const QString& text, const QString& title, Buttons buttons, MessageIcon icon) override;
    QString openFile(const QString& caption, const QString& folder, const QString& filter) override;
    QString saveFile(const QString& caption, const QString& suggestedPath, const QString& filter) override;
    QString folder(const QString& caption, const QString& folder) override;
    QString text(const QString& caption, const QString& label, bool secret) override;
};
