/*
 * Lets the user browse mounted volumes and folders for .bk backups and replace the working
 * database with one of them. The constructor builds the lists and opens the database folder.
 * Folder clicks go through showFolder, and a file click puts the full path in selected_, which
 * restore reads. restoreFile serves both restore and undoRestore: it decodes the backup, asks the
 * user, then applies it while keeping an undo copy. busy_ is set during both slow phases; it
 * disables the buttons and blocks Escape and closing, while processEvents in the progress
 * callbacks keeps the screen painting.
 */
#include "maintenance/RestoreScreen.h"

#include "backup/Backup.h"
#include "core/Db.h"
#include "core/Format.h"
#include "core/Messages.h"
#include "core/ScreenKeys.h"
#include "core/Session.h"
#include "ui/ScreenHost.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStorageInfo>

namespace {

QLabel* label(const QString& text, const char* name, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

// Mounted volumes stand for the drives of the old drive list.
QStringList roots() {
    // Only valid, ready volumes are listed, and each root appears once. The filesystem root is
    // added even when no volume reports it. Sorting gives the combo a stable order, so "/" comes
    // before "/media/usb".
    QStringList list;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady() && !list.contains(volume.rootPath())) list << volume.rootPath();
    if (!list.contains(QDir::rootPath())) list << QDir::rootPath();
    list.sort();
    return list;
}

// Picks the longest root that path equals or lies under, falling back to the filesystem root. With
// roots "/" and "/media/usb", the path "/media/usb/backups" gives "/media/usb". The path
// "/media/usb2/x" gives "/", because a root other than "/" only matches when a separator follows
// it.
QString rootOf(const QString& path) {
    QString best = QDir::rootPath();
    // Relative paths and ".." parts are resolved first, so the prefix tests compare like with
    // like.
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    for (const QString& root : roots())
        if ((clean == root || clean.startsWith(root.endsWith('/') ? root : root + '/')) && root.size() > best.size())
            best = root;
    return best;
}

}  // namespace

