// Expense categories: the tree whatever the id order (and with a loop stored by
// an older program), save and edit with the proper first letter, the own-parent
// and own-descendant refusals, the subtree and top-level walks, and print.
#include "app/AllModules.h"
#include "backoffice/CategoryTree.h"
#include "backoffice/ExpenseCategoryStore.h"
#include "core/ScreenKeys.h"
#include "reports/ReportViewer.h"
#include "support/TestClinic.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Rent (1) > Office rent (5) > Storage (3); Supplies (2) > Gloves (4).
// Storage's id is below its parent's: the tree must not care.
void seed(TestClinic& clinic) {
    // Storage (3) is inserted under Office rent (5), so a child's id is lower than its parent's.
    // Old (6) has exp_status 0, and no expected tree shows it.
    clinic.db().execute(
        "insert into expense_category(exp_catid,exp_name,exp_parentid,exp_status) values"
        "(1,'Rent',0,1),(2,'Supplies',0,1),(3,'Storage',5,1),(4,'Gloves',2,1),(5,'Office rent',1,1),(6,'Old',0,0)");
}

QWidget* openScreen(TestClinic& clinic) {
    QWidget* s = clinic.open(ScreenKey::ExpenseCategory);
    s->window()->show();
    return s;
}

// Defaults to the main tree; "trv_dropdown" is the picker tree that opens from cmd_down.
QTreeWidget* tree(QWidget* s, const char* name = "trv_exp_category") {
    return control<QTreeWidget>(s, name);
}

// The tree as indented lines: "ROOT LEVEL", " Rent", "  Office rent", ...
QStringList shape(QTreeWidget* t) {
    // QTreeWidgetItemIterator visits items in pre-order, so each line follows its parent. Depth is
    // the length of the parent chain: Storage sits under Office rent, Rent and ROOT LEVEL, so it
    // gets three spaces.
    QStringList out;
    for (QTreeWidgetItemIterator it(t); *it; ++it) {
        int depth = 0;
        for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent()) ++depth;
        out << QString(depth, QLatin1Char(' ')) + (*it)->text(0);
    }
    return out;
}

// Emitting itemClicked runs the screen's slot without any mouse geometry. A failed QVERIFY leaves
// only this helper; the caller carries on, but the test is already marked failed.
void pick(QTreeWidget* t, qint64 id) {
    QTreeWidgetItem* item = categoryItem(t, id);
    QVERIFY(item);
    emit t->itemClicked(item, 0);
}

QPushButton* button(QWidget* s, const char* name) {
    return control<QPushButton>(s, name);
}

}  // namespace

class TestExpenseCategories : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerAllModules(); }
    void treeWhateverTheIdOrder();
    void loopStoredElsewhereStaysVisible();
    void saveUnderRootWithCapital();
    void editRenamesAndMoves();
    void refusesOwnParentAndDescendant();
    void checksInOrder();
    void walks_data();
    void walks();
    void print();
};

void TestExpenseCategories::treeWhateverTheIdOrder() {
    TestClinic clinic;
    seed(clinic);
    QWidget* s = openScreen(clinic);
    // Storage sits under Office rent although its id is lower, and the inactive Old is absent.
    QCOMPARE(shape(tree(s)),
             (QStringList{"ROOT LEVEL", " Rent", "  Office rent", "   Storage", " Supplies", "  Gloves"}));
    // The picker tree must hold the same shape as the main tree.
    QCOMPARE(shape(tree(s, "trv_dropdown")), shape(tree(s)));
    QCOMPARE(control<QLineEdit>(s, "txt_exp_category")->text(), QStringLiteral("ROOT LEVEL"));
    // Picking the root does nothing.
    pick(tree(s), 0);
    // Id 0 is the ROOT LEVEL item; picking it loads nothing, so Modify stays off and the name box
    // stays empty.
    QVERIFY(!button(s, "cmd_modify")->isEnabled());
    QCOMPARE(control<QLineEdit>(s, "txt_exp_name")->text(), QString());
}

