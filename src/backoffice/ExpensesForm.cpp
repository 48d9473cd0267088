/*
 * Derives the expense entry's figures and checks from the typed expense and its shares. total uses
 * the store's rounding, so the entry's total matches the search list's.
 */
#include "backoffice/ExpensesForm.h"

#include <cmath>

Money ExpensesForm::total() const {
    return ExpenseStore::total(typed.units, typed.unitPrice);
}

Money ExpensesForm::allocated() const {
    Money sum;
    for (const ExpenseShare& s : shares) sum += s.amount;
    return sum;
}

QString ExpensesForm::accountOf() const {
    QString name;
    for (const ExpenseShare& s : shares) {
        // Example: shares of 0, 40 for A and 60 for B skip the 0, keep A, then return Splitted at
        // B; A alone with 40 returns A. Negative amounts count as shares here.
        if (s.amount == Money()) continue;
        if (!name.isEmpty()) return QStringLiteral("Splitted");
        name = s.name;
    }
    return name;
}

ExpensesForm::State ExpensesForm::state() const {
    // Stored only whole: a category, an amount, a description, how and whether it
    // was paid, and every cent of it on somebody's account.
    const bool ready = typed.category > 0 && total() > Money() && !typed.description.trimmed().isEmpty() &&
                       typed.mode > 0 && typed.status > 0 && balance() == Money();
    State s;
    s.save = ready && mode == EditMode::Add;
    s.modify = ready && mode == EditMode::Edit;
    s.remove = ready && mode == EditMode::Edit;
    return s;
}

std::optional<FormRefusal> ExpensesForm::refusal() const {
    const double product = typed.units * typed.unitPrice;
    // The first test is also true for NaN and infinity, so such products are refused. Because of
    // ||, the rounded total is computed only for a finite product below twice the largest amount.
    if (!(std::abs(product) < 2 * kLargestAmount.toDouble()) ||
        ExpenseStore::total(typed.units, typed.unitPrice) > kLargestAmount)
        return FormRefusal{
            QStringLiteral("Units times Unit Price comes to more than %1.").arg(kLargestAmount.toString()),
            QStringLiteral("txt_UnitPrice")};
    return std::nullopt;
}
