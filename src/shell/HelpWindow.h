#pragma once
// The program's own help page, shown when the clinic's help file is missing.

#include <QDialog>

class HelpWindow : public QDialog {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);
    // Shows the one help window (bringing it forward when open).
    static HelpWindow* showHelp(QWidget* parent);
};
