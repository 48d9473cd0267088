#pragma once
// A drop-down menu that draws the side bar and icons its captions ask for.

#include "menus/MenuMarkup.h"

#include <QMenu>

namespace Menus {

class SideBarMenu : public QMenu {
    Q_OBJECT
public:
    explicit SideBarMenu(const QString& title, QWidget* parent = nullptr);

    // Adds an item from its caption as written ("{IMG:9}Backup Database",
    // "Exit\tCtrl+Q", or a "{SIDEBAR:...}" caption, which sets the bar instead of
    // adding a command and returns nullptr). shortcut, when given, is the key the
    // item answers to; its text is drawn right-aligned.
    QAction* addMarkupItem(const QString& caption, const QString& shortcut = QString());
    void setSideBar(const SideBarStyle& bar);
    const std::optional<SideBarStyle>& sideBar() const { return sideBar_; }
    // The point size the title is drawn at on the current panel: the largest
    // that lets the whole title run along the bar inside its margins.
    int titlePointSize() const;
    // Space left free at each end of the title.
    static constexpr int kTitleMargin = 6;
    // The size a short menu makes room for, so that its title stays readable.
    static constexpr int kReadablePointSize = 8;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void keepTitleReadable();
    std::optional<SideBarStyle> sideBar_;
};

// The caption a menu item was created from, kept on the action.
QString originalCaption(const QAction* action);

}  // namespace Menus
