#pragma once
// The clinic setup's rule without its widgets: the one setup row is added once
// (Save) and from then on only changed (Edit).

struct ClinicSetupForm {
    bool stored = false;  // the clinic's setup row exists

    struct State {
        bool save = false, modify = false;
    };
    State state() const { return {!stored, stored}; }
};