RestoreScreen::RestoreScreen(QWidget* parent)
    : QWidget(parent),
      drives_(new QComboBox(this)),
      folders_(new QListWidget(this)),
      files_(new QListWidget(this)),
      selected_(label(QString(), "Label1(1)", this)),
      status_(label(QString(), "Label3", this)),
      bar_(new QProgressBar(this)),
      restore_(new QPushButton(QStringLiteral("Restore It !"), this)),
      undo_(new QPushButton(QStringLiteral("Undo Last Restore"), this)),
      undoCopy_(label(QString(), "lbl_undo", this)) {
    setObjectName(QStringLiteral("FRM_RESTORE"));
    setWindowTitle(QStringLiteral("Restore Database ...."));
    drives_->setObjectName(QStringLiteral("Drive1"));
    folders_->setObjectName(QStringLiteral("Dir1"));
    files_->setObjectName(QStringLiteral("File1"));
    bar_->setObjectName(QStringLiteral("ProgressBar1"));
    // The range matches the 0..100 percents that the decode and apply callbacks pass in.
    bar_->setRange(0, 100);
    restore_->setObjectName(QStringLiteral("CMD_RESTORE"));
    undo_->setObjectName(QStringLiteral("cmd_undo"));
    undoCopy_->setWordWrap(true);
    undoCopy_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Two lines of height are reserved and the width is ignored, so the undo note wraps instead of
    // resizing the screen.
    undoCopy_->setMinimumHeight(undoCopy_->fontMetrics().lineSpacing() * 2);
    selected_->setStyleSheet(QStringLiteral("color: #0d47a1; font-weight: bold;"));
    // A long path wraps at its separators instead of widening the screen over the lists.
    selected_->setWordWrap(true);
    selected_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    selected_->setMinimumHeight(selected_->fontMetrics().lineSpacing() * 2);
    folders_->setMinimumSize(260, 220);
    files_->setMinimumSize(220, 220);

    auto* grid = new QGridLayout(this);
    grid->addWidget(label(QStringLiteral("Select Backed Up File and Click on  Restore Button"), "Label1(2)", this), 0,
                    0, 1, 2);
    grid->addWidget(drives_, 1, 0);
    grid->addWidget(folders_, 2, 0);
    grid->addWidget(files_, 1, 1, 2, 1);
    grid->addWidget(label(QStringLiteral("Selected Back Up File Path"), "Label1(0)", this), 3, 0, 1, 2);
    grid->addWidget(selected_, 4, 0, 1, 2);
    grid->addWidget(status_, 5, 0, 1, 2);
    grid->addWidget(bar_, 6, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(undoCopy_, 1);
    buttons->addWidget(undo_);
    buttons->addWidget(restore_);
    grid->addLayout(buttons, 7, 0, 1, 2);

    // Filled before the signal is connected, so the index change caused by adding the roots does
    // not call driveChosen.
    drives_->addItems(roots());
    connect(drives_, &QComboBox::currentIndexChanged, this, &RestoreScreen::driveChosen);
    // Each folder row holds its full path in UserRole. When that folder cannot be opened, the
    // message is shown and the lists go back to the database folder.
    connect(folders_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (!showFolder(item->data(Qt::UserRole).toString())) selectDatabaseDrive();
    });
    // The file list shows bare names, so the path is rebuilt from folder_, the folder the list was
    // filled from.
    connect(files_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { selected_->setText(QDir(folder_).filePath(item->text())); });
    connect(restore_, &QPushButton::clicked, this, &RestoreScreen::restore);
    connect(undo_, &QPushButton::clicked, this, &RestoreScreen::undoRestore);

    // The progress rows keep their room while hidden, and the screen keeps its
    // size: nothing moves or squeezes when a backup or restore starts or ends.
    for (QWidget* w : std::initializer_list<QWidget*>{bar_, status_}) {
        QSizePolicy policy = w->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        w->setSizePolicy(policy);
    }
    // SetFixedSize locks the window to the layout's size hint; together with the kept room, the
    // screen never resizes.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // Hidden until setBusy(true) shows them.
    status_->hide();
    bar_->hide();
    // Start where the automatic backups are: the database folder.
    selectDatabaseDrive();
    showUndoCopy();
}

namespace {

QString when(const QDateTime& time) {
    return formatDate(time.date()) + QStringLiteral(" at ") + time.toString(QStringLiteral("HH:mm"));
}

// Builds text such as "1 patient and 12 invoices (the newest of <date>)". The singular is used
// only for exactly one, and the newest part appears only when a valid date was read.
QString contentsText(const Backup::BackupContents& c) {
    const auto count = [](qint64 n, const char* one, const char* many) {
        return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
    };
    QString text =
        count(c.patients, "patient", "patients") + QStringLiteral(" and ") + count(c.invoices, "invoice", "invoices");
    if (c.newestInvoice.isValid()) text += QStringLiteral(" (the newest of %1)").arg(formatDate(c.newestInvoice));
    return text;
}

}  // namespace

// Also called from setBusy, so the undo state follows both the busy flag and a finished restore,
// which may have left a newer copy.
void RestoreScreen::showUndoCopy() {
    const QString copy = Backup::newestUndoCopy(session().DatabaseFolder);
    // Disabled while busy, so an undo cannot start over a running restore.
    undo_->setEnabled(!copy.isEmpty() && !busy_);
    undoCopy_->setText(copy.isEmpty() ? QString()
                                      : QStringLiteral("Kept before the last restore (%1): %2")
                                            .arg(when(QFileInfo(copy).lastModified()), QFileInfo(copy).fileName()));
}

void RestoreScreen::setBusy(bool busy) {
    busy_ = busy;
    bar_->setVisible(busy);
    status_->setVisible(busy);
    // Reset only when the work ends, so the next run starts its bar from zero.
    if (!busy) bar_->setValue(0);
    restore_->setEnabled(!busy);
    showUndoCopy();
}

