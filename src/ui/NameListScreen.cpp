#include "ui/NameListScreen.h"

#include "core/Messages.h"
#include "ui/Fill.h"
#include "ui/FormRows.h"
#include "ui/PrintReport.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

NameListScreen::NameListScreen(NameListTexts texts, std::unique_ptr<NameListStore> store, QWidget* parent)
    : QWidget(parent),
      texts_(std::move(texts)),
      store_(std::move(store)),
      name_(new QLineEdit(this)),
      grid_(new Grid(this)) {
    setObjectName(texts_.objectName);
    setWindowTitle(texts_.caption);
    auto* form = new QGridLayout;
    FormRows rows(form);
    rows.add(texts_.nameCaption, name_, texts_.nameBox, true);
    name_->setMaxLength(50);

    auto* add = namedButton(QStringLiteral("Add"), QStringLiteral("cmd_Add"), this);
    edit_ = namedButton(QStringLiteral("Edit"), QStringLiteral("cmd_modify"), this);
    save_ = namedButton(QStringLiteral("Save"), texts_.saveButton, this);
    auto* remove = namedButton(QStringLiteral("Delete"), texts_.deleteButton, this);
    auto* printButton = namedButton(QStringLiteral("Print"), QStringLiteral("cmd_print"), this);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {add, edit_, save_, remove, printButton}) buttons->addWidget(b);
    buttons->addStretch();

    grid_->setObjectName(texts_.gridName);
    grid_->setMinimumSize(460, 320);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addWidget(grid_, 1);

    connect(add, &QPushButton::clicked, this, &NameListScreen::reset);
    connect(save_, &QPushButton::clicked, this, &NameListScreen::save);
    connect(edit_, &QPushButton::clicked, this, &NameListScreen::edit);
    connect(remove, &QPushButton::clicked, this, &NameListScreen::deletePicked);
    connect(printButton, &QPushButton::clicked, this, &NameListScreen::print);
    connect(name_, &QLineEdit::textChanged, this, &NameListScreen::refreshButtons);
    connect(grid_, &Grid::rowClicked, this, &NameListScreen::pickRow);
    reset();
}

NameListScreen::~NameListScreen() = default;

void NameListScreen::reset() {
    FillGrid(
        grid_, [this] { return store_->list(); }, texts_.layout);
    mode_ = EditMode::Add;
    name_->clear();
    refreshButtons();
    // Ready for the next name, not on whichever button took the focus last.
    name_->setFocus();
}

void NameListScreen::refreshButtons() {
    const bool named = !name_->text().trimmed().isEmpty();
    save_->setEnabled(named && mode_ == EditMode::Add);
    edit_->setEnabled(named && mode_ == EditMode::Edit);
}

void NameListScreen::pickRow(int row) {
    const qint64 id = grid_->idAt(row, 1);
    if (id <= 0) return;
    try {
        const QString name = store_->name(id);
        mode_ = EditMode::Edit;
        picked_ = id;
        name_->setText(name.trimmed());
    } catch (const std::exception& e) {
        showError(e);
    }
    refreshButtons();
}

void NameListScreen::save() {
    try {
        store_->insert(name_->text().trimmed());
        showMessage(QStringLiteral("Stored Successfully!!!"));
        reset();
    } catch (const std::exception& e) {
        showError(e);
    }
}

void NameListScreen::edit() {
    try {
        store_->rename(picked_, name_->text().trimmed());
        showMessage(QStringLiteral("Edited Successfully!!!"));
        reset();
    } catch (const std::exception& e) {
        showError(e);
    }
}

void NameListScreen::deletePicked() {
    try {
        // Nothing picked: nothing to delete, and nothing to report as deleted.
        if (picked_ <= 0) return;
        auto confirmed = [] { return askQuestion(QStringLiteral("Are you sure to delete?")) == Answer::Yes; };
        if (texts_.askBeforeCheck && !confirmed()) return;
        const QString refusal = store_->deleteRefusal(picked_);
        if (!refusal.isEmpty()) {
            showMessage(refusal, MessageIcon::Warning);
            return;
        }
        if (!texts_.askBeforeCheck && !confirmed()) return;
        const QString late = store_->remove(picked_);
        if (!late.isEmpty()) {
            showMessage(late, MessageIcon::Warning);
            return;
        }
        picked_ = 0;
        showMessage(QStringLiteral("Deleted Successfully!!!"));
        reset();
    } catch (const std::exception& e) {
        showError(e);
    }
}

void NameListScreen::print() {
    printReport(texts_.reportNumber);
}
