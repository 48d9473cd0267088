/*
 * Replaces the message service in tests. Every call appends a RecordedMessage to seen_ for later
 * checks. Answers come from three first-in-first-out queues that a test fills beforehand: answers,
 * paths and texts. An empty queue yields a default answer. Messages and questions also run the
 * whileOpen_ callback before returning.
 */
#include "support/ScriptedMessages.h"

void ScriptedMessages::show(const QString& text, const QString& title, MessageIcon icon) {
    seen_.append({RecordedMessage::Kind::Message, text, title, icon, Buttons::Ok});
    if (whileOpen_) whileOpen_(seen_.last());
}

Answer ScriptedMessages::ask(const QString& text, const QString& title, Buttons buttons, MessageIcon icon) {
    seen_.append({RecordedMessage::Kind::Question, text, title, icon, buttons});
    // The callback runs before any answer is taken, so it sees the program as it stands while the
    // question is open.
    if (whileOpen_) whileOpen_(seen_.last());
    if (!answers_.isEmpty()) return answers_.dequeue();
    ++unanswered_;
    // Default answers: YesNo and YesNoCancel give No, OkCancel gives Cancel, and Ok gives Ok.
    switch (buttons) {
        case Buttons::YesNo:
        case Buttons::YesNoCancel: return Answer::No;
        case Buttons::OkCancel: return Answer::Cancel;
        case Buttons::Ok: break;
    }
    return Answer::Ok;
}

// Open, save and folder dialogs share one path queue, so queued paths go to whichever of them
// comes next. They do not run the callback.
QString ScriptedMessages::openFile(const QString& caption, const QString&, const QString&) {
    seen_.append({RecordedMessage::Kind::OpenFile, caption, {}, MessageIcon::None, Buttons::Ok});
    return paths_.isEmpty() ? QString() : paths_.dequeue();
}

QString ScriptedMessages::saveFile(const QString& caption, const QString&, const QString&) {
    seen_.append({RecordedMessage::Kind::SaveFile, caption, {}, MessageIcon::None, Buttons::Ok});
    return paths_.isEmpty() ? QString() : paths_.dequeue();
}

QString ScriptedMessages::folder(const QString& caption, const QString&) {
    seen_.append({RecordedMessage::Kind::Folder, caption, {}, MessageIcon::None, Buttons::Ok});
    return paths_.isEmpty() ? QString() : paths_.dequeue();
}

QString ScriptedMessages::text(const QString& caption, const QString& label, bool) {
    // Unlike the file dialogs, this stores the label as text and the caption as title.
    seen_.append({RecordedMessage::Kind::Text, label, caption, MessageIcon::None, Buttons::Ok});
    return texts_.isEmpty() ? QString() : texts_.dequeue();
}

QStringList ScriptedMessages::texts() const {
    QStringList list;
    for (const auto& m : seen_)
        if (m.kind == RecordedMessage::Kind::Message) list << m.text;
    return list;
}

QString ScriptedMessages::lastText() const {
    const QStringList list = texts();
    return list.isEmpty() ? QString() : list.last();
}

// Also drops the callback and every queued answer, so a cleared object behaves like a new one.
void ScriptedMessages::clear() {
    seen_.clear();
    answers_.clear();
    paths_.clear();
    texts_.clear();
    unanswered_ = 0;
    whileOpen_ = nullptr;
}
