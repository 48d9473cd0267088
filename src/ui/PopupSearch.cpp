/*
 * One grid serves every attached box, and serving_ names the box the current list belongs to. Each
 * edit emits typed, then fills the grid from rows_ and drops it below that box. A click hides the
 * grid and hands the row back with that box. Escape, or the focus leaving the boxes and the grid,
 * hides it.
 */
#include "ui/PopupSearch.h"

#include "ui/Fill.h"
#include "ui/PopupGrid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

PopupSearch::PopupSearch(Grid* grid, GridLayout layout, std::function<QueryRows(const QString&)> rows, int width)
    : QObject(grid), grid_(grid), layout_(std::move(layout)), rows_(std::move(rows)), width_(width) {
    grid_->hide();
    connect(grid_, &Grid::rowClicked, this, [this](int row) {
        // Read before serving_ is cleared, and the guarded pointer gives nullptr if the box has
        // since been deleted.
        QLineEdit* box = serving_;
        grid_->hide();
        serving_ = nullptr;
        if (box) emit picked(box, row);
    });
}

void PopupSearch::attach(QLineEdit* box) {
    boxes_.append(box);
    box->installEventFilter(this);
    connect(box, &QLineEdit::textEdited, this, [this, box] { search(box); });
}

void PopupSearch::hide() {
    grid_->hide();
    serving_ = nullptr;
}

void PopupSearch::search(QLineEdit* box) {
    serving_ = box;
    emit typed(box);
    const QString text = box->text().trimmed();
    // The list drops down only when FillGrid returns true.
    if (FillGrid(
            grid_, [this, &text] { return rows_(text); }, layout_))
        showBelow(grid_, box, width_);
}

bool PopupSearch::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        hide();
        // Consumed so the Escape key reaches neither the box nor a dialog around it.
        return true;
    }
    if (event->type() == QEvent::FocusOut)
        QTimer::singleShot(0, this, [this] {
            QWidget* now = QApplication::focusWidget();
            for (QLineEdit* box : boxes_)
                if (now == box) return;
            if (now != grid_ && !grid_->isAncestorOf(now)) grid_->hide();
        });
    return QObject::eventFilter(watched, event);
}
