/*
 * Works out which buttons the insurance price entry allows from the typed speciality, treatment
 * and ticked insurers. It also finds the first check that a write or delete fails, naming the
 * message and the control to focus.
 */
#include "settings/InsurancePricesForm.h"

InsurancePricesForm::State InsurancePricesForm::state() const {
    const bool complete = speciality > 0 && treatment > 0 && !insurers.isEmpty();
    State s;
    // Save belongs to Add mode and Edit to Edit mode, so only one write path is enabled once the
    // speciality, treatment and at least one insurer are set.
    s.save = complete && mode == EditMode::Add;
    s.modify = complete && mode == EditMode::Edit;
    // A delete needs the same keys as an edit, so it is enabled in exactly the same cases.
    s.remove = s.modify;
    s.keysEditable = mode == EditMode::Add;
    return s;
}

std::optional<FormRefusal> InsurancePricesForm::refusal(bool withPrice) const {
    if (speciality <= 0) return FormRefusal{QStringLiteral("Select the Speciality"), QStringLiteral("cmbSpeciality")};
    if (treatment <= 0) return FormRefusal{QStringLiteral("Select the Treatment"), QStringLiteral("cmbTname")};
    if (insurers.isEmpty())
        return FormRefusal{QStringLiteral("Select the Insurance Company"), QStringLiteral("lst_Insurance")};
    if (withPrice)
        if (const std::optional<QString> refused = numberRefusal(price, NumberKind::Amount, QStringLiteral("Price")))
            return FormRefusal{*refused, QStringLiteral("txtprice")};
    return std::nullopt;
}
