#pragma once
// The message service of the program's windows: modal boxes and file dialogs
// over the active window.

#include "core/Messages.h"

class DialogMessageService : public MessageService {
public:
    void show(const QString& text, const QString& title, MessageIcon icon) override;
    Answer ask(const QString& text, const QString& title, Buttons buttons, MessageIcon icon) override;
    QString openFile(const QString& caption, const QString& folder, const QString& filter) override;
    QString saveFile(const QString& caption, const QString& suggestedPath, const QString& filter) override;
    QString folder(const QString& caption, const QString& folder) override;
    QString text(const QString& caption, const QString& label, bool secret) override;
};
