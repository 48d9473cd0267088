#pragma once
// The in-place editor of a list's number cells (txt_Navigate): a borderless box
// laid over one cell of a QTreeWidget, taking digits and "." only. Enter raises
// entered(); Esc and scrolling hide it and give the focus back to the list.

#include <QLineEdit>

class QTreeWidget;
class QTreeWidgetItem;

class CellEditor : public QLineEdit {
    Q_OBJECT
public:
    explicit CellEditor(QTreeWidget* list);

    // Lays the editor over the item's cell with its text, selected and focused;
    // stays hidden (and returns false) when the cell lies below the list's edge.
    bool openOver(QTreeWidgetItem* item, int column);
    // Hides it and gives the focus back to the list.
    void close();
    QTreeWidgetItem* item() const { return item_; }
    int column() const { return column_; }

signals:
    void entered();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QTreeWidget* list_;
    QTreeWidgetItem* item_ = nullptr;
    int column_ = 0;
};
