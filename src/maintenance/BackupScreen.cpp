/*
 * Lets the user back up the database to a chosen file with a progress bar, and runs the same
 * backup by itself in auto-backup mode. The path starts as the database folder joined with today's
 * dated name. createBackup resolves the path, makes either a dated backup with the keeping setting
 * or a plain one, then closes the screen. busy_ is set while the work runs, and because onProgress
 * processes events during it, Escape and close are turned away until it ends. In auto-backup mode
 * the first timer tick starts the backup, which afterwards closes the main window.
 */
#include "maintenance/BackupScreen.h"

#include "backup/Backup.h"
#include "backup/Huffman.h"
#include "core/Clock.h"
#include "core/Db.h"
#include "core/Messages.h"
#include "core/ScreenKeys.h"
#include "core/Session.h"
#include "core/SettingsStore.h"
#include "ui/ScreenHost.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QProgressBar>
#include <QPushButton>

BackupScreen::BackupScreen(QWidget* parent)
    : QWidget(parent),
      description_(new QLabel(QStringLiteral("Select Path Where to Store Backup"), this)),
      path_(new QLineEdit(this)),
      bar_(new QProgressBar(this)),
      status_(new QLabel(this)),
      browse_(new QPushButton(QStringLiteral("Browse"), this)),
      create_(new QPushButton(QStringLiteral("Create Backup"), this)),
      close_(new QPushButton(QStringLiteral("Close"), this)) {
    setObjectName(QStringLiteral("FRM_BACK_UP"));
    setWindowTitle(QStringLiteral("Back up Database ..."));
    auto* hint = new QLabel(QStringLiteral("Select Path and Click on Create Backup."), this);
    hint->setObjectName(QStringLiteral("Label2"));
    hint->setStyleSheet(QStringLiteral("color: #c62828;"));
    description_->setObjectName(QStringLiteral("lbl_BackupDescription"));
    path_->setObjectName(QStringLiteral("txt_Path"));
    path_->setReadOnly(true);
    path_->setStyleSheet(QStringLiteral("color: #0d47a1; font-weight: bold;"));
    path_->setMinimumWidth(360);
    bar_->setObjectName(QStringLiteral("ProgressBar1"));
    bar_->setRange(0, 100);
    status_->setObjectName(QStringLiteral("Label3"));
    browse_->setObjectName(QStringLiteral("cmb_Browse"));
    create_->setObjectName(QStringLiteral("but_gen_rpt"));
    close_->setObjectName(QStringLiteral("cmd_close"));
    timer_.setObjectName(QStringLiteral("Timer1"));
    // One second after the timer starts, the first tick begins an automatic backup.
    timer_.setInterval(1000);

    auto* grid = new QGridLayout(this);
    grid->addWidget(hint, 0, 0, 1, 3);
    grid->addWidget(description_, 1, 0, 1, 3);
    grid->addWidget(path_, 2, 0, 1, 2);
    grid->addWidget(browse_, 2, 2);
    grid->addWidget(bar_, 3, 0, 1, 3);
    grid->addWidget(status_, 4, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(create_);
    buttons->addWidget(close_);
    grid->addLayout(buttons, 5, 0, 1, 3);

    connect(browse_, &QPushButton::clicked, this, &BackupScreen::browse);
    connect(create_, &QPushButton::clicked, this, &BackupScreen::createBackup);
    connect(close_, &QPushButton::clicked, this, [] { screenHost().close(ScreenKey::Backup); });
    connect(&timer_, &QTimer::timeout, this, &BackupScreen::onTick);

    // The whole path from the start: the user sees where the backup goes.
    path_->setText(defaultPath());
    // In auto-backup mode every control is disabled, so the run cannot be redirected or cancelled.
    if (session().AutoBackupMode) {
        timer_.start();
        description_->setText(QStringLiteral("Performing Auto Backup . . ."));
        path_->setEnabled(false);
        browse_->setEnabled(false);
        close_->setEnabled(false);
        create_->setEnabled(false);
    }
    // The progress rows keep their room while hidden, and the screen keeps its
    // size: nothing moves or squeezes when a backup or restore starts or ends.
    for (QWidget* w : std::initializer_list<QWidget*>{bar_, status_}) {
        QSizePolicy policy = w->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        w->setSizePolicy(policy);
    }
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    status_->hide();
    bar_->hide();
}

void BackupScreen::onTick() {
    // ticks_ counts the ticks, so only the first one starts a backup.
    if (++ticks_ != 1) return;
    timer_.stop();
    // The path is rebuilt at the tick from the date then current.
    path_->setText(defaultPath());
    createBackup();
}

QString BackupScreen::defaultPath() {
    const QString folder = session().DatabaseFolder;
    // Without a database folder the path is empty, and createBackup then asks the user for one.
    return folder.isEmpty() ? QString() : QDir(folder).filePath(Backup::datedName(Clock::today()));
}

void BackupScreen::browse() {
    // An empty box suggests today's dated name alone; otherwise the dialog opens on the current
    // path.
    const QString suggested = path_->text().isEmpty() ? Backup::datedName(Clock::today()) : path_->text();
    const QString chosen =
        messages().saveFile(QStringLiteral("Back up Database ..."), suggested, QStringLiteral("Backup File (*.bk)"));
    // A cancelled dialog keeps the path the box held.
    if (!chosen.isEmpty()) path_->setText(chosen);
}

void BackupScreen::createBackup() {
    QString destination = path_->text().trimmed();
    // A name without a folder goes where the automatic backups are, never into
    // whatever folder the program was started from.
    if (!destination.isEmpty() && QFileInfo(destination).isRelative() && !session().DatabaseFolder.isEmpty()) {
        // With a database folder F, backup.bk becomes F/backup.bk, and the box shows the full
        // path.
        destination = QDir(session().DatabaseFolder).filePath(destination);
        path_->setText(destination);
    }
    // A path that is still empty or relative here had no database folder to resolve against, so
    // the user is asked to choose a path.
    if (destination.isEmpty() || QFileInfo(destination).isRelative()) {
        showMessage(QStringLiteral("Select Backup File Path and then Click Create Backup Button..."),
                    MessageIcon::Information, QStringLiteral("Select Backup Path ..."));
        return;
    }
    status_->show();
    bar_->show();
    busy_ = true;
    // The buttons stay disabled while busy_ is set; together with closeEvent this keeps the run
    // from being interrupted.
    for (QPushButton* b : {browse_, create_, close_}) b->setEnabled(false);
    try {
        const auto progress = [this](int percent) { onProgress(percent); };
        // Today's dated backup in the backup folder is checked, and only then are
        // older ones the scheme no longer keeps removed.
        const QDate today = Clock::today();
        const QFileInfo target(destination);
        // The dated scheme applies only when the file is today's dated name directly in the
        // database folder; any other target gets a plain backup at that path.
        if (target.fileName() == Backup::datedName(today) && !session().DatabaseFolder.isEmpty() &&
            QDir(target.absolutePath()) == QDir(session().DatabaseFolder))
            Backup::createDated(db(), session().DatabaseFolder, today, SettingsStore().backupKeeping(), progress);
        else
            Backup::create(db(), destination, progress);
        showMessage(
            QStringLiteral("Your database is now Backed up and saved.\nRemember to Back your database everyday"));
    } catch (const std::exception& e) {
        // The error text is built with the destination, so the message names the file that failed.
        showError(Backup::BackupError(Backup::failureText(destination, e)));
    }
    busy_ = false;
    // In auto-backup mode the buttons stay disabled, since the window is closed next.
    for (QPushButton* b : {browse_, create_, close_}) b->setEnabled(!session().AutoBackupMode);
    bar_->setValue(0);
    // The screen closes after success and failure alike; busy_ was cleared just before, so
    // closeEvent lets it go.
    screenHost().close(ScreenKey::Backup);
    if (session().AutoBackupMode) {
        // The main window holds the screen area; closing it again ends the exit.
        if (QMdiArea* area = screenHost().area()) area->window()->close();
    }
}

void BackupScreen::onProgress(int percent) {
    status_->setText(QStringLiteral("Compressing Database"));
    bar_->setValue(percent);
    // At 100 the compression is reported done, and the status text switches to saving the file.
    if (percent >= 100) status_->setText(QStringLiteral("Saving Compressed File ..."));
    // processEvents repaints the bar during the long work; it also delivers key and close events,
    // which busy_ turns away.
    QCoreApplication::processEvents();
}

void BackupScreen::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // A running backup finishes first; it never leaves half a file behind.
        if (!busy_ && !session().AutoBackupMode) screenHost().close(ScreenKey::Backup);
        return;
    }
    QWidget::keyPressEvent(event);
}

void BackupScreen::closeEvent(QCloseEvent* event) {
    if (busy_) {
        // Ignoring the close keeps the window open while busy_ is set; the close in createBackup
        // comes only after busy_ is cleared.
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}
