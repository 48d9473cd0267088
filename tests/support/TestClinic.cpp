/*
 * Builds a self-contained clinic for one test case. It points the program and data folders at a
 * temporary directory, copies a template file database there and opens it. It resets the session
 * and installs the recording message service and the screen host. On a server run, it moves to a
 * fresh database on the shared cluster. The destructor undoes these steps and restores the
 * environment. The remaining helpers drive widgets through QTest, wait for dialogs, and imitate a
 * second workstation to check locking.
 */
#include "support/TestClinic.h"

#include "ui/UnsavedGuard.h"

#include <QImage>

#include "core/Schema.h"
#include "core/Session.h"
#include "core/SettingsStore.h"
#include "shell/AppFlow.h"
#include "support/PgCluster.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <atomic>
#include <latch>
#include <thread>

namespace {

// A single folder per process, kept until exit, holds the template.
QTemporaryDir& templateDir() {
    static QTemporaryDir dir;
    return dir;
}

}  // namespace

// The template is built once per process, on first use. Every later case only copies the file.
QString TestClinic::templatePath() {
    static const QString path = [] {
        const QString p = QDir(templateDir().path()).filePath(QStringLiteral("template.mdb"));
        Schema::createClinicDatabase(p);
        return p;
    }();
    return path;
}

// QFile::copy does not overwrite an existing file, hence the remove first. qFatal ends the whole
// test program if the copy fails. The permissions leave the copy writable by its owner.
void TestClinic::copyTemplateTo(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::remove(path);
    if (!QFile::copy(templatePath(), path)) qFatal("cannot copy the template database to %s", qPrintable(path));
    QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TestClinic::TestClinic(const QString& rights) : area_(std::make_unique<QMdiArea>()), host_(area_.get()) {
    // qgetenv returns a null array when the variable is unset. The destructor uses this to unset
    // it again rather than set it empty.
    oldProgramDir_ = qgetenv("HARBORLIND_PROGRAM_DIR");
    qputenv("HARBORLIND_PROGRAM_DIR", dir_.path().toUtf8());
    // Nothing a test does may reach the user's own data folder.
    oldDataHome_ = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QDir(dir_.path()).filePath(QStringLiteral("data")).toUtf8());
    copyTemplateTo(databasePath());
    // Nobody is logged in yet: no earlier case's login names this one's writes.
    ::db().setAuditActor(QString(), QString());
    ::db().setAuditOn(true);
    ::db().open(databasePath());
    session().reset();
    session().DatabaseFolder = databaseFolder();
    // On the server run of the suite, the working database is a fresh one there.
    if (PgCluster* server = PgCluster::shared()) {
        if (!server->problem().isEmpty()) qFatal("test server: %s", qPrintable(server->problem()));
        const ServerAddress working = server->freshClinic();
        {
            DbConnection local;
            local.open(databasePath());
            SettingsStore(local).setServerDatabase(working.text());
        }
        ::db().openServer(working);
        session().ServerAddress = working.text();
    }
    session().AppTitle = kAppTitle;
    session().CurrentRights = rights;
    installMessageService(&messages_);
    setScreenHost(&host_);
    AppFlow::clearEnded();
    // Gives screens a fixed 1200 by 800 area.
    area_->resize(1200, 800);
}

namespace {

// A test's end throws its typed work away without asking.
void forgetTypedWork() {
    // Marking each guard clean lets the windows close without an unsaved-work question.
    for (QWidget* w : QApplication::allWidgets())
        if (UnsavedGuard* guard = UnsavedGuard::of(w)) guard->markClean();
}

}  // namespace

