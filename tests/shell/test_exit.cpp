// The real program, started on a virtual screen and ended the ways a clinic ends
// it: its exit status is 0 after a normal exit and 1 after a start-up failure,
// never a signal. Keys are typed with xdotool, as a user would.
#include "core/Credentials.h"
#include "core/Db.h"
#include "support/TestClinic.h"

#include <QProcess>
#include <QtTest>

namespace {

QString tool(const char* name) {
    return QStandardPaths::findExecutable(QLatin1String(name));
}

// An X server of its own for the test program.
class VirtualScreen {
public:
    VirtualScreen() {
        for (int n = 90; n < 190 && name_.isEmpty(); ++n) {
            if (QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n))) continue;
            server_.start(tool("Xvfb"), {QStringLiteral(":%1").arg(n), "-screen", "0", "1366x768x24", "-nolisten",
                                         "tcp", "-noreset"});
            if (!server_.waitForStarted()) return;
            for (int wait = 0; wait < 100 && server_.state() == QProcess::Running; ++wait) {
                if (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n))) {
                    name_ = QStringLiteral(":%1").arg(n);
                    break;
                }
                QTest::qWait(50);
            }
        }
    }
    ~VirtualScreen() {
        server_.terminate();
        server_.waitForFinished(5000);
    }
    QString name() const { return name_; }

private:
    QProcess server_;
    QString name_;
};

}  // namespace

class TestExit : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void endsWithItsStatus_data();
    void endsWithItsStatus();

private:
    // Runs xdotool on the virtual screen; its output, trimmed.
    QString xdotool(const QStringList& args);
    // Waits until count visible windows have a matching title and gives the
    // newest (topmost) the keyboard.
    void focus(const QString& title, int count = 1);
    std::unique_ptr<VirtualScreen> screen_;
    QProcess* program_ = nullptr;
};

void TestExit::initTestCase() {
    QVERIFY2(!tool("Xvfb").isEmpty() && !tool("xdotool").isEmpty(), "Xvfb and xdotool come with scripts/deps");
    screen_ = std::make_unique<VirtualScreen>();
    QVERIFY2(!screen_->name().isEmpty(), "the virtual screen did not start");
}

QString TestExit::xdotool(const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", screen_->name());
    p.setProcessEnvironment(env);
    p.start(tool("xdotool"), args);
    if (!p.waitForFinished(20000)) {
        p.kill();
        p.waitForFinished();
        QTest::qFail(qPrintable("xdotool timed out: " + args.join(' ')), __FILE__, __LINE__);
    }
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

void TestExit::focus(const QString& title, int count) {
    QStringList ids;
    // Generous: a loaded machine may take long to start a debug build.
    for (int wait = 0; wait < 600; ++wait) {
        ids = xdotool({"search", "--onlyvisible", "--name", title}).split('\n', Qt::SkipEmptyParts);
        if (ids.size() >= count) break;
        QTest::qWait(100);
    }
    if (ids.size() < count) {
        const QString said = program_ ? QString::fromUtf8(program_->readAllStandardError()) : QString();
        QFAIL(qPrintable(QStringLiteral("no window \"%1\" came; the program said: %2").arg(title, said)));
    }
    // A message opens over the main window, whose title it shares.
    xdotool({"windowfocus", "--sync", ids.last()});
}

void TestExit::endsWithItsStatus_data() {
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("status");
    QTest::newRow("Esc at the login window") << "escape" << 0;
    QTest::newRow("Exit after the automatic backup") << "exit" << 0;
    QTest::newRow("OK on a start-up error") << "startup error" << 1;
}

void TestExit::endsWithItsStatus() {
    QFETCH(QString, way);
    QFETCH(int, status);
    QTemporaryDir program;
    const QString database = QDir(program.path()).filePath("Database/clinic.mdb");
    if (way == "exit") {
        // Local database chosen and the delivered login changed: straight to the login boxes.
        TestClinic::copyTemplateTo(database);
        DbConnection c;
        c.open(database);
        c.execute("update settings set setting_value='1' where settingid in (1,2)");
    } else if (way == "startup error") {
        QDir().mkpath(QFileInfo(database).absolutePath());
        QFile empty(database);
        QVERIFY(empty.open(QIODevice::WriteOnly));
    }

    QProcess harborlind;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", screen_->name());
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("HARBORLIND_PROGRAM_DIR", program.path());
    env.insert("XDG_DATA_HOME", QDir(program.path()).filePath("data"));
    harborlind.setProcessEnvironment(env);
    harborlind.start(QStringLiteral(HARBORLIND_PROGRAM), {});
    program_ = &harborlind;
    auto forget = qScopeGuard([this] { program_ = nullptr; });
    QVERIFY(harborlind.waitForStarted());

    if (way == "escape") {
        focus("^Login$");
        xdotool({"key", "Escape"});
    } else if (way == "exit") {
        focus("^Login$");
        xdotool({"type", "admin"});
        xdotool({"key", "Tab"});
        xdotool({"type", Credentials::defaultAdminPassword()});
        xdotool({"key", "Return"});
        focus("^Harborlind Software$");
        xdotool({"key", "ctrl+q"});
        // "Do you want to exit the program?" over the main window: Yes.
        focus("^Harborlind Software$", 2);
        xdotool({"key", "Return"});
        // The automatic backup, then its message: OK.
        const QString backup = "Database/Clinic_Backup-" + QDate::currentDate().toString(Qt::ISODate) + ".bk";
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(QDir(program.path()).filePath(backup)), 20000);
        focus("^Harborlind Software$", 2);
        xdotool({"key", "Return"});
    } else {
        // The message names the problem and waits for OK.
        focus("^Harborlind Software$");
        xdotool({"key", "Return"});
    }

    if (!harborlind.waitForFinished(30000)) {
        harborlind.kill();
        harborlind.waitForFinished();
        QFAIL(qPrintable("the program did not end: " + QString::fromUtf8(harborlind.readAllStandardError())));
    }
    const QString errors = QString::fromUtf8(harborlind.readAllStandardError());
    QCOMPARE(harborlind.exitStatus(), QProcess::NormalExit);
    QCOMPARE(harborlind.exitCode(), status);
    if (way == "startup error") {
        // Seen without a screen too, and the empty file is left as it was.
        QVERIFY2(errors.contains("is empty: it is not a clinic database"), qPrintable(errors));
        QCOMPARE(QFileInfo(database).size(), 0);
    }
}

QTEST_MAIN(TestExit)
#include "test_exit.moc"
