/*
 * Shows invoice lines in a three-column tree with a tick per line, and lets a CellEditor type a
 * ticked line's quantity and then its amount. fill loads the lines with filling_ set, so the
 * itemChanged handler ignores its own updates. A second data role remembers each tick state, so a
 * real toggle can be told apart from other changes on the name column. ticked() reads back the
 * checked rows from their texts, and changed is emitted after each toggle or entry.
 */
#include "frontdesk/TreatmentLines.h"

#include "core/Format.h"
#include "core/Messages.h"
#include "ui/CellEditor.h"

#include <QHeaderView>

namespace {

enum Column { kName = 0, kQty = 1, kAmount = 2 };
// kIdRole holds the treatment id; kWasTickedRole holds the tick state last seen, which itemTicked
// compares against.
constexpr int kIdRole = Qt::UserRole;
constexpr int kWasTickedRole = Qt::UserRole + 1;

}  // namespace

TreatmentLines::TreatmentLines(QWidget* parent) : QTreeWidget(parent) {
    setObjectName(QStringLiteral("lsv_Treatments"));
    setHeaderLabels({QStringLiteral("Treatment"), QStringLiteral("Qty"), QStringLiteral("Amount")});
    setRootIsDecorated(false);
    // The tree never edits cells in place; all typing goes through editor_.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setMinimumWidth(360);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(kName, QHeaderView::Stretch);
    header()->resizeSection(kQty, 60);
    header()->resizeSection(kAmount, 100);
    editor_ = new CellEditor(this);
    connect(this, &QTreeWidget::itemChanged, this, &TreatmentLines::itemTicked);
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { itemClicked(item); });
    connect(editor_, &CellEditor::entered, this, &TreatmentLines::editorEntered);
}

void TreatmentLines::clearLines() {
    fill({});
}

void TreatmentLines::fill(const QList<InvoiceLine>& lines) {
    // The editor is hidden before clear() deletes the rows it may sit over.
    editor_->hide();
    filling_ = true;
    clear();
    for (const InvoiceLine& line : lines) {
        auto* item = new QTreeWidgetItem(this);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setText(kName, line.name);
        item->setText(kQty, QString::number(line.quantity));
        item->setText(kAmount, line.price.toString());
        item->setTextAlignment(kQty, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(kAmount, Qt::AlignRight | Qt::AlignVCenter);
        item->setData(kName, kIdRole, line.treatment);
        // The tick is set before the remembered state, and filling_ makes itemTicked ignore the
        // itemChanged that each of them raises.
        item->setCheckState(kName, line.onInvoice ? Qt::Checked : Qt::Unchecked);
        item->setData(kName, kWasTickedRole, line.onInvoice);
    }
    filling_ = false;
}

QList<InvoiceLine> TreatmentLines::ticked() const {
    QList<InvoiceLine> lines;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = topLevelItem(i);
        if (item->checkState(kName) != Qt::Checked) continue;
        // Quantity and amount are parsed back from the shown text, so what the editor wrote is
        // what is returned, and every returned line is marked as on the invoice.
        lines.append({item->data(kName, kIdRole).toLongLong(), item->text(kName), typedNumber(item->text(kQty)),
                      Money::fromText(item->text(kAmount)), true});
    }
    return lines;
}

void TreatmentLines::setEditable(bool editable) {
    setEnabled(editable);
    if (!editable) editor_->hide();
}

void TreatmentLines::closeEditor() {
    editor_->hide();
}

void TreatmentLines::itemTicked(QTreeWidgetItem* item, int column) {
    // Text changes in Qty and Amount arrive here too and are dropped by the column test.
    if (filling_ || column != kName) return;
    const bool ticked = item->checkState(kName) == Qt::Checked;
    // Writing kWasTickedRole or the name text also raises itemChanged on this column; an unchanged
    // tick state means no toggle happened.
    if (ticked == item->data(kName, kWasTickedRole).toBool()) return;
    filling_ = true;
    item->setData(kName, kWasTickedRole, ticked);
    // A line showing Qty 0 becomes 1 when ticked.
    if (ticked && typedNumber(item->text(kQty)) == 0) item->setText(kQty, QStringLiteral("1"));
    filling_ = false;
    // An untick must not leave the editor open over a line that is no longer billed.
    if (!ticked && item == editor_->item()) editor_->hide();
    emit changed();
}

void TreatmentLines::itemClicked(QTreeWidgetItem* item) {
    // Only a ticked line in an enabled list opens the editor, and always on the Qty column first.
    if (item && item->checkState(kName) == Qt::Checked && isEnabled()) editor_->openOver(item, kQty);
}

void TreatmentLines::editorEntered() {
    QTreeWidgetItem* item = editor_->item();
    const QString text = editor_->text().trimmed();
    const bool quantity = editor_->column() == kQty;
    // A number the rule refuses stays in the editor to be put right.
    if (const std::optional<QString> refused =
            numberRefusal(text, quantity ? NumberKind::Quantity : NumberKind::Amount,
                          quantity ? QStringLiteral("Qty") : QStringLiteral("Amount"))) {
        showMessage(*refused);
        editor_->setFocus();
        return;
    }
    filling_ = true;
    // A valid quantity is stored in its plain form and the editor moves on to Amount; changed is
    // still emitted below, so totals follow each step.
    if (quantity) {
        item->setText(kQty, readTypedNumber(text, NumberKind::Quantity).plain);
        filling_ = false;
        editor_->openOver(item, kAmount);
    } else {
        item->setText(kAmount, typedMoney(text).toString());
        // The tick and its remembered state are both set under filling_, so entering an amount
        // raises no second changed from itemTicked.
        item->setCheckState(kName, Qt::Checked);
        item->setData(kName, kWasTickedRole, true);
        filling_ = false;
        editor_->close();
    }
    emit changed();
}