// Uses the home folder when no database folder is known. The blocker stops setCurrentIndex from
// calling driveChosen, which would show the bare root instead. findText gives -1, and so no
// current item, when the root is not in the list.
void RestoreScreen::selectDatabaseDrive() {
    const QString folder = session().DatabaseFolder.isEmpty() ? QDir::homePath() : session().DatabaseFolder;
    {
        const QSignalBlocker block(drives_);
        drives_->setCurrentIndex(drives_->findText(rootOf(folder)));
    }
    // quiet_ silences showFolder for both tries: an unreadable database folder falls back to its
    // root without a message.
    quiet_ = true;
    if (!showFolder(folder)) showFolder(rootOf(folder));
    quiet_ = false;
}

void RestoreScreen::driveChosen(int index) {
    // Cleared first, so a file picked on the previous drive cannot be restored. An unreadable root
    // sends the lists back to the database folder.
    selected_->clear();
    const QString root = drives_->itemText(index);
    if (!QFileInfo(root).isReadable() || !QDir(root).exists()) {
        showMessage(QStringLiteral("Drive Can not be Accessed ..."), MessageIcon::Information,
                    QStringLiteral("Drive not Accessed ..."));
        selectDatabaseDrive();
        return;
    }
    showFolder(root);
}

bool RestoreScreen::showFolder(const QString& folder) {
    // Cleared even when the folder fails, so clicking an unreadable folder also drops the chosen
    // file.
    selected_->clear();
    const QDir dir(folder);
    // On failure, folder_ and both lists stay as they were.
    if (!dir.exists() || !QFileInfo(folder).isReadable()) {
        if (!quiet_)
            showMessage(QStringLiteral("Folder Can not be Accessed ..."), MessageIcon::Information,
                        QStringLiteral("Drive not Accessed ..."));
        return false;
    }
    folder_ = dir.absolutePath();
    folders_->clear();
    // The path from the root down, then the folders inside, indented like a tree.
    QStringList chain;
    // Walks up with cdUp until isRoot, and prepending puts the root first. For "/home/a/b" the
    // rows are "/", "  home", "    a" and "      b", and the subfolders follow at depth 4 with
    // eight spaces.
    for (QDir up(folder_);; up.cdUp()) {
        chain.prepend(up.absolutePath());
        if (up.isRoot()) break;
    }
    int depth = 0;
    for (const QString& path : chain) {
        // The root row shows its whole path, because fileName of a root is empty.
        const QString name = depth == 0 ? path : QFileInfo(path).fileName();
        auto* item = new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + name, folders_);
        item->setData(Qt::UserRole, path);
        if (path == folder_) folders_->setCurrentItem(item);
        ++depth;
    }
    for (const QString& sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
        auto* item = new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + sub, folders_);
        item->setData(Qt::UserRole, dir.absoluteFilePath(sub));
    }
    files_->clear();
    // Only *.bk files are listed, sorted by name without regard to case.
    files_->addItems(dir.entryList({QStringLiteral("*.bk")}, QDir::Files, QDir::Name | QDir::IgnoreCase));
    return true;
}

void RestoreScreen::restore() {
    const QString backup = selected_->text();
    // selected_ is empty until a file is clicked, and every drive or folder change clears it.
    if (backup.isEmpty()) {
        showMessage(QStringLiteral("Select Backup File Path and then Click Restore Button..."),
                    MessageIcon::Information, QStringLiteral("Select Path ..."));
        return;
    }
    const bool done = restoreFile(backup,
                                  QStringLiteral("Restore the backup \"%1\"?\n\nIt was written on %2 and holds %3.\n\n"
                                                 "Everything in the clinic's database is replaced by it. A copy of the "
                                                 "data as it is now is kept first, so the restore can be undone."),
                                  QStringLiteral("The database was restored from \"%1\": %2."));
    // Only a completed restore closes the screen; a refusal or an error leaves it open so another
    // file can be picked.
    if (done) screenHost().close(ScreenKey::Restore);
}

