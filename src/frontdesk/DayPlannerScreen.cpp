#include "frontdesk/DayPlannerScreen.h"

#include "core/Clock.h"
#include "core/Format.h"
#include "core/Messages.h"
#include "core/ScreenKeys.h"
#include "core/Session.h"
#include "frontdesk/BookingDialog.h"
#include "frontdesk/InvoiceScreen.h"
#include "ui/Fill.h"
#include "ui/FormRows.h"
#include "ui/PrintReport.h"
#include "ui/RightsGate.h"
#include "ui/ScreenHost.h"
#include "ui/WaitCursor.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QColor statusColour(int status) {
    switch (status) {
        case 1: return {128, 255, 128};  // booked
        case 2: return {128, 255, 255};  // waiting
        case 3: return {255, 128, 128};  // cancelled
        case 4: return {255, 192, 128};  // invoiced
        default: return {255, 224, 192};
    }
}

const QColor kGrey(192, 192, 192);
constexpr int kNarrowColumn = 2200 / 15;

// "Name\n(Speciality) (count)"; a speciality too long for the narrowest column
// goes on two lines, so that the header is read whole.
QString headerText(const PlannerDoctor& d, const QFontMetrics& metrics) {
    QString second = QStringLiteral("(%1) (%2)").arg(d.speciality).arg(d.appointments);
    if (metrics.horizontalAdvance(second) > kNarrowColumn - 8) {
        const qsizetype cut = second.lastIndexOf(QLatin1Char(' '), second.size() / 2 + 4);
        if (cut > 0) second[cut] = QLatin1Char('\n');
    }
    return d.name + QLatin1Char('\n') + second;
}

QToolButton* arrow(Qt::ArrowType type, const QString& name, const QString& tip, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setArrowType(type);
    b->setObjectName(name);
    b->setToolTip(tip);
    b->setAutoRaise(true);
    return b;
}

}  // namespace

