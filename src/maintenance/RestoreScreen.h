#pragma once
// Restore Database (FRM_RESTORE): pick a .bk file with the root, folder and file
// lists and put its database in place of the working one.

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
    bool busy() const { return busy_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void driveChosen(int index);
    void selectDatabaseDrive();
    void onProgress(int percent);

    QComboBox* drives_;
    QListWidget* folders_;
    QListWidget* files_;
    QLabel* selected_;
    QLabel* status_;
    QProgressBar* bar_;
    QPushButton* restore_;
    QString folder_;
    bool busy_ = false;
    bool quiet_ = false;
};
