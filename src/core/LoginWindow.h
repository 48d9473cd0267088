#pragma once
// The login window (frmlogin).
//
// Temporary window: the database location dialog and the rest of the login
// window's behaviour come with the login work. Until then a missing location
// means the local database.

#include <QDialog>

class QLineEdit;
class QPushButton;

class LoginWindow : public QDialog {
    Q_OBJECT
public:
    explicit LoginWindow(QWidget* parent = nullptr);
    // Connects to the working database and prefills the boxes; false after an error.
    bool loadWorkingDatabase();
    void logIn();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLineEdit* user_;
    QLineEdit* password_;
};