// Screens close while the message service and database are still in place. Only then are they
// detached, the database closed and the environment restored.
TestClinic::~TestClinic() {
    forgetTypedWork();
    host_.closeAll();
    setScreenHost(nullptr);
    installMessageService(nullptr);
    ::db().close();
    session().reset();
    if (oldProgramDir_.isNull())
        qunsetenv("HARBORLIND_PROGRAM_DIR");
    else
        qputenv("HARBORLIND_PROGRAM_DIR", oldProgramDir_);
    if (oldDataHome_.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", oldDataHome_);
}

QString TestClinic::databaseFolder() const {
    return QDir(dir_.path()).filePath(QStringLiteral("Database"));
}

QString TestClinic::databasePath() const {
    return QDir(databaseFolder()).filePath(QStringLiteral("clinic.mdb"));
}

void TestClinic::setRights(const QString& rights) {
    session().CurrentRights = rights;
}

// Uses a separate connection, as a second workstation would. On a server, it tries the writer lock
// without waiting and releases it at once if it got it. On a file, it writes a setting to its own
// value, waiting at most 200 ms. Any DbError means writing was blocked.
bool TestClinic::otherWorkstationCanWrite() const {
    try {
        if (::db().engine() == Engine::PostgreSQL) {
            // Writers on a server queue on one advisory lock.
            DbConnection other;
            other.openServer(ServerAddress::parse(session().ServerAddress));
            const bool free =
                other.scalar(QStringLiteral("select pg_try_advisory_lock(?)"), {DbConnection::kWriterLock}).toBool();
            if (free) other.scalar(QStringLiteral("select pg_advisory_unlock(?)"), {DbConnection::kWriterLock});
            return free;
        }
        DbConnection other;
        other.open(databasePath());
        other.exec(QStringLiteral("PRAGMA busy_timeout=200"));
        other.execute(QStringLiteral("update settings set setting_value=setting_value where settingid=1"));
        return true;
    } catch (const DbError&) {
        return false;
    }
}

// Each message or question shown afterwards is checked. A blocked write counts in lockedWhileOpen_
// and logs a warning.
void TestClinic::checkNoLockWhileAsking() {
    messages_.whileOpen([this](const RecordedMessage& m) {
        if (!otherWorkstationCanWrite()) {
            ++lockedWhileOpen_;
            qWarning("the database was locked while this was open: %s", qPrintable(m.text));
        }
    });
}

// Only line edits are emptied first. Other widgets receive the keys wherever their cursor is.
void TestClinic::type(QWidget* box, const QString& text) {
    if (auto* line = qobject_cast<QLineEdit*>(box)) line->clear();
    typeKeys(box, text);
}

void TestClinic::typeKeys(QWidget* box, const QString& text) {
    box->setFocus();
    for (QChar c : text) {
        // QTest only knows ASCII keys; other letters arrive as a key with text.
        if (c.unicode() < 128)
            QTest::keyClick(box, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// A null button is ignored. A tick box 24 pixels high is clicked at (6, 12).
void TestClinic::click(QAbstractButton* button) {
    if (!button) return;
    // Tick boxes and option buttons answer on their indicator and label, which
    // may not reach the middle of a stretched control.
    if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button))
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    else
        QTest::mouseClick(button, Qt::LeftButton);
}

// Each pass jumps to the bottom so the model fetches more. Events are processed to let the fetch
// happen, and the loop is capped at 1000 passes. A grid with nothing more to fetch returns 1.
int TestClinic::scrollGridToEnd(Grid* grid) {
    int pages = 1;
    while (grid->model()->canFetchMore({}) && pages < 1000) {
        grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
        QCoreApplication::processEvents();
        ++pages;
    }
    return pages;
}

// Grid rows count from 1 while model rows count from 0, hence row - 1. The click lands in the
// centre of the cell in the lowest listed column. With no match, the case is marked failed and
// nothing is clicked.
void TestClinic::clickGridRow(Grid* grid, const QMap<int, QString>& cells) {
    for (int row = 1; grid && row <= grid->rows(); ++row) {
        bool match = true;
        for (auto it = cells.begin(); it != cells.end() && match; ++it)
            match = grid->textMatrix(row, it.key()) == it.value();
        if (!match) continue;
        const QRect cell = grid->visualRect(grid->model()->index(row - 1, cells.firstKey()));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        return;
    }
    QTest::qFail(qPrintable(QStringLiteral("no grid row shows %1").arg(QStringList(cells.values()).join(", "))),
                 __FILE__, __LINE__);
}

// Writes a JPG of one solid colour. The path is returned even if saving failed.
QString TestClinic::writePicture(const QString& folder, const QString& name, QSize size, Qt::GlobalColor color) {
    QDir().mkpath(folder);
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    const QString path = QDir(folder).filePath(name);
    if (!image.save(path, "JPG")) QTest::qFail("cannot write the test picture", __FILE__, __LINE__);
    return path;
}

// Only the first exact match is ticked.
void TestClinic::tick(QListWidget* list, const QString& text) {
    const auto items = list ? list->findItems(text, Qt::MatchExactly) : QList<QListWidgetItem*>();
    if (items.isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("no list entry %1").arg(text)), __FILE__, __LINE__);
        return;
    }
    items.first()->setCheckState(Qt::Checked);
}

