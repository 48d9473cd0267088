// The invoice figures computed in SQL (net_fee, line_amount) agree to the cent
// with the screens' C++ rule, on stored columns and on bound values, on both engines.
#include "core/InvoiceFigures.h"
#include "support/TestClinic.h"

#include <QtTest>

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name without that suffix.
class TestFigures : public QObject {
    Q_OBJECT
private slots:
    void sqlAgreesWithScreens_data();
    void sqlAgreesWithScreens();
    void nullsStayNull();
};

void TestFigures::sqlAgreesWithScreens_data() {
    QTest::addColumn<QString>("price");
    QTest::addColumn<double>("qty");
    QTest::addColumn<double>("discount");
    QTest::newRow("whole") << "1000" << 1.0 << 10.0;
    QTest::newRow("half cent of a discount") << "0.05" << 1.0 << 50.0;
    QTest::newRow("half cent of a line") << "33.33" << 1.5 << 0.0;
    QTest::newRow("two-decimal discount") << "99.99" << 1.0 << 15.0;
    QTest::newRow("third of a percent") << "1234.56" << 3.0 << 33.33;
    QTest::newRow("four-place discount") << "150" << 1.0 << 12.3456;
    QTest::newRow("binary-awkward") << "0.10" << 3.0 << 12.5;
    QTest::newRow("1.005 stored") << "1.005" << 1.0 << 0.0;
    QTest::newRow("everything off") << "500" << 2.0 << 100.0;
    QTest::newRow("large") << "9999999.99" << 7.0 << 7.77;
}

void TestFigures::sqlAgreesWithScreens() {
    QFETCH(QString, price);
    QFETCH(double, qty);
    QFETCH(double, discount);
    TestClinic clinic;
    DbConnection& db = clinic.db();
    // line and f are the C++ reference values. paid is a zero Money() because only the net figure
    // is compared here.
    const Money line = lineAmount(qty, Money::fromText(price));
    const InvoiceFigures f = invoiceFigures(line, discount, Money());

    // Stored columns, as lists and reports read them.
    db.execute("insert into inv_treatments(inv_transid,inv_id,inv_treatid,inv_qty,inv_price) values(1,1,1,?,?)",
               {qty, price.toDouble()});
    db.execute("insert into invoices(inv_id,inv_discount) values(1,?)", {discount});
    db.execute("insert into inv_amounts(inv_id,inv_amount) values(1,?)", {line.toDouble()});
    // The first two checks read each function over a stored column, one row at a time.
    QCOMPARE(Money::fromVariant(db.scalar("select line_amount(inv_qty,inv_price) from inv_treatments")), line);
    QCOMPARE(Money::fromVariant(db.scalar("select net_fee(a.inv_amount,i.inv_discount) from invoices i "
                                          "join inv_amounts a on a.inv_id=i.inv_id")),
             f.net);
    // With one treatment row, sum() equals that line and max() picks its single discount. So this
    // aggregate form, as a report would write it, must give the same net as the per-row form.
    QCOMPARE(Money::fromVariant(db.scalar("select net_fee(sum(line_amount(inv_qty,inv_price)),max(i.inv_discount)) "
                                          "from invoices i join inv_treatments t on t.inv_id=i.inv_id")),
             f.net);
    // Bound values.
    QCOMPARE(Money::fromVariant(db.scalar("select net_fee(?,?)", {line.toDouble(), discount})), f.net);
    QCOMPARE(Money::fromVariant(db.scalar("select line_amount(?,?)", {qty, price.toDouble()})), line);
}

// The invoice row sets only inv_id, so inv_discount and inv_paid are expected to be NULL. Both
// functions must then return NULL rather than 0.
void TestFigures::nullsStayNull() {
    TestClinic clinic;
    clinic.db().execute("insert into invoices(inv_id) values(1)");
    QVERIFY(clinic.db().scalar("select net_fee(inv_discount,inv_discount) from invoices").isNull());
    QVERIFY(clinic.db().scalar("select line_amount(inv_paid,2) from invoices").isNull());
}

QTEST_MAIN(TestFigures)
#include "test_figures.moc"
