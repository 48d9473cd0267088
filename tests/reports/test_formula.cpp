// The selection-formula parser: every form the print buttons build, and the
// malformed or hostile texts it must refuse before any query runs.
#include "reports/Formula.h"

#include <QtTest>

using namespace Reports;

namespace {

// Only the tables and columns listed here may appear in a formula. sqlName gives the alias each
// table takes in the generated SQL, such as "p" for patient_details.
FormulaTables tables() {
    FormulaTables t;
    t.sqlName = {{"patient_details", "p"}, {"invoices", "i"},    {"appointments", "a"}, {"inv_treatments", "it"},
                 {"departments", "d"},     {"treatments", "tr"}, {"expenses", "x"}};
    // A field whose column is missing from its table's list is refused, even when the table is
    // known.
    t.columns = {{"patient_details",
                  {"patientid", "patient_firstname", "patient_lastname", "patient_mobileno", "patient_regno",
                   "patient_status", "patient_doctor", "patient_sex", "patient_insurance", "patient_insurance_no"}},
                 {"invoices", {"inv_id", "inv_date", "inv_doctorid", "inv_insid", "inv_modeid", "inv_status"}},
                 {"appointments", {"app_date", "app_doctor"}},
                 {"inv_treatments", {"inv_treatid"}},
                 {"departments", {"deptid"}},
                 {"treatments", {"treat_name", "treatid"}},
                 {"expenses", {"exp_date", "exp_status"}}};
    return t;
}

}  // namespace

// Two tables of formulas. Accepted ones pin the exact SQL text and the bound values; refused ones
// pin a fragment of the error message.
class TestFormula : public QObject {
    Q_OBJECT
private slots:
    void accepted_data();
    void accepted();
    void refused_data();
    void refused();
    void quotingHelper();
};

void TestFormula::accepted_data() {
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("values");
    // A formula of only blanks gives empty SQL and no values.
    QTest::newRow("empty") << "  "
                           << "" << QVariantList{};
    // Table and column match regardless of case and come out in lower case, each quoted. The
    // literal 12 becomes a ? placeholder.
    QTest::newRow("patient id with blanks") << "{Patient_Details.patientId} = 12"
                                            << "\"p\".\"patientid\" = ?" << QVariantList{12};
    // Both date forms turn into year-month-day text values, as this row and the next show.
    QTest::newRow("date in shown form") << "{Appointments.app_date}=#Dec 05, 2026#"
                                        << "\"a\".\"app_date\" = ?" << QVariantList{"2026-12-05"};
    QTest::newRow("date in formula form and period")
        << "{expenses.exp_date}>=#01-Dec-2026# and {expenses.exp_date}<=#31-Dec-2026#"
        << "(\"x\".\"exp_date\" >= ? AND \"x\".\"exp_date\" <= ?)" << QVariantList{"2026-12-01", "2026-12-31"};
    // An in list gets one placeholder per item, with the values in list order.
    QTest::newRow("in list") << "{patient_details.patientid} in [3,17,42]"
                             << "\"p\".\"patientid\" IN (?,?,?)" << QVariantList{3, 17, 42};
    // In like patterns * becomes % and ? becomes _. A literal % or _ is escaped with a backslash,
    // which the ESCAPE clause declares.
    QTest::newRow("like with wildcards") << "{treatments.treat_name} like '*fill?ng*'"
                                         << "\"tr\".\"treat_name\" LIKE ? ESCAPE '\\'" << QVariantList{"%fill_ng%"};
    QTest::newRow("like keeps percent and underscore literal")
        << "{treatments.treat_name} like '*50%_off*'"
        << "\"tr\".\"treat_name\" LIKE ? ESCAPE '\\'" << QVariantList{"%50\\%\\_off%"};
    QTest::newRow("doubled apostrophe") << "{patient_details.patient_lastname} like '*O''Brien*'"
                                        << "\"p\".\"patient_lastname\" LIKE ? ESCAPE '\\'" << QVariantList{"%O'Brien%"};
    // The + join becomes || with each part wrapped in coalesce, so one null part does not blank
    // the rest. The quoted blank is bound like any other text.
    QTest::newRow("name join with +")
        << "{patient_details.patient_firstname}+' '+{patient_details.patient_lastname} like '*ann l*'"
        << "(coalesce(\"p\".\"patient_firstname\",'') || coalesce(?,'') || coalesce(\"p\".\"patient_lastname\",'')) "
           "LIKE ? "
           "ESCAPE '\\'"
        << QVariantList{" ", "%ann l%"};
    // Each and or or gets its own parentheses, and a parenthesised part of the formula adds
    // another pair, hence the double parentheses around the or.
    QTest::newRow("status, parentheses and or")
        << "{patient_details.patient_status}=1 and ({patient_details.patient_firstname} like '*a*' or "
           "{patient_details.patient_regno} like '*a*')"
        << "(\"p\".\"patient_status\" = ? AND ((\"p\".\"patient_firstname\" LIKE ? ESCAPE '\\' OR "
           "\"p\".\"patient_regno\" LIKE ? ESCAPE '\\')))"
        << QVariantList{1, "%a%", "%a%"};
    // not applies to the whole inv_status <> 2 comparison, not only to the field.
    QTest::newRow("not and comparison") << "not {invoices.inv_status}<>2"
                                        << "(NOT \"i\".\"inv_status\" <> ?)" << QVariantList{2};
    QTest::newRow("leading and of a caller's filter")
        << "{departments.deptid}=4 and {treatments.treat_name} like '*x*'"
        << "(\"d\".\"deptid\" = ? AND \"tr\".\"treat_name\" LIKE ? ESCAPE '\\')" << QVariantList{4, "%x%"};
    // Text in double quotes is bound like text in single quotes, and 2.5 is taken as a number.
    QTest::newRow("decimal and double-quoted text")
        << "{invoices.inv_id}=2.5 or {treatments.treat_name}=\"X-ray\""
        << "(\"i\".\"inv_id\" = ? OR \"tr\".\"treat_name\" = ?)" << QVariantList{2.5, "X-ray"};
}

