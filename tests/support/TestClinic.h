#pragma once
// TestClinic: a fresh clinic for one test case.
//
//   TestClinic clinic;                         // all nine rights, empty setup
//   TestClinic clinic(QStringLiteral("010000000"));
//   clinic.db().execute("insert into ...", {...});       // seed what the case needs
//   QWidget* screen = clinic.open("setup");              // through the screen host
//   auto* name = clinic.child<QLineEdit>(screen, "txt_clinic");
//   TestClinic::type(name, "Zoë's Clinic");
//   clinic.messages().queueAnswer(Answer::Yes);         // answer the next question
//   TestClinic::click(clinic.child<QPushButton>(screen, "cmd_save"));
//   QCOMPARE(clinic.messages().lastText(), "Stored successfully!!!");
//
// Each TestClinic has its own program folder (HARBORLIND_PROGRAM_DIR) holding
// Database/clinic.mdb, copied from a template made once per test program, so the
// password hashing of the administrator row is paid once. The process-wide
// connection db() is opened on it, DatabaseFolder points at it, the session holds
// the chosen rights, and the scripted message service is installed. Everything is
// undone when the object goes away.

#include "core/Db.h"
#include "support/ScriptedMessages.h"
#include "ui/ScreenHost.h"

#include "ui/Grid.h"

#include <QAbstractButton>
#include <QDialog>
#include <QListWidget>
#include <QMap>
#include <QMdiArea>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

class TestClinic {
public:
    explicit TestClinic(const QString& rights = QStringLiteral("111111111"));
    ~TestClinic();
    TestClinic(const TestClinic&) = delete;
    TestClinic& operator=(const TestClinic&) = delete;

    DbConnection& db() { return ::db(); }
    ScriptedMessages& messages() { return messages_; }
    ScreenHost& host() { return host_; }
    QMdiArea* area() { return area_.get(); }

    QString programFolder() const { return dir_.path(); }
    QString databaseFolder() const;
    QString databasePath() const;
    // A fresh copy of the template database at path (for start-up and restore cases).
    static void copyTemplateTo(const QString& path);
    static QString templatePath();

    void setRights(const QString& rights);
    // Whether a second connection (another workstation) can write to the clinic
    // database right now; it waits a moment for a lock, not the full busy timeout.
    bool otherWorkstationCanWrite() const;
    // Makes every later message and question check that another workstation can
    // write while it is open; failures are counted in lockedWhileOpen().
    void checkNoLockWhileAsking();
    int lockedWhileOpen() const { return lockedWhileOpen_; }
    // Opens a screen by key through the host (nullptr when the key is unknown).
    QWidget* open(const QString& key) { return host_.open(key); }

    // The named child control; fails the test (and returns nullptr) when missing.
    template <class T>
    static T* child(QObject* parent, const QString& name) {
        T* found = parent ? parent->findChild<T*>(name) : nullptr;
        if (!found) QTest::qFail(qPrintable(QStringLiteral("no control named %1").arg(name)), __FILE__, __LINE__);
        return found;
    }
    // Replaces the text of a box by typing it, key by key, as a user would.
    static void type(QWidget* box, const QString& text);
    // Types at the caret without clearing first (any letters, not only ASCII).
    static void typeKeys(QWidget* box, const QString& text);
    static void click(QAbstractButton* button);
    // Clicks the first data row whose cells show the texts given by column; fails
    // the test when no row does.
    static void clickGridRow(Grid* grid, const QMap<int, QString>& cells);
    // Scrolls a long list's grid to its end, page after page, as a user would,
    // until it has read every row; the number of pages it read.
    static int scrollGridToEnd(Grid* grid);
    // Ticks the list entry with exactly this text (fails when there is none), and
    // the texts of the ticked entries in list order.
    static void tick(QListWidget* list, const QString& text);
    static QStringList ticked(const QListWidget* list);
    // Writes a JPEG of one colour into folder (made when missing) and returns its
    // path; fails the test when it cannot.
    static QString writePicture(const QString& folder, const QString& name, QSize size, Qt::GlobalColor color);
    // Shows the screen's window and makes it active, as the user sees it: in-place
    // editors and the focus need a window that is shown and active.
    static void showActive(QWidget* screen);
    // Selects the drop-down entry with exactly this text; fails the test when none.
    static void choose(QWidget* screen, const char* name, const QString& text);
    // The visible top-level window with this object name, or nullptr.
    static QWidget* visibleWindow(const QString& name);
    // Runs act on the window named name once it is visible (a modal dialog blocks
    // the test while it is open), then closes it if act left it open; gives up
    // after five seconds.
    static void whenWindowOpens(const QString& name, std::function<void(QDialog*)> act);
    // Another workstation: opens c on this clinic's database file or server.
    // Throws DbError.
    void connectAnotherDesk(DbConnection& c) const;
    // Two workstations at once: work(connection, desk) for desks 0 and 1 on
    // threads of their own, each on its own connection, both starting only when
    // both are connected. Returns how many desks could not connect or ended with
    // an exception (told with qWarning).
    int atTwoDesks(const std::function<void(DbConnection&, int desk)>& work) const;
    // The text of a PDF file (pdftotext -layout), empty when it cannot be read.
    static QString pdfText(const QString& path);
    // Closes every top-level window without the exit question and deletes what
    // asked to be deleted (a test's cleanup()).
    static void closeAllWindows();
    // Lets posted events and deferred deletes run.
    static void settle();

private:
    QTemporaryDir dir_;
    QByteArray oldDataHome_;
    ScriptedMessages messages_;
    std::unique_ptr<QMdiArea> area_;
    ScreenHost host_;
    QByteArray oldProgramDir_;
    int lockedWhileOpen_ = 0;
};

// The named child control of a screen or window; fails the test when missing.
template <class T>
T* control(QObject* parent, const QString& name) {
    return TestClinic::child<T>(parent, name);
}
