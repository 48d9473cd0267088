// What a person sees and presses: readable texts on every window (WCAG AA contrast
// from the palettes the widgets paint with), whole side-bar titles, message boxes
// wide enough for their title, and menu keys that work from a text box.
#include "app/AllModules.h"
#include "core/Requests.h"
#include "core/ScreenKeys.h"
#include "core/Session.h"
#include "menus/SideBarMenu.h"
#include "shell/AppFlow.h"
#include "shell/LoginWindow.h"
#include "shell/MainWindow.h"
#include "shell/Splash.h"
#include "support/Contrast.h"
#include "support/TestClinic.h"
#include "ui/DialogMessages.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace {

// A text box that takes every key offered to it before the shortcuts see it.
class GreedyBox : public QLineEdit {
protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        return QLineEdit::event(event);
    }
};

struct Inspection {
    bool seen = false;
    QStringList lowContrast;
    QStringList labels;
    QString title;
    int width = 0;
};

// Runs open(), which shows a modal dialog, looks at the dialog and closes it.
Inspection inspectModal(const std::function<void()>& open) {
    Inspection result;
    QTimer::singleShot(100, [&result] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog) return;
        result.seen = true;
        result.lowContrast = lowContrastTexts(dialog);
        for (const QLabel* label : dialog->findChildren<QLabel*>())
            if (label->isVisible()) result.labels << QString(label->text()).remove(QLatin1Char('&'));
        result.title = dialog->windowTitle();
        result.width = dialog->width();
        if (auto* d = qobject_cast<QDialog*>(dialog)) d->reject();
    });
    open();
    return result;
}

// Every screen key there is; the ones a later module brings are skipped while unregistered.
QStringList allScreenKeys() {
    using namespace ScreenKey;
    return {ClinicData,    Treatments,   DoctorsStaff, Insurances,   InsurancePrices, ExpenseCategory,
            Diseases,      Specialities, Referral,     AccessRights, PatientFile,     MedicalRecords,
            PhotoRecords,  PhotoViewer,  DayPlanner,   Booking,      Invoices,        Expenses,
            ProfitAndLoss, Reminders,    Backup,       Restore,      ReportViewer};
}

}  // namespace

class TestLooks : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerAllModules(); }
    void cleanup() { TestClinic::closeAllWindows(); }
    void checkFindsALeakingStyle();
    void loginWindowMessagesAreReadable();
    void loginWindowAndItsLocationPageAreReadable();
    void everyScreenIsReadable();
    void sideBarTitlesFitTheirMenus();
    void messageBoxShowsItsWholeTitle();
    void menuKeysWorkFromATextBox_data();
    void menuKeysWorkFromATextBox();
    void fixedScreensCannotBeMaximised();
    void splashHasNoMinimiseOrMaximise();
};

void TestLooks::checkFindsALeakingStyle() {
    // White labels meant for a dark window, reaching a message box over it.
    TestClinic clinic;
    QDialog dark;
    dark.setStyleSheet("QDialog QLabel { color: white; }");
    dark.show();
    QMessageBox box(QMessageBox::Information, "Title", "Some text", QMessageBox::Ok, &dark);
    box.show();
    QVERIFY(!lowContrastTexts(&box).isEmpty());
    QCOMPARE(contrastRatio(Qt::black, Qt::white), 21.0);
}

