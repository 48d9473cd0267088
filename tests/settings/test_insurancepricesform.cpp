// The insurance price entry's rules without its widgets.
#include "settings/InsurancePricesForm.h"

#include <QtTest>

class TestInsurancePricesForm : public QObject {
    Q_OBJECT
private slots:
    void stateAndChecks_data();
    void stateAndChecks();
};

// Each row sets the form fields and lists the State flags expected to be true, in the fixed order
// save, modify, remove, keys. It also gives the first refusal of a write as message@field, or an
// empty string when the write may go ahead.
void TestInsurancePricesForm::stateAndChecks_data() {
    QTest::addColumn<qint64>("speciality");
    QTest::addColumn<qint64>("treatment");
    QTest::addColumn<QList<qint64>>("insurers");
    QTest::addColumn<QString>("price");
    QTest::addColumn<bool>("edit");
    QTest::addColumn<QString>("enabled");
    QTest::addColumn<QString>("refusal");  // of a write
    QTest::newRow("new, two insurers") << qint64(2) << qint64(5) << QList<qint64>{2, 3} << "25.50" << false
                                       << "save keys"
                                       << "";
    // Loaded for editing: Save turns off, Modify and Delete turn on, and the keys are no longer
    // editable.
    QTest::newRow("loaded") << qint64(2) << qint64(5) << QList<qint64>{2} << "25.50" << true << "modify remove"
                            << "";
    QTest::newRow("no speciality") << qint64(0) << qint64(0) << QList<qint64>{} << "" << false << "keys"
                                   << "Select the Speciality@cmbSpeciality";
    QTest::newRow("no treatment") << qint64(2) << qint64(0) << QList<qint64>{2} << "1" << false << "keys"
                                  << "Select the Treatment@cmbTname";
    QTest::newRow("no insurer") << qint64(2) << qint64(5) << QList<qint64>{} << "1" << false << "keys"
                                << "Select the Insurance Company@lst_Insurance";
    // Two numbers in the price still leave Save enabled, because state() does not judge the price;
    // only refusal(true) rejects it, and it names txtprice.
    QTest::newRow("two numbers typed") << qint64(2) << qint64(5) << QList<qint64>{2} << "25.50 30" << false
                                       << "save keys"
                                       << "Price takes a number such as 1,250.50; \"25.50 30\" is not one.@txtprice";
}

void TestInsurancePricesForm::stateAndChecks() {
    QFETCH(qint64, speciality);
    QFETCH(qint64, treatment);
    QFETCH(QList<qint64>, insurers);
    QFETCH(QString, price);
    QFETCH(bool, edit);
    QFETCH(QString, enabled);
    QFETCH(QString, refusal);
    InsurancePricesForm f;
    // The edit flag also decides oneInsurer(), which is checked below to be true exactly in Edit
    // mode.
    f.mode = edit ? EditMode::Edit : EditMode::Add;
    f.speciality = speciality;
    f.treatment = treatment;
    f.insurers = insurers;
    f.price = price;
    const InsurancePricesForm::State s = f.state();
    QStringList on;
    if (s.save) on << "save";
    if (s.modify) on << "modify";
    if (s.remove) on << "remove";
    if (s.keysEditable) on << "keys";
    QCOMPARE(on.join(' '), enabled);
    QCOMPARE(f.oneInsurer(), edit);
    // refusal(true) checks a write, price included; refusal(false) is the check used for a delete.
    const std::optional<FormRefusal> refused = f.refusal(true);
    QCOMPARE(refused ? refused->message + '@' + refused->field : QString(), refusal);
    // A delete does not look at the price.
    if (refusal.endsWith("@txtprice")) QVERIFY(!f.refusal(false));
}

QTEST_MAIN(TestInsurancePricesForm)
#include "test_insurancepricesform.moc"
