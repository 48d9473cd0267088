#pragma once
// The screen of a list of names (diseases, specialities, referral sources): a
// name box, Add / Edit / Save / Delete / Print and the list. Each list gives its
// control names, texts and statements through a store; the rules of the screen
// (modes, enable rules, messages) live here once.

#include "core/Db.h"
#include "ui/EditMode.h"
#include "ui/Grid.h"
#include "ui/NamedRecordForm.h"

#include <QWidget>

class QLineEdit;
class QPushButton;

// The statements of one list.
class NameListStore {
public:
    virtual ~NameListStore() = default;
    // Id then name of every entry, in the order the clinic reads them.
    virtual QueryRows list() = 0;
    // The stored name of an entry (empty text when it is gone).
    virtual QString name(qint64 id) = 0;
    virtual void insert(const QString& name) = 0;
    virtual void rename(qint64 id, const QString& name) = 0;
    // Why the entry cannot be deleted (shown as a warning), or empty text.
    virtual QString deleteRefusal(qint64 id) = 0;
    // One transaction: deleteRefusal again, then the delete; the refusal (nothing
    // deleted) when the entry came into use since it was checked.
    virtual QString remove(qint64 id) = 0;
};

struct NameListTexts {
    QString objectName;  // the form
    QString caption;
    QString nameCaption;
    QString nameBox;
    QString gridName;
    GridLayout layout;
    QString deleteButton = QStringLiteral("cmd_delete");
    QString saveButton = QStringLiteral("cmd_save");
    int reportNumber = 0;  // its report in the catalogue; 0: no Print button
    // Specialities ask before checking the links; diseases check first.
    bool askBeforeCheck = false;
};

class NameListScreen : public QWidget {
    Q_OBJECT
public:
    NameListScreen(NameListTexts texts, std::unique_ptr<NameListStore> store, QWidget* parent = nullptr);
    ~NameListScreen() override;

    void reset();
    void save();
    void edit();
    void deletePicked();
    void print();
    EditMode mode() const { return form_.mode; }
    qint64 pickedId() const { return form_.id; }

private:
    // The name into the form, then its state onto the buttons.
    void applyState();
    void pickRow(int row);

    NameListTexts texts_;
    std::unique_ptr<NameListStore> store_;
    QLineEdit* name_;
    Grid* grid_;
    QPushButton* save_;
    QPushButton* edit_;
    NamedRecordForm form_;
    class UnsavedGuard* unsaved_ = nullptr;
};
