#pragma once
// The rule of a screen whose record needs a name and nothing else to be stored
// (the name lists, treatments, insurers): Save for a new record, Edit for the
// picked one, each once a name is typed. The screen binds its controls to it and
// applies state() after every change.

#include "ui/EditMode.h"

#include <QString>

struct NamedRecordForm {
    EditMode mode = EditMode::Add;
    qint64 id = 0;  // the picked record in Edit
    QString name;

    struct State {
        bool save = false, modify = false;
    };
    State state() const {
        const bool named = !name.trimmed().isEmpty();
        return {named && mode == EditMode::Add, named && mode == EditMode::Edit};
    }
};
