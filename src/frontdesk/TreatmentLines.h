#pragma once
// The invoice's treatment lines: every treatment the doctor gives, at the price
// for the chosen insurer, ticked when billed, with the quantity and amount of a
// ticked line typed in place (CellEditor, txt_Navigate). A tick gives a line
// quantity 1 when it had none; the lines read back as InvoiceLine values.

#include "frontdesk/InvoiceStore.h"

#include <QTreeWidget>

class CellEditor;

class TreatmentLines : public QTreeWidget {
    Q_OBJECT
public:
    explicit TreatmentLines(QWidget* parent = nullptr);

    void fill(const QList<InvoiceLine>& lines);
    void clearLines();
    // The ticked lines as typed.
    QList<InvoiceLine> ticked() const;
    // Usable or locked; a locked list closes its editor.
    void setEditable(bool editable);
    void closeEditor();

signals:
    // A line was ticked, unticked or typed into.
    void changed();

private:
    void itemTicked(QTreeWidgetItem* item, int column);
    void itemClicked(QTreeWidgetItem* item);
    void editorEntered();

    CellEditor* editor_;
    bool filling_ = false;
};
