#pragma once
// Profit & Loss (frm_ProfitAndLoss): the statement of a period, for the clinic or
// one doctor, printed as report 26; beside it a bar chart of the income against
// the top-level expense groups of the same period.

#include "backoffice/ProfitLossStore.h"

#include <QWidget>

class QChartView;
class QComboBox;
class QDateEdit;
class QPushButton;

class ProfitLossScreen : public QWidget {
    Q_OBJECT
public:
    explicit ProfitLossScreen(QWidget* parent = nullptr);

    void reset();
    void print();
    // Bars of the chart as "name amount", income first (for tests).
    QStringList chartBars() const;

private:
    void datesChanged();
    void refreshChart();

    ProfitLossStore store_;
    QDateEdit *from_, *to_;
    QComboBox* doctor_;
    QPushButton *refresh_, *print_;
    QChartView* chart_;
    QStringList bars_;
    bool resetting_ = false;
};
