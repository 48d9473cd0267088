/*
 * Builds a two-page window in a stacked layout: the login boxes, and a frame asking where the
 * clinic database lives. loadWorkingDatabase chooses the page. With no database folder in the
 * session it shows the frame; otherwise it connects and shows the boxes, prefilled with the
 * delivered administrator login while that login is unchanged. confirmLocation tests and records
 * the chosen location, then calls loadWorkingDatabase again; a failure there returns to the frame
 * through showLocationAgain. logIn hands the typed name and password to Login::attempt and, on
 * success, fills the session, emits loggedIn and closes.
 */
#include "shell/LoginWindow.h"

#include "core/Credentials.h"
#include "core/Db.h"
#include "core/Locations.h"
#include "core/Messages.h"
#include "core/ScreenKeys.h"
#include "core/Session.h"
#include "core/SettingsStore.h"
#include "shell/Login.h"
#include "ui/Fill.h"
#include "ui/KeyFilter.h"
#include "ui/ScreenHost.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedLayout>
#include <QTimer>
#include <cstdio>

namespace {

// Auto-default is off so that Enter does not press whichever button has focus; the constructor
// wires Enter in each box to its own action.
QPushButton* button(const QString& text, const char* name, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    b->setMinimumWidth(84);
    return b;
}

// The delivered administrator password is shown once per run after it was used.
bool defaultPasswordNoticeShown = false;

}  // namespace

