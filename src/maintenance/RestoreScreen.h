#pragma once
// Restore Database (FRM_RESTORE): pick a .bk file with the root, folder and file
// lists and put its database in place of the working one. The backup is decoded
// and checked first, the user is asked (naming what it holds), a copy of the
// current data is kept, and "Undo Last Restore" brings that copy back.

#include <QWidget>

class QComboBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

class RestoreScreen : public QWidget {
    Q_OBJECT
public:
    explicit RestoreScreen(QWidget* parent = nullptr);
    // Shows a folder in the folder list and its backups in the file list; false
    // (after the message) when it cannot be read.
    bool showFolder(const QString& folder);
    QString currentFolder() const { return folder_; }
    void restore();
    // Restores the newest copy kept by a restore, after asking.
    void undoRestore();
    bool busy() const { return busy_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void driveChosen(int index);
    void selectDatabaseDrive();
    void onProgress(int percent);
    // Decodes and checks backup, asks with question(contents), restores with an
    // undo copy and tells what was done. success: the message's first line.
    bool restoreFile(const QString& backup, const QString& question, const QString& success);
    void showUndoCopy();
    void setBusy(bool busy);

    QComboBox* drives_;
    QListWidget* folders_;
    QListWidget* files_;
    QLabel* selected_;
    QLabel* status_;
    QProgressBar* bar_;
    QPushButton* restore_;
    QPushButton* undo_;
    QLabel* undoCopy_;
    QString folder_;
    bool busy_ = false;
    bool quiet_ = false;
};