void RestoreScreen::undoRestore() {
    // Looks up the newest copy again rather than trusting the note. With no copy it returns
    // silently, and unlike restore it leaves the screen open afterwards.
    const QString copy = Backup::newestUndoCopy(session().DatabaseFolder);
    if (copy.isEmpty()) return;
    restoreFile(copy,
                QStringLiteral("Bring back the data as it was before the last restore (\"%1\", kept on %2, holding "
                               "%3)?\n\nThe data as it is now is kept first as well."),
                QStringLiteral("The data as it was before the restore is back (from \"%1\": %2)."));
}

bool RestoreScreen::restoreFile(const QString& backup, const QString& question, const QString& success) {
    // Busy during the decode, so its progress shows and the screen cannot be closed.
    setBusy(true);
    try {
        // Decoded and checked aside; nothing of the clinic changes before the answer.
        Backup::PreparedRestore prepared(backup, [this](int percent) { onProgress(percent); });
        const Backup::BackupContents& contents = prepared.contents();
        // Not busy while the question is open, so the bar and status are hidden during the answer.
        setBusy(false);
        // In question, %1 is the backup's path, %2 when it was written and %3 what it holds. In
        // success, %1 is the path and %2 the contents.
        if (askQuestion(question.arg(QDir::toNativeSeparators(backup), when(contents.written), contentsText(contents)),
                        Buttons::YesNo, MessageIcon::Question) != Answer::Yes)
            return false;
        setBusy(true);
        status_->setText(QStringLiteral("Keeping a copy of the current data ..."));
        // apply gets the working database file, the open connection and the database folder, which
        // is the folder newestUndoCopy searches. Its progress only moves the bar; the status keeps
        // the line set above.
        const Backup::RestoreReport report =
            prepared.apply(session().workingDatabasePath(), db(), session().DatabaseFolder, [this](int percent) {
                bar_->setValue(percent);
                QCoreApplication::processEvents();
            });
        setBusy(false);
        QString text = success.arg(QDir::toNativeSeparators(backup), contentsText(contents));
        // The note about removed characters is added only when the count is above zero; the undo
        // note only when a copy path was reported.
        if (report.nulsRemoved > 0)
            text +=
                QStringLiteral("\n\n%1 texts held a character the server cannot store; they were stored without it.")
                    .arg(report.nulsRemoved);
        if (!report.undoCopy.isEmpty())
            text += QStringLiteral(
                        "\n\nThe data as it was before is kept in \"%1\"; Undo Last Restore on the Restore "
                        "screen brings it back.")
                        .arg(QDir::toNativeSeparators(report.undoCopy));
        showMessage(text);
        return true;
    } catch (const std::exception& e) {
        // Any std::exception from decoding or applying ends here. Busy is cleared so the screen
        // can be used and closed again.
        setBusy(false);
        showError(e);
        return false;
    }
}

// Decode progress: the status reads "Uncompressing" until 100, then names the restore step.
// processEvents repaints the bar during the long call.
void RestoreScreen::onProgress(int percent) {
    status_->setText(QStringLiteral("Uncompressing Database"));
    bar_->setValue(percent);
    if (percent >= 100) status_->setText(QStringLiteral("Restoring Uncompressed File ..."));
    QCoreApplication::processEvents();
}

void RestoreScreen::keyPressEvent(QKeyEvent* event) {
    // Escape closes through the screen host, but never while busy. The key is consumed either way
    // and does not reach QWidget.
    if (event->key() == Qt::Key_Escape) {
        if (!busy_) screenHost().close(ScreenKey::Restore);
        return;
    }
    QWidget::keyPressEvent(event);
}

void RestoreScreen::closeEvent(QCloseEvent* event) {
    // Ignoring the close keeps the window open until setBusy(false).
    if (busy_) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}
