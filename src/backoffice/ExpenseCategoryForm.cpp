/*
 * Decides the expense category form's buttons and refusals from its fields alone.
 */
#include "backoffice/ExpenseCategoryForm.h"

ExpenseCategoryForm::State ExpenseCategoryForm::state() const {
    const bool named = !name.trimmed().isEmpty();
    // A name that is blank once trimmed disables both buttons; otherwise the mode picks Save (Add)
    // or Edit.
    return {named && mode == EditMode::Add, named && mode == EditMode::Edit};
}

std::optional<FormRefusal> ExpenseCategoryForm::refusal() const {
    // The parent is checked before the name, so when both are missing the refusal points at
    // cmd_down.
    if (!parentShown)
        return FormRefusal{QStringLiteral("Please select the Expense Category"), QStringLiteral("cmd_down")};
    if (name.trimmed().isEmpty())
        return FormRefusal{QStringLiteral("Please type the Expense Name"), QStringLiteral("txt_exp_name")};
    return std::nullopt;
}

std::optional<FormRefusal> ExpenseCategoryForm::parentRefusal(qint64 category) const {
    // Applies only in Edit and only to an id above 0; after a reset the form is in Add with id 0,
    // so any parent passes.
    if (mode == EditMode::Edit && category == id && category > 0)
        return FormRefusal{QStringLiteral("The Expenses Category should be same as the Expense Name"),
                           QStringLiteral("trv_dropdown")};
    return std::nullopt;
}
