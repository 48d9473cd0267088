#pragma once
// Treatments (frm_treatments): the price list, one row per treatment and speciality.

#include "core/Grid.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class TreatmentStore {
public:
    // True when another treatment of the speciality has the name in any letter case.
    bool nameTaken(const QString& name, qint64 deptId, qint64 exceptId = 0);
    void insert(const QString& name, double price, qint64 deptId);
    void update(qint64 id, const QString& name, double price, qint64 deptId);
};

class TreatmentsScreen : public QWidget {
    Q_OBJECT
public:
    explicit TreatmentsScreen(QWidget* parent = nullptr);
    void reset();
    void save();
    void edit();
    void search();
    void print();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refreshButtons();
    void fillList(const QString& condition, const QVariantList& values, bool searching);
    void pickRow(int row);
    void specialityClicked(QListWidgetItem* item);

    TreatmentStore store_;
    QListWidget* specialities_;
    QLineEdit* name_;
    QLineEdit* price_;
    QLineEdit* searchText_;
    QComboBox* searchSpeciality_;
    QPushButton *add_, *edit_, *save_;
    Grid* grid_;
    QString mode_ = QStringLiteral("ADD");
    qint64 editedId_ = 0;
    bool inClick_ = false;
};
