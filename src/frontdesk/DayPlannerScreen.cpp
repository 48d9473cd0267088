#include "frontdesk/DayPlannerScreen.h"

#include "core/Format.h"
#include "core/Messages.h"
#include "frontdesk/BookingDialog.h"
#include "frontdesk/InvoiceScreen.h"
#include "core/ScreenKeys.h"
#include "core/Session.h"
#include "ui/Fill.h"
#include "ui/FormRows.h"
#include "ui/PrintReport.h"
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
    date_->setDate(QDate::currentDate());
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
    if (column < 0 || column >= slotMap_.size() || row < 0 || row >= slotMap_[column].size()) return 0;
    return slotMap_[column][row];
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
    builtFor_ = date;
    const int rows = int(day.times.size());

    // Doctors from FirstDoctorColumn on, the rest wrapped to column 1.
    int columns = 2;
    QVector<int> columnOf(day.doctors.size());
    const int limit = std::min<int>(PlannerStore::kColumns, int(day.doctors.size()));
    int c = firstDoctorColumn_ - 1;
    for (int i = 0; i < day.doctors.size(); ++i) {
        ++c;
        if (c > columns - 1) {
            if (limit >= c)
                columns = c + 1;
            else
                c = 1;
        }
        columnOf[i] = c;
    }

    slotMap_ = QVector<QVector<qint64>>(columns, QVector<qint64>(rows + 1, 0));
    QStringList headers(columns, QString());
    headers[0] = QStringLiteral("Timing");
    for (int i = 0; i < day.doctors.size(); ++i) {
        const PlannerDoctor& d = day.doctors[i];
        headers[columnOf[i]] = headerText(d, grid_->horizontalHeader()->fontMetrics());
        slotMap_[columnOf[i]][0] = d.id;
    }
    for (int r = 1; r <= rows; ++r) slotMap_[0][r] = day.times[r - 1].timeId;

    QVector<QVector<QVariant>> cells(rows, QVector<QVariant>(columns - 1));
    struct Block {
        int column, start, length, status;
    };
    QList<Block> blocks;
    for (const PlannedAppointment& a : day.appointments) {
        int start = 0, column = 0;
        for (int r = 1; r <= rows && !start; ++r)
            if (slotMap_[0][r] == a.from) start = r;
        for (int col = 1; col < columns && !column; ++col)
            if (slotMap_[col][0] == a.doctor) column = col;
        const int end = std::min<qint64>(start + (a.to - a.from), rows + 1);
        if (start <= 0 || column <= 0 || end <= start) continue;
        const QString span =
            QStringLiteral("%1 – %2").arg(day.times[start - 1].time, end <= rows ? day.times[end - 1].time : QString());
        // A one-slot block has one line: the name and the time.
        const QString text = end - start > 1
                                 ? QStringLiteral("%1\n%2\nMob : %3").arg(a.patient.trimmed(), span, a.mobile)
                                 : QStringLiteral("%1  %2").arg(a.patient.trimmed(), day.times[start - 1].time);
        for (int r = start; r < end; ++r) {
            slotMap_[column][r] = a.id;
            cells[r - 1][column - 1] = text;
        }
        blocks.append({column, start, end - start, a.status});
    }

    GridModel* model = grid_->gridModel();
    grid_->clearSpans();
    model->setContent(headers, cells);
    for (int r = 1; r <= rows; ++r) {
        grid_->setTextMatrix(r, 0, day.times[r - 1].time);
        grid_->setCellBackground(r, 0, kGrey);
        grid_->setCellToolTip(r, 0, QString());
    }
    for (const Block& b : blocks)
        for (int r = b.start; r < b.start + b.length; ++r) {
            grid_->setCellBackground(r, b.column, statusColour(b.status));
            grid_->setCellToolTip(r, b.column, cells[r - 1][b.column - 1].toString());
        }
    // A block spanning several times shows as one cell (a later one wins where two overlap).
    for (int col = 1; col < columns; ++col)
        for (int r = 1; r <= rows;) {
            int next = r + 1;
            while (slotMap_[col][r] && next <= rows && slotMap_[col][next] == slotMap_[col][r]) ++next;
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
    const int rows = slotMap_.isEmpty() ? 0 : int(slotMap_[0].size()) - 1;
    if (top > bottom) std::swap(top, bottom);
    if (top < 1 || bottom > rows || column < 1 || column >= slotMap_.size()) return;
    if (top == 1 && bottom == rows) {
        screenHost().open(ScreenKey::DoctorsStaff);
        return;
    }
    if (slotMap_[column][0] <= 0) return;  // a column without a doctor
    const qint64 appointment = slotMap_[column][top];
    for (int r = top + 1; r <= bottom; ++r)
        if (slotMap_[column][r] != 0 && slotMap_[column][r] != appointment) {
            showMessage(QStringLiteral("The doctor already have an appointment at this time!!!"), MessageIcon::Warning);
            return;
        }
    BookingSlot slot;
    if (appointment == 0) {
        slot.timeFromId = slotMap_[0][top];
        slot.timeToId = slotMap_[0][bottom] + 1;
    } else {
        // The whole appointment, whichever of its cells was pressed.
        int first = top, last = top;
        while (first > 1 && slotMap_[column][first - 1] == appointment) --first;
        while (last < rows && slotMap_[column][last + 1] == appointment) ++last;
        slot.timeFromId = slotMap_[0][first];
        slot.timeToId = slotMap_[0][last] + 1;
    }
    slot.appointmentId = appointment;
    slot.doctorId = slotMap_[column][0];
    // The day the grid shows, never a date typed into the picker without Enter.
    slot.date = builtFor_;
    buildPlanner();
    qint64 invoiceFor = 0;
    screenHost().openWith(ScreenKey::Booking, slot, true, [&invoiceFor](QWidget* dialog) {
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
    const int columns = int(slotMap_.size());
    firstDoctorColumn_ = firstDoctorColumn_ < columns - 1 ? firstDoctorColumn_ + 1 : 1;
    buildPlanner();
}

void DayPlannerScreen::scrollLeft() {
    const int columns = int(slotMap_.size());
    firstDoctorColumn_ = firstDoctorColumn_ > 1 ? firstDoctorColumn_ - 1 : std::max(1, columns - 1);
    buildPlanner();
}

void DayPlannerScreen::today() {
    date_->setDate(QDate::currentDate());
    buildPlanner();
}

void DayPlannerScreen::print() {
    if (!session().hasRight(Right::Reports)) {
        showMessage(QStringLiteral("You are not authorised to open this module"));
        return;
    }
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
