/*
 * Keeps one borderless QLineEdit over a list cell. openOver places it there; close, Esc and
 * vertical scrolling hide it. It remembers the item and column it was opened for, so whoever
 * handles entered() knows which cell the value belongs to.
 */
#include "ui/CellEditor.h"

#include "ui/KeyFilter.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTreeWidget>

// Parented to the viewport, so the geometry set in openOver is in viewport coordinates, the same
// as visualItemRect and sectionViewportPosition.
CellEditor::CellEditor(QTreeWidget* list) : QLineEdit(list->viewport()), list_(list) {
    setObjectName(QStringLiteral("txt_Navigate"));
    setFrame(false);
    setAlignment(Qt::AlignRight);
    // Plain white over the row's selection colour, so the cell reads as being edited.
    setStyleSheet(QStringLiteral("QLineEdit { background: white; color: black; border: 1px solid rgb(31,78,156); }"));
    installKeyFilter(this, KeyClass::Decimal);
    hide();
    connect(this, &QLineEdit::returnPressed, this, [this] {
        // Enter counts only while the box is shown and tied to an item; after close() item_ is
        // null and nothing is emitted.
        if (!isHidden() && item_) emit entered();
    });
    // A scroll would leave the box over the wrong row, so it hides; the item and column stay set.
    connect(list->verticalScrollBar(), &QScrollBar::valueChanged, this, &QWidget::hide);
}

bool CellEditor::openOver(QTreeWidgetItem* item, int column) {
    item_ = item;
    column_ = column;
    const QRect row = list_->visualItemRect(item);
    // A row reaching below the viewport's bottom edge is refused: with a viewport 200 high, a row
    // from 190 to 209 ends at 209, so the box stays hidden.
    if (row.bottom() > list_->viewport()->height()) {
        hide();
        return false;
    }
    const QHeaderView* header = list_->header();
    setGeometry(header->sectionViewportPosition(column), row.top(), header->sectionSize(column), row.height());
    setText(item->text(column));
    show();
    setFocus();
    SelectAllText(this);
    return true;
}

// Unlike Esc, this also clears the text and forgets the item, so a later Enter raises nothing.
void CellEditor::close() {
    clear();
    hide();
    item_ = nullptr;
    list_->setFocus();
}

void CellEditor::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        hide();
        list_->setFocus();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
