/*
 * Builds the splash screen and the About box on one shared panel. buildBrandPanel sets the
 * window's title, flags, palette and stacked captions, then returns the web-address label so the
 * About box can turn it into a link. The splash starts its single-shot timer in its constructor.
 * When the timer fires it emits timedOut and then closes; Esc instead stops the timer and closes
 * with no signal. The About box is modeless and also closes on Esc.
 */
#include "shell/Splash.h"

#include "core/Session.h"

#include <QDesktopServices>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Every caption of the panel goes through here: centred, with its own size and weight, while its
// colour still comes from the window's palette.
QLabel* brandLabel(const QString& text, int pointSize, bool bold, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPointSize(pointSize);
    font.setBold(bold);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// Title, "Developed & Managed", "By", the maker and the web address, top to bottom.
// Gold on dark blue through the palette, which reaches this window's own labels
// only, never a message box opened over it.
QLabel* buildBrandPanel(QDialog* window, bool titled) {
    window->setWindowTitle(kAppTitle);
    if (titled) {
        window->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                               Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    } else {
        // A panel, not a window to manage: no title bar, so no minimise or maximise.
        window->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    }
    // Both the Active and the Inactive groups are set, so the colours stay the same when the
    // window loses focus.
    QPalette brand = window->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        brand.setColor(group, QPalette::Window, QColor(0x0b, 0x1f, 0x5c));
        brand.setColor(group, QPalette::WindowText, QColor(0xff, 0xd7, 0x00));
    }
    window->setPalette(brand);
    // Without this the palette's Window colour would not be painted behind the labels.
    window->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(40, 30, 40, 30);
    layout->setSpacing(8);
    layout->addWidget(brandLabel(kAppTitle, 26, true, window));
    layout->addSpacing(16);
    // "&&" in a caption shows one "&".
    layout->addWidget(brandLabel(QStringLiteral("Developed & Managed"), 12, false, window));
    layout->addWidget(brandLabel(QStringLiteral("By"), 12, false, window));
    auto* maker = brandLabel(QStringLiteral("Tolvaran"), 16, true, window);
    maker->setObjectName(QStringLiteral("lblMaker"));
    layout->addWidget(maker);
    auto* web = brandLabel(AboutBox::webAddress(), 11, false, window);
    web->setObjectName(QStringLiteral("lblWebAddress"));
    layout->addWidget(web);
    // The layout's preferred size is raised to at least 520 by 320 and then fixed, so neither
    // window can be resized; a hint of 480 by 350 gives 520 by 350.
    window->setFixedSize(window->sizeHint().expandedTo(QSize(520, 320)));
    // The splash ignores this label; the About box restyles it as a link.
    return web;
}

}  // namespace

SplashWindow::SplashWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmSplash"));
    buildBrandPanel(this, false);
    // The hidden "Continue..." button of the old splash has no effect.
    auto* hidden = new QPushButton(QStringLiteral("Continue..."), this);
    hidden->setObjectName(QStringLiteral("cmdContinue"));
    hidden->hide();
    // Single-shot and started in the constructor, so timedOut fires once, kDelayMs after the
    // splash is built.
    timer_.setSingleShot(true);
    timer_.setInterval(kDelayMs);
    connect(&timer_, &QTimer::timeout, this, [this] {
        // Emitted before close(), so the caller opens the next window while the splash still
        // exists.
        emit timedOut();
        close();
    });
    timer_.start();
}

void SplashWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // Stopping the timer first means timedOut can never fire for a splash already closed by
        // Esc.
        timer_.stop();
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

QString AboutBox::webAddress() {
    return QStringLiteral("www.tolvaran.com");
}

AboutBox::AboutBox(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAbout"));
    setModal(false);
    QLabel* web = buildBrandPanel(this, true);
    QFont font = web->font();
    font.setBold(true);
    font.setUnderline(true);
    web->setFont(font);
    web->setCursor(Qt::PointingHandCursor);
    web->setText(QStringLiteral("<a style=\"color:#ffd700\" href=\"https://%1\">%1</a>").arg(webAddress()));
    web->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    connect(web, &QLabel::linkActivated, this, [](const QString& link) { QDesktopServices::openUrl(QUrl(link)); });
}

// Esc closes the box; every other key goes to QDialog.
void AboutBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}