void TestExpenseCategories::loopStoredElsewhereStaysVisible() {
    TestClinic clinic;
    seed(clinic);
    // An older program let Rent move under its own grandchild; and an orphan.
    clinic.db().execute("update expense_category set exp_parentid=3 where exp_catid=1");
    clinic.db().execute(
        "insert into expense_category(exp_catid,exp_name,exp_parentid,exp_status) "
        "values(7,'Lost',99,1)");
    QWidget* s = openScreen(clinic);
    const QStringList lines = shape(tree(s));
    // Each name is accepted at depth one to three, because where a looped or orphaned row lands is
    // not pinned down here.
    for (const char* name : {"Rent", "Office rent", "Storage", "Supplies", "Gloves", "Lost"})
        QVERIFY2(lines.contains(QStringLiteral(" ") + name) || lines.contains(QStringLiteral("  ") + name) ||
                     lines.contains(QStringLiteral("   ") + name),
                 name);
    // Seven lines are ROOT LEVEL plus the six active names, so a name shown twice or missing fails
    // the count.
    QCOMPARE(lines.size(), 7);
}

void TestExpenseCategories::saveUnderRootWithCapital() {
    TestClinic clinic;
    clinic.checkNoLockWhileAsking();
    QWidget* s = openScreen(clinic);
    // Save stays off until a name is typed.
    QVERIFY(!button(s, "cmd_save")->isEnabled());
    // Trimmed and given a capital first letter, with the rest kept as typed: "  rent o'hara  " is
    // stored as "Rent o'hara", apostrophe included.
    TestClinic::type(control<QLineEdit>(s, "txt_exp_name"), "  rent o'hara  ");
    QVERIFY(button(s, "cmd_save")->isEnabled());
    TestClinic::click(button(s, "cmd_save"));
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("Save successfully!!!"));
    QCOMPARE(clinic.lockedWhileOpen(), 0);
    QSqlQuery q = clinic.db().exec("select exp_name,exp_parentid,exp_status from expense_category");
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("Rent o'hara"));
    // Parent 0 is the root level; status 1 marks the new row active.
    QCOMPARE(q.value(1).toInt(), 0);
    QCOMPARE(q.value(2).toInt(), 1);
    // The tree is reloaded after the save and shows the new category.
    QCOMPARE(shape(tree(s)), (QStringList{"ROOT LEVEL", " Rent o'hara"}));
}

void TestExpenseCategories::editRenamesAndMoves() {
    TestClinic clinic;
    seed(clinic);
    QWidget* s = openScreen(clinic);
    pick(tree(s), 4);
    // Picking Gloves (4) fills the category box with its parent's name, Supplies.
    QCOMPARE(control<QLineEdit>(s, "txt_exp_category")->text(), QStringLiteral("Supplies"));
    QCOMPARE(control<QLineEdit>(s, "txt_exp_name")->text(), QStringLiteral("Gloves"));
    QVERIFY(button(s, "cmd_modify")->isEnabled());
    // While an existing row is loaded, only Modify is on.
    QVERIFY(!button(s, "cmd_save")->isEnabled());
    TestClinic::click(button(s, "cmd_down"));
    // Picking Rent (1) in the dropdown closes it and sets the new parent.
    pick(tree(s, "trv_dropdown"), 1);
    QVERIFY(tree(s, "trv_dropdown")->isHidden());
    TestClinic::type(control<QLineEdit>(s, "txt_exp_name"), "nitrile gloves");
    TestClinic::click(button(s, "cmd_modify"));
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("Edit Successfully!!!"));
    QCOMPARE(clinic.db().scalar("select exp_name from expense_category where exp_catid=4").toString(),
             QStringLiteral("Nitrile gloves"));
    QCOMPARE(clinic.db().scalar("select exp_parentid from expense_category where exp_catid=4").toInt(), 1);
}

void TestExpenseCategories::refusesOwnParentAndDescendant() {
    TestClinic clinic;
    seed(clinic);
    QWidget* s = openScreen(clinic);
    pick(tree(s), 1);
    TestClinic::click(button(s, "cmd_down"));
    pick(tree(s, "trv_dropdown"), 1);
    // Choosing Rent as its own parent is refused at pick time, and the dropdown stays open for
    // another choice.
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("The Expenses Category should be same as the Expense Name"));
    QVERIFY(!tree(s, "trv_dropdown")->isHidden());
    // Under its own grandchild: a loop that would hide both.
    pick(tree(s, "trv_dropdown"), 3);
    TestClinic::click(button(s, "cmd_modify"));
    QCOMPARE(clinic.messages().lastText(),
             QStringLiteral("A category cannot move under one of its own sub-categories."));
    QCOMPARE(clinic.db().scalar("select exp_parentid from expense_category where exp_catid=1").toInt(), 0);
    // The store refuses it too, whatever a screen sends.
    ExpenseCategoryStore store;
    // Calling the store directly: a parent equal to the id gives OwnParent, Rent's child 5 gives
    // UnderOwnDescendant, and moving Office rent under Supplies (2) is stored.
    QCOMPARE(store.update(1, "Rent", 1), CategoryWrite::OwnParent);
    QCOMPARE(store.update(1, "Rent", 5), CategoryWrite::UnderOwnDescendant);
    QCOMPARE(store.update(5, "Office rent", 2), CategoryWrite::Stored);
}