// location_ is declared before the radio buttons and server boxes, so it is built first and can
// parent them in this initializer list.
LoginWindow::LoginWindow(QWidget* parent)
    : QDialog(parent),
      user_(new QLineEdit(this)),
      password_(new QLineEdit(this)),
      location_(new QFrame(this)),
      local_(new QRadioButton(QStringLiteral("Local Database"), location_)),
      server_(new QRadioButton(QStringLiteral("Server Database Path"), location_)),
      database_(new QRadioButton(QStringLiteral("Database server"), location_)),
      serverHost_(new QLineEdit(location_)),
      serverPort_(new QLineEdit(location_)),
      serverDatabase_(new QLineEdit(location_)),
      serverUser_(new QLineEdit(location_)),
      serverPath_(new QLineEdit(location_)),
      browse_(button(QStringLiteral("Browse"), "cmd_Browse", location_)) {
    setObjectName(QStringLiteral("frmlogin"));
    setWindowTitle(QStringLiteral("Login"));
    setAttribute(Qt::WA_DeleteOnClose);
    // White on dark blue through the palette, which reaches this window's own
    // widgets only: message boxes and file dialogs opened over it keep the
    // desktop's colours (a style sheet here would reach every child window).
    QPalette dark = palette();
    // Active and Inactive get the same colours so the window keeps its look when another window
    // has the focus; Disabled gets its own text colour below.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        dark.setColor(group, QPalette::Window, QColor(0x0b, 0x1f, 0x5c));
        dark.setColor(group, QPalette::WindowText, Qt::white);
    }
    dark.setColor(QPalette::Disabled, QPalette::Window, QColor(0x0b, 0x1f, 0x5c));
    dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0xb0, 0xbe, 0xe0));
    setPalette(dark);
    // Makes the window paint its background with the palette's Window colour set above.
    setAutoFillBackground(true);

    // Login boxes.
    loginPage_ = new QWidget(this);
    // A local alias so the layout code below reads like the location part.
    auto* loginPage = loginPage_;
    user_->setObjectName(QStringLiteral("txtusr"));
    user_->setMaxLength(50);
    password_->setObjectName(QStringLiteral("txtpass"));
    password_->setEchoMode(QLineEdit::Password);
    password_->setMaxLength(50);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("User Name"), user_);
    form->addRow(QStringLiteral("Password"), password_);
    auto* ok = button(QStringLiteral("OK"), "cmdsave", loginPage);
    auto* cancel = button(QStringLiteral("Cancel"), "cmdcancel", loginPage);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* loginLayout = new QVBoxLayout(loginPage);
    loginLayout->addLayout(form);
    loginLayout->addSpacing(8);
    loginLayout->addLayout(buttons);

    // Database location dialog, covering the login boxes until it is answered.
    location_->setObjectName(QStringLiteral("fra_FirstTime"));
    local_->setObjectName(QStringLiteral("opt_LocalPath"));
    server_->setObjectName(QStringLiteral("opt_ServerPath"));
    // Local is preselected: OK on a first run with nothing changed records the local location.
    local_->setChecked(true);
    serverPath_->setObjectName(QStringLiteral("txt_ServerPath"));
    // The folder cannot be typed; it is filled only by Browse or from the session in
    // showLocationAgain.
    serverPath_->setReadOnly(true);
    // Disabled until Server Database Path is chosen; refreshChoice below keeps it in step with the
    // options.
    browse_->setEnabled(false);
    auto* pathOk = button(QStringLiteral("OK"), "cmd_SrvPathOk", location_);
    auto* pathCancel = button(QStringLiteral("Cancel"), "cmd_SrvPathCancel", location_);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(serverPath_, 1);
    pathRow->addWidget(browse_);
    auto* pathButtons = new QHBoxLayout;
    pathButtons->addStretch();
    pathButtons->addWidget(pathOk);
    pathButtons->addWidget(pathCancel);
    auto* locationLayout = new QVBoxLayout(location_);
    auto* question = new QLabel(QStringLiteral("Where is the clinic database?"), location_);
    locationLayout->addWidget(question);
    locationLayout->addWidget(local_);
    locationLayout->addWidget(server_);
    locationLayout->addLayout(pathRow);
    // A PostgreSQL server: the address only; the password comes from the password
    // file or is asked when connecting, and is never stored.
    database_->setObjectName(QStringLiteral("opt_DatabaseServer"));
    serverHost_->setObjectName(QStringLiteral("txt_ServerHost"));
    serverPort_->setObjectName(QStringLiteral("txt_ServerPort"));
    serverDatabase_->setObjectName(QStringLiteral("txt_ServerDatabase"));
    serverUser_->setObjectName(QStringLiteral("txt_ServerUser"));
    // The default port of a PostgreSQL server; the key filter and max length allow at most five
    // digits.
    serverPort_->setText(QStringLiteral("5432"));
    serverPort_->setMaxLength(5);
    // Prefilled database name, kept unless the user types another.
    serverDatabase_->setText(QStringLiteral("clinic"));
    installKeyFilter(serverPort_, KeyClass::Digits);
    auto* serverForm = new QFormLayout;
    serverForm->addRow(QStringLiteral("Host"), serverHost_);
    serverForm->addRow(QStringLiteral("Port"), serverPort_);
    serverForm->addRow(QStringLiteral("Database"), serverDatabase_);
    serverForm->addRow(QStringLiteral("User"), serverUser_);
    locationLayout->addWidget(database_);
    locationLayout->addLayout(serverForm);
    locationLayout->addSpacing(8);
    locationLayout->addLayout(pathButtons);

    // Both pages live in one stacked layout, so only one shows at a time and showPage sizes the
    // window to it.
    pages_ = new QStackedLayout(this);
    pages_->addWidget(loginPage);
    pages_->addWidget(location_);
    // Starts on the login page; loadWorkingDatabase, called by the flow after show, may switch to
    // the location frame.
    showPage(loginPage);

    connect(ok, &QPushButton::clicked, this, &LoginWindow::logIn);
    // Enter in the password box logs in just like OK.
    connect(password_, &QLineEdit::returnPressed, this, &LoginWindow::logIn);
    // Enter in the name box moves on to the password: a login is never tried
    // (and counted as failed) without one.
    connect(user_, &QLineEdit::returnPressed, password_, [this] { password_->setFocus(); });
    // Cancel on either page emits quitRequested; the flow ends the program on it.
    connect(cancel, &QPushButton::clicked, this, &LoginWindow::quitRequested);
    // Enables only the inputs of the checked option: Browse for a shared folder, the four server
    // boxes for a database server, neither for local.
    auto refreshChoice = [this] {
        browse_->setEnabled(server_->isChecked());
        for (QLineEdit* box : {serverHost_, serverPort_, serverDatabase_, serverUser_})
            box->setEnabled(database_->isChecked());
    };
    // toggled fires for the option unchecked and for the one checked, so refreshChoice runs twice
    // per change; it only reads the current state.
    for (QRadioButton* option : {local_, server_, database_})
        connect(option, &QRadioButton::toggled, this, refreshChoice);
    // Run once now so the initial state matches the preselected local option.
    refreshChoice();
    connect(browse_, &QPushButton::clicked, this, &LoginWindow::browseServerPath);
    connect(pathOk, &QPushButton::clicked, this, &LoginWindow::confirmLocation);
    connect(pathCancel, &QPushButton::clicked, this, &LoginWindow::quitRequested);
    // The window watches both boxes so eventFilter can select their text when they get the focus.
    user_->installEventFilter(this);
    password_->installEventFilter(this);
}