QStringList TestClinic::ticked(const QListWidget* list) {
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked) names << list->item(i)->text();
    return names;
}

// Returns the first visible top-level window with that object name.
QWidget* TestClinic::visibleWindow(const QString& name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible()) return w;
    return nullptr;
}

void TestClinic::showActive(QWidget* screen) {
    screen->window()->show();
    screen->window()->activateWindow();
    if (!QTest::qWaitForWindowActive(screen->window())) qWarning("the window did not become active");
}

void TestClinic::choose(QWidget* screen, const char* name, const QString& text) {
    auto* combo = child<QComboBox>(screen, QString::fromLatin1(name));
    const int index = combo ? combo->findText(text) : -1;
    if (index < 0) {
        QTest::qFail(qPrintable(QStringLiteral("%1 offers no %2").arg(QLatin1String(name), text)), __FILE__, __LINE__);
        return;
    }
    combo->setCurrentIndex(index);
}

// Polls every 10 ms, up to 500 tries (about 5 s). The timer belongs to qApp, so it keeps firing
// inside the event loop of a modal dialog. If the window never opens, the timer stops and act
// never runs.
void TestClinic::whenWindowOpens(const QString& name, std::function<void(QDialog*)> act) {
    auto* timer = new QTimer(qApp);
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, name, act] {
        auto* dialog = qobject_cast<QDialog*>(visibleWindow(name));
        if (!dialog && ++*tries < 500) return;
        timer->stop();
        timer->deleteLater();
        if (!dialog) return;
        act(dialog);
        // Closed as the test leaves it: what it typed is not asked about.
        if (UnsavedGuard* guard = UnsavedGuard::of(dialog)) guard->markClean();
        // A dialog that act left open is rejected.
        if (dialog->isVisible()) dialog->reject();
    });
    timer->start(10);
}

void TestClinic::connectAnotherDesk(DbConnection& c) const {
    if (::db().engine() == Engine::PostgreSQL)
        c.openServer(ServerAddress::parse(session().ServerAddress));
    else
        c.open(databasePath());
}

// Two threads each use their own connection. The latch holds both until each has connected, so the
// work overlaps. A desk that fails to connect still counts down, so the other desk is not left
// waiting. Locals captured by reference outlive both threads because they are joined before
// returning. Returns how many desks failed, from 0 to 2.
int TestClinic::atTwoDesks(const std::function<void(DbConnection&, int desk)>& work) const {
    std::atomic<int> failed{0};
    std::latch ready(2);
    auto desk = [&](int who) {
        DbConnection c;
        try {
            connectAnotherDesk(c);
        } catch (const std::exception& e) {
            qWarning("%s", e.what());
            ++failed;
            ready.count_down();
            return;
        }
        ready.arrive_and_wait();
        try {
            work(c, who);
        } catch (const std::exception& e) {
            qWarning("%s", e.what());
            ++failed;
        }
    };
    std::thread one(desk, 0), two(desk, 1);
    one.join();
    two.join();
    return failed.load();
}

// pdftotext writes to standard output ("-"). The result is empty if the program is missing or does
// not finish within 30 s.
QString TestClinic::pdfText(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

void TestClinic::closeAllWindows() {
    forgetTypedWork();
    // QPointer skips windows that a previous close has already deleted. SwitchingUser is set only
    // while the windows close.
    QList<QPointer<QWidget>> windows;
    for (QWidget* w : QApplication::topLevelWidgets()) windows << w;
    session().SwitchingUser = true;
    for (const QPointer<QWidget>& w : windows)
        if (w) w->close();
    session().SwitchingUser = false;
    settle();
}

// The short wait processes pending events. Objects queued with deleteLater are then deleted before
// the test goes on.
void TestClinic::settle() {
    QTest::qWait(1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
