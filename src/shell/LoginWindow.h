#pragma once
// The login window (frmlogin): asks once where the working database lives, then
// checks a login name and password. The start-up flow opens the main window on
// loggedIn and ends the program on quitRequested.

#include <QDialog>

class QFrame;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedLayout;

class LoginWindow : public QDialog {
    Q_OBJECT
public:
    explicit LoginWindow(QWidget* parent = nullptr);

    // The loading steps: the location dialog while no location is chosen, else
    // the working database and the prefilled boxes. False after an error (shown).
    // Opens the working database and shows the login boxes; false (after the
    // message, with the location frame open again) when it cannot be opened.
    bool loadWorkingDatabase();
    void logIn();
    // The location dialog's OK.
    void confirmLocation();
    void browseServerPath();

signals:
    // The session holds the user's rights; the window closes next.
    void loggedIn();
    // Cancel, Esc or closing the window without logging in.
    void quitRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Closing the window without logging in ends the program, like Cancel.
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showLocationAgain();
    void showPage(QWidget* page);

    QStackedLayout* pages_;
    QWidget* loginPage_;
    QLineEdit* user_;
    QLineEdit* password_;
    QFrame* location_;
    QRadioButton* local_;
    QRadioButton* server_;
    QRadioButton* database_;
    QLineEdit *serverHost_, *serverPort_, *serverDatabase_, *serverUser_;
    QLineEdit* serverPath_;
    QPushButton* browse_;
    bool loggedIn_ = false;
    // True only while the connection is on the working database: nobody logs in
    // on the local file in its place.
    bool workingOpen_ = false;
};