DayPlannerScreen::DayPlannerScreen(QWidget* parent)
    : QWidget(parent),
      date_(new QDateEdit(this)),
      doctor_(new QComboBox(this)),
      patient_(new QComboBox(this)),
      byDate_(new QRadioButton(QStringLiteral("By Date"), this)),
      byAll_(new QRadioButton(QStringLiteral("By All"), this)),
      grid_(new Grid(this)),
      refresh_(new QTimer(this)) {
    setObjectName(QStringLiteral("frm_apps"));
    setWindowTitle(QStringLiteral("Appointments"));
    date_->setObjectName(QStringLiteral("s_app_date"));
    date_->setDisplayFormat(QStringLiteral("dddd MMM dd, yyyy"));
    date_->setLocale(QLocale::c());
    date_->setCalendarPopup(true);
    date_->setDate(Clock::today());
    auto* todayButton = namedButton(QStringLiteral("Today"), QStringLiteral("cmd_today"), this);
    doctor_->setObjectName(QStringLiteral("cmb_Doctor"));
    patient_->setObjectName(QStringLiteral("cmb_Patient"));
    for (QComboBox* box : {doctor_, patient_}) {
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMinimumContentsLength(16);
    }
    byDate_->setObjectName(QStringLiteral("opt_Date"));
    byAll_->setObjectName(QStringLiteral("opt_All"));
    byAll_->setChecked(true);
    auto* printButton = namedButton(QStringLiteral("Print"), QStringLiteral("cmd_applist"), this);
    auto* doctorCaption = new QLabel(QStringLiteral("Doctor"), this);
    doctorCaption->setObjectName(QStringLiteral("lbl_Doctor"));
    auto* patientCaption = new QLabel(QStringLiteral("Patient"), this);
    patientCaption->setObjectName(QStringLiteral("lbl_Patient"));
    auto* up = arrow(Qt::UpArrow, QStringLiteral("imgUp"), QStringLiteral("Top"), this);
    auto* down = arrow(Qt::DownArrow, QStringLiteral("imgDown"), QStringLiteral("Bottom"), this);
    auto* left = arrow(Qt::LeftArrow, QStringLiteral("imgLeft"), QStringLiteral("Scroll Left"), this);
    auto* right = arrow(Qt::RightArrow, QStringLiteral("imgRight"), QStringLiteral("Scroll Right"), this);

    auto* bar = new QHBoxLayout;
    bar->addWidget(date_);
    bar->addWidget(todayButton);
    bar->addSpacing(16);
    for (QWidget* w : std::initializer_list<QWidget*>{left, right, up, down}) bar->addWidget(w);
    bar->addStretch();
    for (QWidget* w : std::initializer_list<QWidget*>{doctorCaption, doctor_, patientCaption, patient_, byDate_, byAll_,
                                                      printButton})
        bar->addWidget(w);

    grid_->setObjectName(QStringLiteral("grd_Apps"));
    grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid_->setSelectionMode(QAbstractItemView::ContiguousSelection);
    grid_->setAlternatingRowColors(false);
    grid_->setWordWrap(true);
    grid_->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    grid_->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background: rgb(192,192,192); color: rgb(0,0,128); "
                       "border: 1px solid rgb(160,160,160); padding: 2px; }"));
    // Eight doctors side by side on a 1366 pixel screen; the hours scroll.
    grid_->setMinimumSize(90 + 8 * kNarrowColumn + 24, 400);
    grid_->viewport()->installEventFilter(this);
    date_->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(grid_, 1);

    connect(todayButton, &QPushButton::clicked, this, &DayPlannerScreen::today);
    connect(printButton, &QPushButton::clicked, this, &DayPlannerScreen::print);
    connect(left, &QToolButton::clicked, this, &DayPlannerScreen::scrollLeft);
    connect(right, &QToolButton::clicked, this, &DayPlannerScreen::scrollRight);
    connect(up, &QToolButton::clicked, grid_, &QTableView::scrollToTop);
    connect(down, &QToolButton::clicked, grid_, &QTableView::scrollToBottom);
    connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this, [](int section) {
        if (section >= 1) screenHost().open(ScreenKey::DoctorsStaff);
    });
    // A date picked in the calendar counts at once; a typed one with Enter.
    connect(date_->calendarWidget(), &QCalendarWidget::clicked, this,
            [this] { QTimer::singleShot(0, this, &DayPlannerScreen::buildPlanner); });
    // Bookings of other desks appear within a minute.
    refresh_->setInterval(60000);
    connect(refresh_, &QTimer::timeout, this, &DayPlannerScreen::buildPlanner);
    refresh_->start();

    try {
        FillCodeNameCombo(doctor_, store_.doctors(), QStringLiteral("-- All --"));
        // Every patient is read only when the filter is first used: at 100,000
        // patients that fill would hold up every opening of the planner.
        patient_->addItem(QStringLiteral("-- All --"), 0);
        patient_->installEventFilter(this);
    } catch (const std::exception& e) {
        showError(e);
    }
    buildPlanner();
}

qint64 DayPlannerScreen::slotMap(int column, int row) const {
    return form_.slotMap(column, row);
}

void DayPlannerScreen::buildPlanner() {
    PlannerDay day;
    const QDate date = date_->date();
    try {
        day = store_.day(date);
    } catch (const std::exception& e) {
        showError(e);
        return;
    }
    form_.build(day, date);
    const int rows = form_.rows();
    const int columns = form_.columns();
    const QVector<int>& columnOf = form_.columnOf();

    QStringList headers(columns, QString());
    headers[0] = QStringLiteral("Timing");
    for (int i = 0; i < day.doctors.size(); ++i)
        headers[columnOf[i]] = headerText(day.doctors[i], grid_->horizontalHeader()->fontMetrics());
    QVector<QVector<QVariant>> cells(rows, QVector<QVariant>(columns - 1));
    for (const DayPlannerForm::Block& b : form_.blocks())
        for (int r = b.start; r < b.start + b.length; ++r) cells[r - 1][b.column - 1] = b.text;

    GridModel* model = grid_->gridModel();
    grid_->clearSpans();
    model->setContent(headers, cells);
    for (int r = 1; r <= rows; ++r) {
        grid_->setTextMatrix(r, 0, day.times[r - 1].time);
        grid_->setCellBackground(r, 0, kGrey);
        grid_->setCellToolTip(r, 0, QString());
    }
    for (const DayPlannerForm::Block& b : form_.blocks())
        for (int r = b.start; r < b.start + b.length; ++r) {
            grid_->setCellBackground(r, b.column, statusColour(b.status));
            grid_->setCellToolTip(r, b.column, b.tip);
        }
    // A block spanning several times shows as one cell (a later one wins where two overlap).
    for (int col = 1; col < columns; ++col)
        for (int r = 1; r <= rows;) {
            int next = r + 1;
            while (form_.slotMap(col, r) && next <= rows && form_.slotMap(col, next) == form_.slotMap(col, r)) ++next;
            if (next - r > 1) grid_->setSpan(r - 1, col, next - r, 1);
            r = next;
        }
    grid_->setColumnWidth(0, 90);
    for (int i = 0; i < day.doctors.size(); ++i) {
        const int count = day.doctors[i].appointments;
        grid_->setColumnWidth(columnOf[i], (count > 99 ? 2500 : count > 9 ? 2350 : 2200) / 15);
    }
}