void TestExpenseCategories::checksInOrder() {
    TestClinic clinic;
    seed(clinic);
    QWidget* s = openScreen(clinic);
    TestClinic::click(button(s, "cmd_Add"));
    // Add clears the category box, so no parent is chosen yet.
    QCOMPARE(control<QLineEdit>(s, "txt_exp_category")->text(), QString());
    TestClinic::type(control<QLineEdit>(s, "txt_exp_name"), "Power");
    TestClinic::click(button(s, "cmd_save"));
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("Please select the Expense Category"));
    // Still the six seeded rows, Old included: the refused Save wrote nothing.
    QCOMPARE(clinic.db().scalar("select count(*) from expense_category").toInt(), 6);
    TestClinic::click(button(s, "cmd_down"));
    // Choosing id 0 sets ROOT LEVEL as an explicit choice, after which the same Save succeeds with
    // parent 0.
    pick(tree(s, "trv_dropdown"), 0);
    QCOMPARE(control<QLineEdit>(s, "txt_exp_category")->text(), QStringLiteral("ROOT LEVEL"));
    TestClinic::click(button(s, "cmd_save"));
    QCOMPARE(clinic.db().scalar("select exp_parentid from expense_category where exp_name='Power'").toInt(), 0);
}

void TestExpenseCategories::walks_data() {
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QList<qint64>>("subtree");
    QTest::addColumn<qint64>("top");
    // subtree lists the id first and then its descendants in the order the test expects; top is
    // the ancestor whose parent is 0.
    QTest::newRow("top level") << qint64(1) << QList<qint64>{1, 5, 3} << qint64(1);
    QTest::newRow("deepest") << qint64(3) << QList<qint64>{3} << qint64(1);
    QTest::newRow("other branch") << qint64(2) << QList<qint64>{2, 4} << qint64(2);
    // An unknown id still comes back as its own one-element subtree, and its top level is 0.
    QTest::newRow("missing") << qint64(42) << QList<qint64>{42} << qint64(0);
}

void TestExpenseCategories::walks() {
    QFETCH(qint64, id);
    QFETCH(QList<qint64>, subtree);
    QFETCH(qint64, top);
    // The same categories as seed(), without Gloves's absence of status or Old, passed straight to
    // the walks.
    const ExpenseCategories all{
        {1, 0, "Rent"}, {2, 0, "Supplies"}, {3, 5, "Storage"}, {4, 2, "Gloves"}, {5, 1, "Office rent"}};
    QCOMPARE(subtreeOf(all, id), subtree);
    QCOMPARE(topLevelOf(all, id), top);
    // A loop stored by an older program ends both walks.
    const ExpenseCategories loop{{1, 3, "Rent"}, {5, 1, "Office rent"}, {3, 5, "Storage"}};
    QCOMPARE(subtreeOf(loop, 1), (QList<qint64>{1, 5, 3}));
    QCOMPARE(topLevelOf(loop, 3), qint64(0));
}

void TestExpenseCategories::print() {
    TestClinic clinic;
    seed(clinic);
    QWidget* s = openScreen(clinic);
    TestClinic::click(button(s, "cmd_print"));
    // The report number the screen runs, as recorded by the viewer.
    QCOMPARE(Reports::lastReportRun().Number, 9);
    clinic.setRights("111111011");
    // With the clinic's rights string replaced, the same click is refused with a message.
    TestClinic::click(button(s, "cmd_print"));
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("You are not authorised to print the reports"));
}

QTEST_MAIN(TestExpenseCategories)
#include "test_expense_categories.moc"
