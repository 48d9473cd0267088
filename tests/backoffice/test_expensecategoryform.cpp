// The expense category entry's rules without its widgets.
#include "backoffice/ExpenseCategoryForm.h"

#include <QtTest>

class TestExpenseCategoryForm : public QObject {
    Q_OBJECT
private slots:
    void stateAndChecks_data();
    void stateAndChecks();
    void notUnderItself();
};

// enabled lists the buttons that are on, joined by a space; refusal is "message@field", or empty
// when there is none.
void TestExpenseCategoryForm::stateAndChecks_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("parentShown");
    QTest::addColumn<bool>("edit");
    QTest::addColumn<QString>("enabled");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("new at the root") << "Lab & Tests" << true << false << "save"
                                     << "";
    QTest::newRow("renaming") << "Rent" << true << true << "modify"
                              << "";
    // A name of spaces counts as blank: neither button is on, and the refusal points to the name
    // box.
    QTest::newRow("blank name") << "   " << true << false << ""
                                << "Please type the Expense Name@txt_exp_name";
    // With no parent shown, Save is still on; the refusal comes when Save is checked and points to
    // the dropdown button.
    QTest::newRow("no place chosen") << "Rent" << false << false << "save"
                                     << "Please select the Expense Category@cmd_down";
}

void TestExpenseCategoryForm::stateAndChecks() {
    QFETCH(QString, name);
    QFETCH(bool, parentShown);
    QFETCH(bool, edit);
    QFETCH(QString, enabled);
    QFETCH(QString, refusal);
    ExpenseCategoryForm f;
    f.mode = edit ? EditMode::Edit : EditMode::Add;
    // A row id is set only in edit mode, matching a loaded category.
    f.id = edit ? 5 : 0;
    f.name = name;
    f.parentShown = parentShown;
    const ExpenseCategoryForm::State s = f.state();
    QStringList on;
    if (s.save) on << "save";
    if (s.modify) on << "modify";
    QCOMPARE(on.join(' '), enabled);
    const std::optional<FormRefusal> refused = f.refusal();
    // Message and field are joined so that a single comparison covers both, and an absent refusal
    // compares as an empty string.
    QCOMPARE(refused ? refused->message + '@' + refused->field : QString(), refusal);
}

void TestExpenseCategoryForm::notUnderItself() {
    ExpenseCategoryForm f;
    // In Add mode there is no own id, so any parent passes, even 5.
    QVERIFY(!f.parentRefusal(5));  // a new category may go anywhere
    f.mode = EditMode::Edit;
    f.id = 5;
    // In Edit mode with id 5, choosing 5 as the parent is refused, while the root (0) and another
    // id (6) pass.
    QVERIFY(f.parentRefusal(5));
    QVERIFY(!f.parentRefusal(0));  // the root level
    QVERIFY(!f.parentRefusal(6));
}

QTEST_MAIN(TestExpenseCategoryForm)
#include "test_expensecategoryform.moc"
