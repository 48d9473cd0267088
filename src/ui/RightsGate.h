#pragma once
// The one gate in front of every screen and every print. Whatever the route —
// a menu, a shortcut, the tool bar, a hand-over from another screen, a Print
// button — it asks passGate with the Right the route needs; a refusal shows the
// one message for that kind of route and the route goes no further.
//
// ScreenHost asks it for every screen it opens (screenRight below is the one
// table of which screen needs which right); printReport asks it for every print.

#include "core/Session.h"

#include <QString>
#include <optional>

enum class Refusal {
    OpenModule,    // "You are not authorised to open this module"
    PrintReports,  // "You are not authorised to print the reports"
    OpenReport,    // "Your not authorised to open the report" (the reminders' Print)
};

// True when the session holds right, or when no right is needed; otherwise shows
// the refusal and returns false.
bool passGate(std::optional<Right> right, Refusal refusal = Refusal::OpenModule);

// The right a screen needs, wherever it is opened from; std::nullopt for every login.
// Access Rights needs none while nobody can log in, so that the first user can be made.
std::optional<Right> screenRight(const QString& key);

QString refusalText(Refusal refusal);