void TestLooks::loginWindowMessagesAreReadable() {
    TestClinic clinic;
    DialogMessageService dialogs;
    installMessageService(&dialogs);
    auto restore = qScopeGuard([&clinic] { installMessageService(&clinic.messages()); });
    auto* login = new LoginWindow;
    AppFlow::wire(login);
    login->show();
    login->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(login));
    QVERIFY(login->loadWorkingDatabase());

    TestClinic::type(control<QLineEdit>(login, "txtpass"), "9999");
    const Inspection wrong = inspectModal([login] { TestClinic::click(control<QPushButton>(login, "cmdsave")); });
    QVERIFY(wrong.seen);
    QVERIFY(wrong.labels.contains("Invalid User name or Password;Try again"));
    QVERIFY2(wrong.lowContrast.isEmpty(), qPrintable(wrong.lowContrast.join('\n')));

    // The location page's Browse, with the Qt file dialog.
    session().DatabaseFolder.clear();
    QVERIFY(login->loadWorkingDatabase());
    TestClinic::click(control<QRadioButton>(login, "opt_ServerPath"));
    const Inspection noPath =
        inspectModal([login] { TestClinic::click(control<QPushButton>(login, "cmd_SrvPathOk")); });
    QVERIFY(noPath.labels.contains("Select the serverpath"));
    QVERIFY2(noPath.lowContrast.isEmpty(), qPrintable(noPath.lowContrast.join('\n')));
    const Inspection browse = inspectModal([login] { TestClinic::click(control<QPushButton>(login, "cmd_Browse")); });
    QVERIFY(browse.seen);
    for (const char* label : {"Look in:", "File name:", "Files of type:"})
        QVERIFY2(browse.labels.contains(label), qPrintable(browse.labels.join(", ")));
    QVERIFY2(browse.lowContrast.isEmpty(), qPrintable(browse.lowContrast.join('\n')));
}

void TestLooks::loginWindowAndItsLocationPageAreReadable() {
    TestClinic clinic;
    auto* login = new LoginWindow;
    login->show();
    QVERIFY(login->loadWorkingDatabase());
    QVERIFY2(lowContrastTexts(login).isEmpty(), qPrintable(lowContrastTexts(login).join('\n')));
    session().DatabaseFolder.clear();
    QVERIFY(login->loadWorkingDatabase());
    QVERIFY2(lowContrastTexts(login).isEmpty(), qPrintable(lowContrastTexts(login).join('\n')));
    // The boxes and their buttons with no empty band between: the window is as tall as its page.
    QVERIFY(login->height() <= login->sizeHint().height() + 4);
}

void TestLooks::everyScreenIsReadable() {
    TestClinic clinic;
    clinic.area()->show();
    int checked = 0;
    for (const QString& key : allScreenKeys()) {
        if (!isScreenRegistered(key)) continue;
        QWidget* screen = key == ScreenKey::ReportViewer ? clinic.host().openWith(key,
                                                                                  [] {
                                                                                      ReportRequest r;
                                                                                      r.Number = 1;
                                                                                      return r;
                                                                                  }())
                                                         : clinic.open(key);
        QVERIFY2(screen, qPrintable(key));
        screen->window()->show();
        // Whole on a 1366x768 desktop: the main window's menus, tool bar and frame leave 1366x640.
        if (auto* frame = qobject_cast<QMdiSubWindow*>(screen->parentWidget()))
            QVERIFY2(frame->width() <= 1366 && frame->height() <= 640,
                     qPrintable(QStringLiteral("%1 is %2x%3").arg(key).arg(frame->width()).arg(frame->height())));
        const QStringList low = lowContrastTexts(screen);
        QVERIFY2(low.isEmpty(), qPrintable(key + ":\n" + low.join('\n')));
        clinic.host().close(key);
        TestClinic::settle();
        ++checked;
    }
    QVERIFY(checked >= 8);
    MainWindow window;
    window.show();
    QVERIFY2(lowContrastTexts(&window).isEmpty(), qPrintable(lowContrastTexts(&window).join('\n')));
    SplashWindow splash;
    splash.show();
    QVERIFY2(lowContrastTexts(&splash).isEmpty(), qPrintable(lowContrastTexts(&splash).join('\n')));
}

