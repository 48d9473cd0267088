#pragma once
// A message service for tests: records every message and question, answers
// questions and file dialogs from queues.

#include "core/Messages.h"

#include <QList>
#include <QQueue>
#include <functional>

struct RecordedMessage {
    enum class Kind { Message, Question, OpenFile, SaveFile, Folder, Text };
    Kind kind = Kind::Message;
    QString text;  // message or question text, dialog caption
    QString title;
    MessageIcon icon = MessageIcon::None;
    Buttons buttons = Buttons::Ok;
};

class ScriptedMessages : public MessageService {
public:
    void show(const QString& text, const QString& title, MessageIcon icon) override;
    // The next queued answer; with none queued, No (or Cancel/Ok where No is not offered)
    // and the question is counted as unanswered.
    Answer ask(const QString& text, const QString& title, Buttons buttons, MessageIcon icon) override;
    // The next queued path; with none queued, empty text (a cancelled dialog).
    QString openFile(const QString& caption, const QString& folder, const QString& filter) override;
    QString saveFile(const QString& caption, const QString& suggestedPath, const QString& filter) override;
    QString folder(const QString& caption, const QString& folder) override;
    // The next queued text; with none queued, empty text (cancelled).
    QString text(const QString& caption, const QString& label, bool secret) override;
    void queueText(const QString& text) { texts_.enqueue(text); }

    void queueAnswer(Answer answer) { answers_.enqueue(answer); }
    void queuePath(const QString& path) { paths_.enqueue(path); }
    // Runs while each later message or question is open, before it is answered:
    // what another workstation could do while this one waits for a click.
    void whileOpen(std::function<void(const RecordedMessage&)> callback) { whileOpen_ = std::move(callback); }

    const QList<RecordedMessage>& seen() const { return seen_; }
    // Texts of the plain messages (not questions), in order.
    QStringList texts() const;
    QString lastText() const;
    RecordedMessage last() const { return seen_.isEmpty() ? RecordedMessage{} : seen_.last(); }
    int unanswered() const { return unanswered_; }
    void clear();

private:
    QList<RecordedMessage> seen_;
    QQueue<Answer> answers_;
    QQueue<QString> paths_;
    QQueue<QString> texts_;
    int unanswered_ = 0;
    std::function<void(const RecordedMessage&)> whileOpen_;
};
