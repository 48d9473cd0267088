#pragma once
// The statements of Doctors & Staff: the people of the clinic and the doctors'
// columns in the day planner (places 1 to 8; anything else is hidden).

#include "core/Db.h"

#include <QString>
#include <optional>

struct StaffMember {
    qint64 id = 0;
    qint64 title = 0, designation = 0, speciality = 0;
    QString titleName;  // title 0 shares its code with a drop-down's "Select" entry
    QString firstName, lastName, degree;
    int place = 9;  // planner place 1..8, or kHiddenPlace
};

struct StaffFilter {
    QString name;  // anywhere in "first last", any letter case
    qint64 designation = 0;
    qint64 speciality = 0;
};

class StaffStore {
public:
    // One past the last planner place.
    static constexpr int kHiddenPlace = 9;

    QueryRows list(const StaffFilter& filter = {});
    CodeNames titles();
    CodeNames designations();
    // Without speciality 0, which the drop-downs show as their own first entry.
    CodeNames specialities();
    // The member with the id; a place outside 1..8 comes back as kHiddenPlace.
    std::optional<StaffMember> get(qint64 id);

    // The name of the member holding planner place p, or empty text.
    QString holderOf(int place);
    // Adds the member at m.place. With displaceHolder, whoever holds that place
    // first moves behind every place in use (out of the planner).
    void insert(const StaffMember& m, bool displaceHolder);
    // Updates the member. With swapWith, whoever holds m.place takes that place.
    void update(const StaffMember& m, std::optional<int> swapWith);
};