// For example, a page whose size hint is 180 pixels high gives a window of 420 by 180 that the
// user cannot resize.
void LoginWindow::showPage(QWidget* page) {
    pages_->setCurrentWidget(page);
    // The window as tall as the page it shows: no empty band under the boxes.
    setFixedSize(420, page->sizeHint().height());
}

bool LoginWindow::loadWorkingDatabase() {
    // Cleared first so that a failure anywhere below leaves logIn refusing until the database has
    // opened.
    workingOpen_ = false;
    try {
        // An empty folder means no location was ever chosen; the frame is shown and the call still
        // counts as a success.
        if (session().DatabaseFolder.isEmpty()) {
            showPage(location_);
            return true;
        }
        showPage(loginPage_);
        // Throws when the database cannot be opened; the catch then shows the error and reopens
        // the location frame.
        Login::connectWorkingDatabase();
        workingOpen_ = true;
        // Both boxes are prefilled only while SettingsStore reports the delivered login unchanged;
        // otherwise both are cleared, which also wipes anything typed before a reload.
        const bool prefill = SettingsStore().defaultLoginUnchanged();
        user_->setText(prefill ? Credentials::defaultAdminLogin() : QString());
        password_->setText(prefill ? Credentials::defaultAdminPassword() : QString());
        user_->setFocus();
        return true;
    } catch (const std::exception& e) {
        workingOpen_ = false;
        showError(e);
        showLocationAgain();
        return false;
    }
}

void LoginWindow::showLocationAgain() {
    // The location frame opens on what was chosen, to correct it; the connection
    // goes back to the local database, where the choice is recorded.
    try {
        // If even the local database fails, the error is shown and the frame still opens.
        Locations::openLocalDatabase(db());
    } catch (const std::exception& e) {
        showError(e);
    }
    // The options are tried in order: a server address wins, then a folder other than the local
    // one means a shared path, otherwise local.
    if (session().onServer()) {
        const ServerAddress address = ServerAddress::parse(session().ServerAddress);
        database_->setChecked(true);
        serverHost_->setText(address.host);
        // A port of zero or less leaves whatever the port box already holds.
        if (address.port > 0) serverPort_->setText(QString::number(address.port));
        serverDatabase_->setText(address.database);
        serverUser_->setText(address.user);
    } else if (QDir(session().DatabaseFolder).absolutePath() != QDir(Locations::localDatabaseFolder()).absolutePath()) {
        server_->setChecked(true);
        serverPath_->setText(session().DatabaseFolder);
    } else {
        local_->setChecked(true);
    }
    showPage(location_);
}

void LoginWindow::browseServerPath() {
    try {
        const QString file = messages().openFile(QStringLiteral("Clinic database"), serverPath_->text(),
                                                 QStringLiteral("Access Database (*.mdb)"));
        // A cancelled dialog keeps the path chosen before.
        if (!file.isEmpty()) serverPath_->setText(QFileInfo(file).absolutePath());
    } catch (const std::exception& e) {
        showError(e);
    }
}

// Each branch writes the choice to the settings and the session only after checking it; any return
// before the end leaves the frame open with nothing recorded.
void LoginWindow::confirmLocation() {
    try {
        SettingsStore settings;
        if (database_->isChecked()) {
            ServerAddress address;
            address.host = serverHost_->text().trimmed();
            // An empty port box gives 0.
            address.port = serverPort_->text().toInt();
            address.database = serverDatabase_->text().trimmed();
            address.user = serverUser_->text().trimmed();
            if (address.host.isEmpty() || address.database.isEmpty() || address.user.isEmpty()) {
                showMessage(QStringLiteral("Type the server's host, the database and the user"));
                return;
            }
            // Tried before anything is recorded: a wrong address leaves the frame open to correct it.
            DbConnection probe;
            // A declined probe returns with the frame still open: the password question gave
            // nothing, or an empty database was not made a clinic one. Errors go to the outer
            // catch and are shown.
            if (Login::connectServer(probe, address) == Login::ServerOutcome::Declined) return;
            probe.close();
            settings.setServerDatabase(address.text());
            session().ServerAddress = address.text();
            // The local folder is still stored as DatabaseFolder so that it is not empty;
            // loadWorkingDatabase would otherwise show the frame again.
            session().DatabaseFolder = Locations::localDatabaseFolder();
        } else if (local_->isChecked()) {
            settings.setLocalLocation();
            session().DatabaseFolder = Locations::localDatabaseFolder();
        } else {
            const QString path = serverPath_->text();
            if (path.trimmed().isEmpty()) {
                showMessage(QStringLiteral("Select the serverpath"));
                return;
            }
            // Tried before it is recorded: a folder without the clinic's database is
            // refused, and nothing is saved.
            const QString file = QDir(path).filePath(QStringLiteral("clinic.mdb"));
            try {
                DbConnection probe;
                probe.openClinic(file, Journal::Keep);
            } catch (const DbError& e) {
                // The full error also goes to standard error; the message shows it simplified to
                // one line.
                std::fprintf(stderr, "harborlind: %s\n", qPrintable(e.description().simplified()));
                showMessage(QStringLiteral("The clinic database cannot be opened in \"%1\" (%2). Choose the folder "
                                           "that holds the clinic's clinic.mdb, or check that the shared folder "
                                           "is reachable.")
                                .arg(QDir::toNativeSeparators(path), e.description().simplified()));
                return;
            }
            settings.setServerLocation(path);
            session().DatabaseFolder = path;
        }
    } catch (const std::exception& e) {
        showError(e);
        return;
    }
    // Reached only after a location was recorded; it connects and shows the login boxes, or
    // returns to the frame on failure.
    loadWorkingDatabase();
}

