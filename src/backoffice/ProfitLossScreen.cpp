/*
 * Shows a period's income and expense figures, for the clinic or one doctor, as a bar chart, and
 * prints them as report 26. The constructor lays out the date pickers, doctor combo and buttons,
 * wires their signals and calls reset, which sets both dates to today and refills the doctors
 * behind an "All" entry while resetting_ makes the redraws those changes trigger return early.
 * refreshChart asks the store for the figures and rebuilds the chart, keeping each bar's text in
 * bars_. print has the store write the statement lines into the report table, then prints the
 * serial-number range it returns.
 */
#include "backoffice/ProfitLossScreen.h"

#include "core/Clock.h"
#include "core/Messages.h"
#include "core/Requests.h"
#include "core/Session.h"
#include "ui/Fill.h"
#include "ui/FormRows.h"
#include "ui/PrintReport.h"
#include "ui/RightsGate.h"
#include "ui/WaitCursor.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValueAxis>

namespace {}  // namespace

ProfitLossScreen::ProfitLossScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frm_ProfitAndLoss"));
    setWindowTitle(QStringLiteral("Profit & Loss"));
    from_ = datePicker(this, QStringLiteral("dtp_DateFrom"));
    to_ = datePicker(this, QStringLiteral("dtp_DateTo"));
    doctor_ = new QComboBox(this);
    doctor_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    doctor_->setMinimumContentsLength(16);
    refresh_ = namedButton(QStringLiteral("Refresh"), QStringLiteral("cmd_Add"), this);
    print_ = namedButton(QStringLiteral("Print"), QStringLiteral("cmd_Print"), this);
    chart_ = new QChartView(this);
    chart_->setObjectName(QStringLiteral("chv_ProfitAndLoss"));
    chart_->setRenderHint(QPainter::Antialiasing);
    chart_->setMinimumSize(560, 340);

    auto* form = new QGridLayout;
    FormRows rows(form);
    rows.add(QStringLiteral("From"), from_, QStringLiteral("dtp_DateFrom"));
    rows.add(QStringLiteral("To"), to_, QStringLiteral("dtp_DateTo"));
    rows.add(QStringLiteral("Doctor"), doctor_, QStringLiteral("cmb_MadeBy"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(refresh_);
    buttons->addWidget(print_);
    auto* left = new QVBoxLayout;
    left->addLayout(form);
    left->addLayout(buttons);
    left->addStretch();
    auto* page = new QHBoxLayout(this);
    page->addLayout(left);
    page->addWidget(chart_, 1);

    connect(from_, &QDateEdit::dateChanged, this, &ProfitLossScreen::datesChanged);
    connect(to_, &QDateEdit::dateChanged, this, &ProfitLossScreen::datesChanged);
    // A doctor change redraws straight away; it skips the date-order check, which only date
    // changes go through.
    connect(doctor_, &QComboBox::currentIndexChanged, this, &ProfitLossScreen::refreshChart);
    // Refresh is wired to reset, not refreshChart, so it also puts both dates back to today and
    // reloads the doctor list.
    connect(refresh_, &QPushButton::clicked, this, &ProfitLossScreen::reset);
    connect(print_, &QPushButton::clicked, this, &ProfitLossScreen::print);
    reset();
}

void ProfitLossScreen::reset() {
    resetting_ = true;
    from_->setDate(Clock::today());
    to_->setDate(Clock::today());
    try {
        FillCodeNameCombo(doctor_, store_.doctors(), QStringLiteral("All"));
    } catch (const std::exception& e) {
        showError(e);
    }
    resetting_ = false;
    // The single redraw after the dates and combo are set, since every signal those setters fired
    // returned at the guard.
    refreshChart();
}

void ProfitLossScreen::datesChanged() {
    if (resetting_) return;
    // When To is before From, From is pulled back to To; that setDate fires dateChanged again,
    // which now passes the check and redraws, so the return here does not leave the chart stale.
    if (to_->date() < from_->date()) {
        showMessage(QStringLiteral("The To Date should be greater than the From Date"));
        from_->setDate(to_->date());
        from_->setFocus();
        return;
    }
    refreshChart();
}

void ProfitLossScreen::refreshChart() {
    if (resetting_) return;
    ProfitAndLoss pl;
    try {
        pl = store_.figures(from_->date(), to_->date(), comboCode(doctor_));
    } catch (const std::exception& e) {
        showError(e);
        // On a failed query the chart already shown stays as it was.
        return;
    }
    auto* chart = new QChart;
    chart->setTitle(
        QStringLiteral("%1 – %2: income against expenses").arg(formatDate(from_->date()), formatDate(to_->date())));
    chart->legend()->hide();
    auto* set = new QBarSet(QStringLiteral("Amount"));
    QStringList names;
    bars_.clear();
    // Adds the axis name, the bar value and the "name amount" text together, so the names, the
    // bars and bars_ line up index for index.
    const auto bar = [&](const QString& name, Money amount) {
        names << name;
        *set << amount.toDouble();
        bars_ << name + QLatin1Char(' ') + amount.toString();
    };
    bar(QStringLiteral("Income"), pl.sales);
    Money spent;
    for (const auto& [name, amount] : pl.groups) {
        bar(name, amount);
        spent += amount;
    }
    // Profit is income less the sum of the group bars; for example income 1000 with groups of 300
    // and 200 gives a Profit bar of 500.
    bar(QStringLiteral("Profit"), pl.sales - spent);
    set->setColor(QColor(31, 78, 156));
    set->setLabelColor(Qt::black);
    auto* series = new QBarSeries;
    series->append(set);
    series->setLabelsVisible(true);
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    series->setLabelsFormat(QStringLiteral("@value"));
    series->setLabelsPrecision(12);
    chart->addSeries(series);
    auto* x = new QBarCategoryAxis;
    x->append(names);
    chart->addAxis(x, Qt::AlignBottom);
    series->attachAxis(x);
    auto* y = new QValueAxis;
    y->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
    y->applyNiceNumbers();
    // QChartView::setChart releases the previous chart without deleting it, so it is deleted here
    // after the new one is in place.
    QChart* old = chart_->chart();
    chart_->setChart(chart);
    delete old;
}

QStringList ProfitLossScreen::chartBars() const {
    return bars_;
}

void ProfitLossScreen::print() {
    // Without the reports right nothing is prepared or printed.
    if (!passGate(Right::Reports, Refusal::PrintReports)) return;
    PreparedStatement st;
    {
        const WaitCursor wait;
        try {
            st = store_.prepare(from_->date(), to_->date(), comboCode(doctor_));
        } catch (const std::exception& e) {
            showError(e);
            return;
        }
    }
    ReportRequest request;
    request.Number = 26;
    // Limits the report to the rows this call just wrote, from st.first to st.last.
    request.SelectionFormula =
        QStringLiteral("{p_l_report.sl_no}>=%1 and {p_l_report.sl_no}<=%2").arg(st.first).arg(st.last);
    // Each date and the doctor's name go to the report wrapped in single quotes.
    request.Parameter1 = QLatin1Char('\'') + formatDate(from_->date()) + QLatin1Char('\'');
    request.Parameter2 = QLatin1Char('\'') + formatDate(to_->date()) + QLatin1Char('\'');
    request.Parameter3 = QLatin1Char('\'') + doctor_->currentText() + QLatin1Char('\'');
    printReport(request, std::nullopt);
}