void TestLooks::sideBarTitlesFitTheirMenus() {
    TestClinic clinic;
    MainWindow window;
    window.show();
    int titles = 0;
    for (auto* menu : window.findChildren<Menus::SideBarMenu*>()) {
        const auto& bar = menu->sideBar();
        if (!bar || bar->kind != Menus::SideBarStyle::Kind::Text || bar->caption.isEmpty()) continue;
        menu->popup(QPoint(0, 0));
        QTRY_VERIFY(menu->isVisible());
        QFont font = bar->font();
        font.setPointSize(menu->titlePointSize());
        const int drawn = QFontMetrics(font).horizontalAdvance(bar->caption);
        const int room = menu->height() - 2 * Menus::SideBarMenu::kTitleMargin;
        QVERIFY2(drawn <= room,
                 qPrintable(QStringLiteral("%1: %2 px of title in %3 px").arg(bar->caption).arg(drawn).arg(room)));
        // A short menu makes room: the title never drops below a readable size.
        const int declared = bar->font().pointSize();
        QVERIFY2(menu->titlePointSize() >= qMin(declared, int(Menus::SideBarMenu::kReadablePointSize)),
                 qPrintable(bar->caption));
        menu->hide();
        ++titles;
    }
    QVERIFY(titles >= 5);
}

void TestLooks::messageBoxShowsItsWholeTitle() {
    TestClinic clinic;
    DialogMessageService dialogs;
    const Inspection box = inspectModal([&dialogs] { dialogs.show("Saved.", kAppTitle, MessageIcon::Information); });
    QVERIFY(box.seen);
    QFont bold = QApplication::font();
    bold.setBold(true);
    QVERIFY(box.width > QFontMetrics(bold).horizontalAdvance(kAppTitle) + 100);
}

void TestLooks::menuKeysWorkFromATextBox_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("opened");
    QTest::newRow("Ctrl+E Clinic Data") << int(Qt::Key_E) << ScreenKey::ClinicData;
    QTest::newRow("Ctrl+W Access Rights") << int(Qt::Key_W) << ScreenKey::AccessRights;
    QTest::newRow("Ctrl+D Doctors & Staff") << int(Qt::Key_D) << ScreenKey::DoctorsStaff;
}

void TestLooks::menuKeysWorkFromATextBox() {
    QFETCH(int, key);
    QFETCH(QString, opened);
    TestClinic clinic;
    auto* window = new MainWindow;
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    // A working screen is open (its frame has a window menu of its own), and the
    // focus is in a text box that claims every key it is offered, as a text box
    // does with Ctrl+E ("end of line") on the X11 desktop.
    QWidget* screen = window->host().open(ScreenKey::Treatments);
    auto* box = new GreedyBox;
    box->setParent(screen);
    box->show();
    box->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), box);
    QTest::keyClick(box, Qt::Key(key), Qt::ControlModifier);
    // The menu's entry ran (Access Rights arrives with a later module: it is the key it opens).
    QCOMPARE(window->lastOpenedKey(), opened);
    if (isScreenRegistered(opened)) QVERIFY(window->host().find(opened));
}

void TestLooks::fixedScreensCannotBeMaximised() {
    TestClinic clinic;
    clinic.area()->show();
    for (const QString& key : {ScreenKey::ClinicData, ScreenKey::Backup, ScreenKey::Restore}) {
        QWidget* screen = clinic.open(key);
        auto* frame = qobject_cast<QMdiSubWindow*>(screen->parentWidget());
        QVERIFY(frame);
        QVERIFY2(!(frame->windowFlags() & Qt::WindowMaximizeButtonHint), qPrintable(key));
    }
    // A screen with a grid grows with its window.
    QWidget* staff = clinic.open(ScreenKey::DoctorsStaff);
    QVERIFY(qobject_cast<QMdiSubWindow*>(staff->parentWidget())->windowFlags() & Qt::WindowMaximizeButtonHint);
}

void TestLooks::splashHasNoMinimiseOrMaximise() {
    SplashWindow splash;
    QVERIFY(!(splash.windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(splash.windowFlags() & Qt::WindowMaximizeButtonHint));
}

QTEST_MAIN(TestLooks)
#include "test_looks.moc"
