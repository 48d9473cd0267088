// The expense entry's rules without its widgets: when it may be stored, what is
// still to split, and whose account it is on.
#include "backoffice/ExpensesForm.h"

#include <QtTest>

namespace {

// 3 x 41.25 = 123.75 for Office, paid in cash, split as given.
ExpensesForm form(const QList<Money>& split, EditMode mode = EditMode::Add) {
    // Each field the state rules check (category, description, units, price, payment mode and
    // status) is filled with a valid value, so the state test can break exactly one of them per
    // row.
    ExpensesForm f;
    f.mode = mode;
    f.typed.category = 4;
    f.typed.description = QStringLiteral("Gloves for O'Neil's room");
    f.typed.units = 3;
    f.typed.unitPrice = 41.25;
    f.typed.mode = 1;
    f.typed.status = 1;
    const char* names[] = {"Hana Ito", "Omar Said", "Zoë Ağaoğlu"};
    // QList::value returns a default Money for any index the split does not reach, so a split
    // shorter than three leaves the later people with the default amount; the people get ids 11,
    // 12 and 13.
    for (int i = 0; i < 3; ++i) f.shares.append({11 + i, QString::fromUtf8(names[i]), split.value(i)});
    return f;
}

}  // namespace

class TestExpensesForm : public QObject {
    Q_OBJECT
private slots:
    void state_data();
    void state();
    void accountOf_data();
    void accountOf();
};

// The enabled column names the buttons that are on, space-separated, in the order save, modify,
// remove; an empty string means all three are off. In Add mode a complete entry turns on save
// only, and in Edit mode it turns on modify and remove. The "no payment mode" row runs in Edit
// mode, so a broken rule also turns off modify and remove there.
void TestExpensesForm::state_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("edit");
    QTest::addColumn<QString>("enabled");
    QTest::newRow("whole, new") << "" << false << "save";
    QTest::newRow("whole, picked") << "" << true << "modify remove";
    QTest::newRow("a cent not split") << "short" << false << "";
    QTest::newRow("split beyond the total") << "over" << false << "";
    QTest::newRow("no category") << "category" << false << "";
    QTest::newRow("blank description") << "description" << false << "";
    QTest::newRow("no payment mode") << "mode" << true << "";
    QTest::newRow("no status") << "status" << false << "";
    QTest::newRow("nothing to pay") << "zero" << false << "";
}

void TestExpensesForm::state() {
    QFETCH(QString, change);
    QFETCH(bool, edit);
    QFETCH(QString, enabled);
    // The base split is 100.00 + 23.75 = 123.75, which equals the total, and the third person gets
    // the default amount. "short" makes it 123.74, one cent under the total. "over" adds 0.01 for
    // the third person, making 123.76.
    ExpensesForm f = form({Money::fromText("100.00"), Money::fromText("23.75")}, edit ? EditMode::Edit : EditMode::Add);
    if (change == "short") f.shares[1].amount = Money::fromText("23.74");
    if (change == "over") f.shares[2].amount = Money::fromText("0.01");
    if (change == "category") f.typed.category = 0;
    if (change == "description") f.typed.description = QStringLiteral("  ");
    if (change == "mode") f.typed.mode = 0;
    if (change == "status") f.typed.status = 0;
    // Zero units make the total 0 and the shares are cleared to match, so the split balances but
    // there is nothing to pay.
    if (change == "zero") {
        f.typed.units = 0;
        f.shares[0].amount = f.shares[1].amount = Money();
    }
    const ExpensesForm::State s = f.state();
    // The string is built in the same fixed order as the expected column, so a single string
    // comparison checks all three flags.
    QStringList on;
    if (s.save) on << "save";
    if (s.modify) on << "modify";
    if (s.remove) on << "remove";
    QCOMPARE(on.join(' '), enabled);
}

// The person named is the only one with an amount. With two or more people the account reads
// "Splitted". The balance is the total minus the shares, for example 123.75 - 50.00 = 73.75.
void TestExpensesForm::accountOf_data() {
    QTest::addColumn<QStringList>("split");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("balance");
    QTest::newRow("nobody yet") << QStringList{} << ""
                                << "123.75";
    QTest::newRow("one person, whole") << QStringList{"", "", "123.75"} << "Zoë Ağaoğlu"
                                       << "0.00";
    QTest::newRow("one person, part") << QStringList{"", "50.00"} << "Omar Said"
                                      << "73.75";
    QTest::newRow("two people") << QStringList{"100.00", "23.75"} << "Splitted"
                                << "0.00";
}

void TestExpensesForm::accountOf() {
    QFETCH(QStringList, split);
    QFETCH(QString, account);
    QFETCH(QString, balance);
    QList<Money> amounts;
    for (const QString& text : split) amounts << Money::fromText(text);
    const ExpensesForm f = form(amounts);
    // The total comes only from units times price (3 × 41.25), whatever the split is.
    QCOMPARE(f.total(), Money::fromText("123.75"));
    QCOMPARE(f.accountOf(), account);
    QCOMPARE(f.balance(), Money::fromText(balance));
}

QTEST_MAIN(TestExpensesForm)
#include "test_expensesform.moc"
