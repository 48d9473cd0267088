#pragma once
// Back up Database (FRM_BACK_UP): compresses a snapshot of the working database
// into a .bk file; on exit it runs by itself and then closes the main window.

#include <QTimer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class BackupScreen : public QWidget {
    Q_OBJECT
public:
    explicit BackupScreen(QWidget* parent = nullptr);
    void browse();
    void createBackup();
    bool busy() const { return busy_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Clinic_Backup.bk in the database folder; empty while no folder is known.
    static QString defaultPath();
    void onTick();
    void onProgress(int percent);

    QLabel* description_;
    QLineEdit* path_;
    QProgressBar* bar_;
    QLabel* status_;
    QPushButton* browse_;
    QPushButton* create_;
    QPushButton* close_;
    QTimer timer_;
    int ticks_ = 0;
    bool busy_ = false;
};