void LoginWindow::logIn() {
    // Keeps anyone from logging in on the local database left open after a failed load.
    if (!workingOpen_) {
        showMessage(QStringLiteral("The clinic database is not open. Choose where it is, then log in."));
        showLocationAgain();
        return;
    }
    try {
        const Login::Attempt tried = Login::attempt(user_->text(), password_->text());
        // A locked name gets only the wait message; its password was never checked.
        if (tried.waitSeconds > 0) {
            showMessage(Login::lockedText(tried.waitSeconds), MessageIcon::Warning);
            return;
        }
        if (!tried.user) {
            showMessage(QStringLiteral("Invalid User name or Password;Try again"), MessageIcon::None, QString());
            // When this very failure started the lock, the lock message follows the failure
            // message.
            if (tried.lockedNow > 0) showMessage(Login::lockedText(tried.lockedNow), MessageIcon::Warning);
            return;
        }
        const auto& user = tried.user;
        // Read from the boxes before close; the notice below depends on this exact pair and on the
        // login still being unchanged.
        const bool deliveredPassword =
            Login::withoutTrailingBlanks(user_->text()) == Credentials::defaultAdminLogin() &&
            Login::withoutTrailingBlanks(password_->text()) == Credentials::defaultAdminPassword() &&
            SettingsStore().defaultLoginUnchanged();
        Login::applyToSession(*user);
        // Set before close so that closeEvent does not emit quitRequested.
        loggedIn_ = true;
        // The flow opens the main window on this signal before this window closes, so the screen
        // host exists when Access Rights is opened below.
        emit loggedIn();
        close();
        // Asked once per program run, however many logins use the delivered password.
        if (deliveredPassword && !defaultPasswordNoticeShown) {
            defaultPasswordNoticeShown = true;
            // Offered at once, at the administrator's own row.
            if (askQuestion(QStringLiteral("You logged in with the delivered administrator password. "
                                           "Change it in Masters, Access Rights, so that nobody else can.\n\n"
                                           "Open Access Rights now?"),
                            Buttons::YesNo, MessageIcon::Warning) == Answer::Yes) {
                // Access Rights opens through the main window's screen host, and its employee
                // combo, found by object name, is set to the logged-in user's employee. If the
                // screen is refused or the combo is not found, nothing more happens.
                if (QWidget* rights = screenHost().open(ScreenKey::AccessRights))
                    if (auto* employee = rights->findChild<QComboBox*>(QStringLiteral("cmbname")))
                        SelectComboItem(employee, user->employee);
            }
        }
    } catch (const std::exception& e) {
        showError(e);
    }
}

void LoginWindow::keyPressEvent(QKeyEvent* event) {
    // Escape would otherwise reject the dialog; here it asks the flow to end the program instead.
    if (event->key() == Qt::Key_Escape) {
        emit quitRequested();
        return;
    }
    QDialog::keyPressEvent(event);
}

void LoginWindow::closeEvent(QCloseEvent* event) {
    // After a successful login loggedIn_ is set, so the close in logIn does not end the program.
    if (!loggedIn_) emit quitRequested();
    QDialog::closeEvent(event);
}

bool LoginWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        auto* box = qobject_cast<QLineEdit*>(watched);
        // After the click that gave the focus has placed the caret.
        if (box) QTimer::singleShot(0, box, [box] { box->selectAll(); });
    }
    // The event is still passed on, so the box takes the focus as usual.
    return QDialog::eventFilter(watched, event);
}
