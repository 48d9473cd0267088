#pragma once
// The photo record's rules without its widgets: the record being edited (its
// patient, number and picture) and which controls that allows. PhotoRecordsScreen
// binds its controls to it and applies state() after every change.

#include "ui/EditMode.h"

#include <QString>

class PhotoRecordsForm {
public:
    EditMode mode = EditMode::Add;
    qint64 patient = 0;  // 0 until one is picked
    int number = 0;      // the loaded record's number in Edit
    QString source;      // a newly chosen picture, copied by the next Save or Edit
    bool hasPicture = false;

    struct State {
        bool save = false, modify = false, remove = false, view = false, upload = false, clear = false;
        // The patient is chosen for a new record only: a loaded one stays his.
        bool patientEditable = true;
    };
    State state() const;
};