bool DayPlannerScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid_->viewport() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // After the view has updated its selection.
        QTimer::singleShot(0, this, &DayPlannerScreen::released);
    }
    if (watched == patient_ && !patientsFilled_ &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress)) {
        patientsFilled_ = true;
        try {
            FillCodeNameCombo(patient_, store_.patients(), QStringLiteral("-- All --"));
        } catch (const std::exception& e) {
            showError(e);
        }
    }
    if (watched == date_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) QTimer::singleShot(0, this, &DayPlannerScreen::buildPlanner);
    }
    return QWidget::eventFilter(watched, event);
}

void DayPlannerScreen::released() {
    const QModelIndex current = grid_->currentIndex();
    if (!current.isValid()) return;
    const int column = current.column() == 0 ? 1 : current.column();
    int top = INT_MAX, bottom = 0;
    for (const QModelIndex& index : grid_->selectionModel()->selectedIndexes()) {
        if (index.column() != current.column()) continue;
        top = std::min(top, index.row() + 1);
        bottom = std::max(bottom, index.row() + 1);
    }
    if (bottom == 0) top = bottom = current.row() + 1;
    selectSpan(top, bottom, column);
}

void DayPlannerScreen::selectSpan(int top, int bottom, int column) {
    const DayPlannerForm::SpanAction action = form_.span(top, bottom, column);
    switch (action.kind) {
        case DayPlannerForm::SpanAction::Nothing: return;
        case DayPlannerForm::SpanAction::DoctorsAndStaff: screenHost().open(ScreenKey::DoctorsStaff); return;
        case DayPlannerForm::SpanAction::DoctorBusy:
            showMessage(QStringLiteral("The doctor already have an appointment at this time!!!"), MessageIcon::Warning);
            return;
        case DayPlannerForm::SpanAction::Book: break;
    }
    buildPlanner();
    qint64 invoiceFor = 0;
    screenHost().openWith(ScreenKey::Booking, action.slot, true, [&invoiceFor](QWidget* dialog) {
        QObject::connect(static_cast<BookingDialog*>(dialog), &BookingDialog::invoiceRequested,
                         [&invoiceFor](qint64 id) { invoiceFor = id; });
    });
    if (invoiceFor > 0) {
        screenHost().openWith(ScreenKey::Invoices, InvoiceForAppointment{invoiceFor});
        return;
    }
    buildPlanner();
}

void DayPlannerScreen::scrollRight() {
    form_.scrollRight();
    buildPlanner();
}

void DayPlannerScreen::scrollLeft() {
    form_.scrollLeft();
    buildPlanner();
}

void DayPlannerScreen::today() {
    date_->setDate(Clock::today());
    buildPlanner();
}

void DayPlannerScreen::print() {
    if (!passGate(Right::Reports, Refusal::OpenModule)) return;
    QString formula;
    if (byDate_->isChecked()) formula = QStringLiteral("{Appointments.app_date}=#%1#").arg(formatDate(date_->date()));
    const auto add = [&formula](const QString& condition) {
        if (!formula.isEmpty()) formula += QStringLiteral(" and");
        formula += QLatin1Char(' ') + condition;
    };
    if (comboCode(doctor_) > 0) add(QStringLiteral("{appointments.app_doctor}=%1").arg(comboCode(doctor_)));
    if (comboCode(patient_) > 0) add(QStringLiteral("{patient_details.patientid}=%1").arg(comboCode(patient_)));
    ReportRequest request;
    request.Number = 1;
    request.SelectionFormula = formula.trimmed();
    request.Parameter1 = QLatin1Char('\'') + session().ClinicName + QLatin1Char('\'');
    printReport(request, std::nullopt);
}