void TestFormula::accepted() {
    QFETCH(QString, formula);
    QFETCH(QString, sql);
    QFETCH(QVariantList, values);
    // parseFormula returns the SQL together with the values in placeholder order.
    const WhereClause where = parseFormula(formula, tables());
    QCOMPARE(where.sql, sql);
    QCOMPARE(where.values.size(), values.size());
    // Values are compared as text, so the test does not tell an integer 12 from the string "12".
    for (int i = 0; i < values.size(); ++i) QCOMPARE(where.values[i].toString(), values[i].toString());
}

void TestFormula::refused_data() {
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("reason");
    // The rights table is not in tables(), so even a well-formed field on it is refused.
    QTest::newRow("unknown table") << "{rights.emp_password}='x'"
                                   << "not a field of this report";
    QTest::newRow("unknown column") << "{patient_details.patient_secret}=1"
                                    << "not a field of this report";
    QTest::newRow("no table") << "{patientid}=1"
                              << "not a field of this report";
    // Semicolons and minus signs are refused as characters, and the message quotes the character.
    QTest::newRow("statement after") << "{invoices.inv_id}=1; drop table rights"
                                     << "\";\" is not allowed";
    QTest::newRow("sql comment") << "{invoices.inv_id}=1 -- x"
                                 << "\"-\" is not allowed";
    // The first word that is not a field, literal or operator is refused as unexpected text.
    QTest::newRow("bare word") << "{invoices.inv_id}=1 or 1=1 union select"
                               << "unexpected text";
    QTest::newRow("unclosed text") << "{treatments.treat_name} like '*x"
                                   << "not closed";
    QTest::newRow("unclosed field") << "{invoices.inv_id=1"
                                    << "not closed";
    QTest::newRow("bad date") << "{invoices.inv_date}=#Feb 30, 2026#"
                              << "not a date";
    // The apostrophe before Brien ends the text, so the rest is left over and the message reports
    // a position.
    QTest::newRow("apostrophe not doubled") << "{patient_details.patient_lastname} like '*O'Brien*'"
                                            << "position";
    QTest::newRow("missing operand") << "{invoices.inv_id}="
                                     << "expected";
    QTest::newRow("dangling and") << "{invoices.inv_id}=1 and"
                                  << "expected";
    // in takes only a bracketed list of literals, as this row and the next show.
    QTest::newRow("in without list") << "{invoices.inv_id} in 1,2"
                                     << "in needs a list";
    QTest::newRow("in with field") << "{invoices.inv_id} in [{invoices.inv_id}]"
                                   << "an in list holds";
    QTest::newRow("like without text") << "{treatments.treat_name} like 5"
                                       << "like needs a text";
    QTest::newRow("unbalanced parenthesis") << "({invoices.inv_id}=1"
                                            << "not closed";
    // A name followed by parentheses is neither a field nor an operator, so the message says an
    // operand was expected.
    QTest::newRow("function call") << "upper({treatments.treat_name})='X'"
                                   << "expected";
}

// Any FormulaError passes as long as its message contains the reason; no other exception type is
// caught here.
void TestFormula::refused() {
    QFETCH(QString, formula);
    QFETCH(QString, reason);
    try {
        parseFormula(formula, tables());
        // This is reached only when parseFormula returns without throwing.
        QFAIL("accepted");
    } catch (const FormulaError& e) {
        QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
    }
}

// formulaText quotes a string for use in a formula, and the round trip through parseFormula must
// give the string back unchanged.
void TestFormula::quotingHelper() {
    // The text is wrapped in apostrophes, and each apostrophe inside is doubled.
    QCOMPARE(formulaText("O'Brien"), QStringLiteral("'O''Brien'"));
    const WhereClause where =
        parseFormula("{patient_details.patient_lastname}=" + formulaText("it's 100% Zoë"), tables());
    // value(0) yields an empty QVariant when there are no values, so a missing parameter fails the
    // compare instead of reading past the list.
    QCOMPARE(where.values.value(0).toString(), QStringLiteral("it's 100% Zoë"));
}

QTEST_MAIN(TestFormula)
#include "test_formula.moc"
