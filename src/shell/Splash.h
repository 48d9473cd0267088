#pragma once
// The splash screen shown at start-up and the About box with the same texts.

#include <QDialog>
#include <QTimer>

// Shown for two seconds; Esc closes it before anything else opens.
class SplashWindow : public QDialog {
    Q_OBJECT
public:
    explicit SplashWindow(QWidget* parent = nullptr);
    static constexpr int kDelayMs = 2000;

signals:
    // The timer fired: the caller opens the next window.
    void timedOut();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QTimer timer_;
};

class AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(QWidget* parent = nullptr);
    static QString webAddress();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
