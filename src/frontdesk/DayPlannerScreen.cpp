/*
 * Shows a day of appointments, or one doctor's week, as a grid of doctor columns and time rows.
 * buildPlanner reads the day or week from store_, has form_ lay it out, then copies its headers,
 * text, colours, tool tips and spans into grid_. Every change (date, Week box, arrows, a move, a
 * cancel, the one-minute refresh_ timer) ends in another buildPlanner. Grid mouse and key events
 * pass through eventFilter: a press and release asks form_.span what to do, while a drag asks
 * form_.moveTo or resizeTo for an AppointmentMove. After a question, appointments_ stores that
 * move and it is remembered for Ctrl+Z. fitGrid fits rows and columns to the viewport,
 * placeNowLine marks the time now, and the remaining slots find the next free time and print or
 * save day lists.
 */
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

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cstdio>

namespace {

// Cell colour of an appointment status, also used for the legend; any status other than 1 to 4
// gets the pale orange default.
QColor statusColour(int status) {
    switch (status) {
        case 1: return {128, 255, 128};  // booked
        case 2: return {128, 255, 255};  // waiting
        case 3: return {255, 128, 128};  // cancelled
        case 4: return {255, 192, 128};  // invoiced
        default: return {255, 224, 192};
    }
}

// Background of the time column (column 0) and of the header sections.
const QColor kGrey(192, 192, 192);
// The least width of a doctor column in pixels: 2200 / 15 is 146 by integer division; busier
// doctors get 156 or 166 in buildPlanner.
constexpr int kNarrowColumn = 2200 / 15;

// "Name\n(Speciality) (count)"; a speciality too long for the narrowest column
// goes on two lines, so that the header is read whole.
QString headerText(const PlannerDoctor& d, const QFontMetrics& metrics) {
    // The second line holds the speciality and the day's count. When it is wider than a narrow
    // column less 8 pixels, the last space at or before the middle plus four becomes a line break.
    // For a 30-character line the search starts at index 19 and goes backward. With no space found
    // (or only at index 0) the line stays whole and is elided by the header.
    QString second = QStringLiteral("(%1) (%2)").arg(d.speciality).arg(d.appointments);
    if (metrics.horizontalAdvance(second) > kNarrowColumn - 8) {
        const qsizetype cut = second.lastIndexOf(QLatin1Char(' '), second.size() / 2 + 4);
        if (cut > 0) second[cut] = QLatin1Char('\n');
    }
    return d.name + QLatin1Char('\n') + second;
}

// A custom data role set by buildPlanner on every cell of a cancelled block and read by
// BlockDelegate to paint it in grey italics.
constexpr int kCancelledRole = Qt::UserRole + 40;
// Used by gridMouse: a press this close to the bottom of a block's cells starts a resize instead
// of a move.
constexpr int kEdge = 5;  // pixels above a block's lower edge that resize it

// A block's lines as far as they fit its height (a one-line block shows the name
// and the time); a cancelled appointment in grey italics. The tool tip has all.
class BlockDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The background and selection come from the style with the text cleared, and the lines are
    // then drawn by hand. The lines that fit are lineSpacing divisions of the cell height, at
    // least one. A block of one line joins its first two lines with two spaces, so the name and
    // the time both show. Otherwise the extra lines are dropped and each line left is trimmed,
    // centred and elided on the right.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        // The model's text: the option's has its line breaks turned into separators.
        const QString text = index.data(Qt::DisplayRole).toString();
        opt.text.clear();
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        if (text.isEmpty()) return;
        const bool cancelled = index.data(kCancelledRole).toBool();
        QFont font = opt.font;
        font.setItalic(cancelled);
        const QFontMetrics metrics(font);
        const QRect area = opt.rect.adjusted(3, 1, -3, -1);
        const int line = metrics.lineSpacing();
        // Example: a 40-pixel area with a 15-pixel line spacing fits 2 lines, so a 4-line block
        // shows its first 2.
        const int fit = std::max(1, area.height() / line);
        QStringList lines = text.split(QLatin1Char('\n'));
        if (lines.size() > fit)
            lines = fit == 1 ? QStringList{lines[0] + QStringLiteral("  ") + lines[1]} : lines.mid(0, fit);
        painter->save();
        painter->setFont(font);
        painter->setPen(opt.state & QStyle::State_Selected ? opt.palette.highlightedText().color()
                        : cancelled                        ? QColor(64, 64, 64)
                                                           : QColor(Qt::black));
        // The drawn lines are centred vertically; when they exceed the area the top stays at the
        // area's top instead of going above it.
        const int top = area.top() + std::max(0, (area.height() - int(lines.size()) * line) / 2);
        for (int i = 0; i < lines.size(); ++i)
            painter->drawText(QRect(area.left(), top + i * line, area.width(), line), Qt::AlignCenter,
                              metrics.elidedText(lines[i].trimmed(), Qt::ElideRight, area.width()));
        painter->restore();
    }
};

// A legend label painted in a status colour, with black text whatever the palette.
QLabel* legendEntry(const QString& text, const QColor& colour, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("QLabel { background: %1; color: black; border: 1px solid rgb(140,140,140); "
                                        "padding: 1px 8px; }")
                             .arg(colour.name()));
    return label;
}

// A flat arrow button for the toolbar; the name is its object name, the tip its tool tip.
QToolButton* arrow(Qt::ArrowType type, const QString& name, const QString& tip, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setArrowType(type);
    b->setObjectName(name);
    b->setToolTip(tip);
    b->setAutoRaise(true);
    return b;
}

}  // namespace

// Builds the toolbar, the grid and the legend row, wires the signals, fills the doctor list, and
// lays out the current day at once.
DayPlannerScreen::DayPlannerScreen(QWidget* parent)
    : QWidget(parent),
      date_(new QDateEdit(this)),
      doctor_(new QComboBox(this)),
      patient_(new QComboBox(this)),
      byDate_(new QRadioButton(QStringLiteral("By Date"), this)),
      byAll_(new QRadioButton(QStringLiteral("By All"), this)),
      week_(new QCheckBox(QStringLiteral("Week"), this)),
      length_(new QSpinBox(this)),
      found_(new QLabel(this)),
      grid_(new Grid(this)),
      nowLine_(new QFrame(grid_->viewport())),
      ghost_(new QFrame(grid_->viewport())),
      refresh_(new QTimer(this)) {
    setObjectName(QStringLiteral("frm_apps"));
    setWindowTitle(QStringLiteral("Appointments"));
    setProperty(kFillsArea, true);
    date_->setObjectName(QStringLiteral("s_app_date"));
    date_->setDisplayFormat(QStringLiteral("dddd MMM dd, yyyy"));
    // The C locale keeps the day and month names of the date format in English whatever the system
    // locale is.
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
    // By All is the default print selection: without By Date, print() adds no date condition.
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
    // Left and right rotate the doctors (or turn weeks); up and down jump to the top or bottom of
    // the day.
    for (QWidget* w : std::initializer_list<QWidget*>{left, right, up, down}) bar->addWidget(w);
    bar->addSpacing(8);
    bar->addWidget(week_);
    bar->addStretch();
    for (QWidget* w : std::initializer_list<QWidget*>{doctorCaption, doctor_, patientCaption, patient_, byDate_, byAll_,
                                                      printButton})
        bar->addWidget(w);

    grid_->setObjectName(QStringLiteral("grd_Apps"));
    grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
    // A press dragged over cells selects a contiguous span, which released() turns into the rows a
    // booking asks for.
    grid_->setSelectionMode(QAbstractItemView::ContiguousSelection);
    grid_->setAlternatingRowColors(false);
    grid_->setWordWrap(true);
    grid_->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    grid_->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background: rgb(192,192,192); color: rgb(0,0,128); "
                       "border: 1px solid rgb(160,160,160); padding: 2px; }"));
    // Eight doctors side by side on a 1366 pixel screen; the hours fit the height
    // when they can.
    grid_->setMinimumSize(90 + 8 * kNarrowColumn + 24, 300);
    grid_->setItemDelegate(new BlockDelegate(grid_));
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // One line of text plus 4 pixels is the least row height; fitGrid never makes a row shorter
    // than this.
    grid_->verticalHeader()->setMinimumSectionSize(grid_->fontMetrics().lineSpacing() + 4);
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid_->setMouseTracking(true);
    // The viewport's mouse and resize events, the grid's keys and the date edit's Enter all reach
    // eventFilter.
    grid_->viewport()->installEventFilter(this);
    grid_->installEventFilter(this);
    date_->installEventFilter(this);
    nowLine_->setObjectName(QStringLiteral("lin_Now"));
    nowLine_->setToolTip(QStringLiteral("The time now"));
    nowLine_->setStyleSheet(QStringLiteral("background: rgb(200,0,0);"));
    // The red line and the drop outline let the mouse through, so presses and moves under them
    // still reach the viewport's filter.
    nowLine_->setAttribute(Qt::WA_TransparentForMouseEvents);
    nowLine_->hide();
    ghost_->setObjectName(QStringLiteral("fra_DropPlace"));
    ghost_->setStyleSheet(QStringLiteral("border: 2px dashed rgb(0,0,128); background: rgba(0,0,128,40);"));
    ghost_->setAttribute(Qt::WA_TransparentForMouseEvents);
    ghost_->hide();
    // Rows scroll under the now line, so it is placed again on every vertical scroll.
    connect(grid_->verticalScrollBar(), &QScrollBar::valueChanged, this, &DayPlannerScreen::placeNowLine);

    auto* legend = new QHBoxLayout;
    auto* legendCaption = new QLabel(QStringLiteral("Colours:"), this);
    legendCaption->setObjectName(QStringLiteral("lbl_Legend"));
    legend->addWidget(legendCaption);
    for (const auto& [text, status] : {std::pair{"Booked", 1}, std::pair{"Waiting", 2},
                                       std::pair{"Cancelled (time free again)", 3}, std::pair{"Invoiced", 4}})
        legend->addWidget(legendEntry(QString::fromLatin1(text), statusColour(status), this));
    auto* keys =
        new QLabel(QStringLiteral("Drag a block to move it, its lower edge to change its length; Enter books "
                                  "or opens, Delete cancels, Page Up/Down change the day, Ctrl+Z undoes a move"),
                   this);
    keys->setObjectName(QStringLiteral("lbl_Keys"));
    keys->setWordWrap(true);
    legend->addWidget(keys, 1);
    length_->setObjectName(QStringLiteral("spn_Length"));
    // Next Free Time looks for a run of 1 to 12 consecutive slots, 2 by default.
    length_->setRange(1, 12);
    length_->setValue(2);
    length_->setSuffix(QStringLiteral(" slots"));
    length_->setToolTip(QStringLiteral("How many time slots the free time must have"));
    auto* nextFree = namedButton(QStringLiteral("Next Free Time"), QStringLiteral("cmd_nextfree"), this);
    nextFree->setToolTip(
        QStringLiteral("The first free time of the doctor chosen in the Doctor list (or of the "
                       "column of the cell cursor), from the day shown on"));
    found_->setObjectName(QStringLiteral("lbl_NextFree"));
    legend->addWidget(found_);
    legend->addWidget(length_);
    legend->addWidget(nextFree);
    auto* dayList = namedButton(QStringLiteral("Day List"), QStringLiteral("cmd_daylist"), this);
    dayList->setToolTip(
        QStringLiteral("The day's appointments with the patients' numbers: printed, or a doctor's "
                       "saved for a spreadsheet or a calendar"));
    // Day List opens a menu: printing the day's report, or saving the chosen doctor's day as CSV
    // or as an .ics calendar file.
    auto* listMenu = new QMenu(dayList);
    const auto addAction = [listMenu](const QString& text, const QString& name) {
        QAction* action = listMenu->addAction(text);
        action->setObjectName(name);
        return action;
    };
    connect(addAction(QStringLiteral("Print the day's list"), QStringLiteral("act_PrintList")), &QAction::triggered,
            this, &DayPlannerScreen::printDayList);
    connect(addAction(QStringLiteral("Save the doctor's day as CSV..."), QStringLiteral("act_SaveCsv")),
            &QAction::triggered, this, [this] { saveDayList(false); });
    connect(addAction(QStringLiteral("Save the doctor's day for a calendar (.ics)..."), QStringLiteral("act_SaveIcs")),
            &QAction::triggered, this, [this] { saveDayList(true); });
    dayList->setMenu(listMenu);
    legend->addWidget(dayList);
    connect(nextFree, &QPushButton::clicked, this, &DayPlannerScreen::nextFreeTime);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(grid_, 1);
    layout->addLayout(legend);

    connect(todayButton, &QPushButton::clicked, this, &DayPlannerScreen::today);
    connect(printButton, &QPushButton::clicked, this, &DayPlannerScreen::print);
    week_->setObjectName(QStringLiteral("chk_Week"));
    week_->setToolTip(
        QStringLiteral("One doctor's week: the doctor chosen in the Doctor list, or of the cell "
                       "cursor's column"));
    connect(week_, &QCheckBox::toggled, this, &DayPlannerScreen::showWeek);
    connect(left, &QToolButton::clicked, this, &DayPlannerScreen::scrollLeft);
    connect(right, &QToolButton::clicked, this, &DayPlannerScreen::scrollRight);
    connect(up, &QToolButton::clicked, grid_, &QTableView::scrollToTop);
    connect(down, &QToolButton::clicked, grid_, &QTableView::scrollToBottom);
    // Section 0 is the Timing column and does nothing. In a week a day's header switches to that
    // day with every doctor by unchecking Week, whose toggled signal rebuilds. In a day any doctor
    // header opens the doctors and staff screen.
    connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (section < 1) return;
        // A day of a week: that day, every doctor.
        if (form_.isWeek()) {
            date_->setDate(form_.columnDate(section));
            week_->setChecked(false);
            return;
        }
        screenHost().open(ScreenKey::DoctorsStaff);
    });
    // A date picked in the calendar counts at once; a typed one with Enter.
    connect(date_->calendarWidget(), &QCalendarWidget::clicked, this,
            [this] { QTimer::singleShot(0, this, &DayPlannerScreen::buildPlanner); });
    // Bookings of other desks appear within a minute.
    refresh_->setInterval(60000);
    // The same rebuild every minute re-reads the store, so bookings made elsewhere show without a
    // user action.
    connect(refresh_, &QTimer::timeout, this, &DayPlannerScreen::buildPlanner);
    refresh_->start();

    // A failing doctor fill shows its error and the screen still opens; the planner is built
    // regardless.
    try {
        FillCodeNameCombo(doctor_, store_.doctors(), QStringLiteral("-- All --"));
        // Every patient is read only when the filter is first used: at 100,000
        // patients that fill would hold up every opening of the planner.
        patient_->addItem(QStringLiteral("-- All --"), 0);
        patient_->installEventFilter(this);
    } catch (const std::exception& e) {
        showError(e);
    }
    // The first layout, of today, since date_ was set to Clock::today() above.
    buildPlanner();
}

// The screen's own view of the form's map: an appointment id for a cell, a doctor id in row 0 or a
// timeId in column 0.
qint64 DayPlannerScreen::slotMap(int column, int row) const {
    return form_.slotMap(column, row);
}

// Rebuilds the whole grid from the store. A failing read shows its error and keeps the grid as it
// was, since the form is not rebuilt then.
void DayPlannerScreen::buildPlanner() {
    found_->clear();
    PlannerDay day;
    const QDate date = date_->date();
    // Week mode needs both the box checked and a doctor remembered by showWeek or nextFreeTime;
    // otherwise a single day is shown.
    const bool week = week_->isChecked() && weekDoctor_ > 0;
    // A week runs Monday to Sunday.
    const QDate monday = date.addDays(1 - date.dayOfWeek());
    try {
        day = week ? store_.week(weekDoctor_, monday) : store_.day(date);
    } catch (const std::exception& e) {
        showError(e);
        return;
    }
    if (week)
        form_.buildWeek(day, monday);
    else
        form_.build(day, date);
    const int rows = form_.rows();
    const int columns = form_.columns();
    const QVector<int>& columnOf = form_.columnOf();

    QStringList headers(columns, QString());
    headers[0] = QStringLiteral("Timing");
    // Every column starts at the narrow width; in a day a doctor's own count raises it below,
    // while a week keeps all seven narrow.
    minWidths_ = QVector<int>(columns, kNarrowColumn);
    if (week) {
        // "Hana Ito\nMonday Dec 14 (3)": the doctor's name over each day.
        QVector<int> counts(columns, 0);
        // Counts the drawn blocks of each day column for the header's number in brackets.
        for (const DayPlannerForm::Block& b : form_.blocks()) ++counts[b.column];
        const QString name = day.doctors.isEmpty() ? QString() : day.doctors[0].name;
        for (int c = 1; c < columns; ++c)
            headers[c] = QStringLiteral("%1\n%2 (%3)")
                             .arg(name, form_.columnDate(c).toString(QStringLiteral("dddd MMM dd")))
                             .arg(counts[c]);
    } else {
        for (int i = 0; i < day.doctors.size(); ++i) {
            headers[columnOf[i]] = headerText(day.doctors[i], grid_->horizontalHeader()->fontMetrics());
            const int count = day.doctors[i].appointments;
            // A doctor with 10 to 99 appointments gets 2350 / 15 = 156 pixels, with 100 or more
            // 2500 / 15 = 166, so the count in the header fits.
            minWidths_[columnOf[i]] = (count > 99 ? 2500 : count > 9 ? 2350 : 2200) / 15;
        }
    }
    // Cell text by model row (grid row minus one) and doctor column minus one; column 0 holds no
    // block text.
    QVector<QVector<QVariant>> cells(rows, QVector<QVariant>(columns - 1));
    for (const DayPlannerForm::Block& b : form_.blocks())
        for (int r = b.start; r < b.start + b.length; ++r) cells[r - 1][b.column - 1] = b.text;

    GridModel* model = grid_->gridModel();
    grid_->clearSpans();
    model->setContent(headers, cells);
    for (int r = 1; r <= rows; ++r) {
        // Time labels come from the day's times in order: grid row r shows times[r - 1], and
        // placeNowLine parses these labels back.
        grid_->setTextMatrix(r, 0, day.times[r - 1].time);
        grid_->setCellBackground(r, 0, kGrey);
        grid_->setCellToolTip(r, 0, QString());
    }
    for (const DayPlannerForm::Block& b : form_.blocks())
        for (int r = b.start; r < b.start + b.length; ++r) {
            grid_->setCellBackground(r, b.column, statusColour(b.status));
            grid_->setCellToolTip(r, b.column, b.tip);
            // The model's role is set on each covered row so a cancelled block's cell paints grey
            // and italic in BlockDelegate.
            model->setCellRole(r - 1, b.column, kCancelledRole, b.cancelled());
        }
    // A block spanning several times shows as one cell (a later one wins where two overlap).
    for (int col = 1; col < columns; ++col)
        for (int r = 1; r <= rows;) {
            // Walks each column's runs: while the current row holds an appointment and the next
            // row holds the same id, the run grows. Example: rows 3 to 5 of one appointment give a
            // span at model row 2 of 3 rows. An empty row or a run of one gets no span.
            int next = r + 1;
            while (form_.slotMap(col, r) && next <= rows && form_.slotMap(col, next) == form_.slotMap(col, r)) ++next;
            if (next - r > 1) grid_->setSpan(r - 1, col, next - r, 1);
            r = next;
        }
    // The time column keeps a fixed 90 pixels; fitGrid shares the rest among the doctor columns.
    grid_->setColumnWidth(0, 90);
    fitGrid();
}

// Turning Week on needs a doctor: the Doctor list's choice or the cell cursor's column, else the
// first shown column's doctor. Turning it off keeps weekDoctor_ but buildPlanner then shows the
// day.
void DayPlannerScreen::showWeek(bool on) {
    if (on) {
        qint64 doctor = chosenDoctor();
        if (doctor <= 0) doctor = form_.slotMap(1, 0);
        if (doctor <= 0) {
            showMessage(QStringLiteral("Choose a doctor in the Doctor list, or a cell in the doctor's column, first."),
                        MessageIcon::Information);
            // Unchecking with signals blocked keeps toggled from calling showWeek again and
            // rebuilding.
            const QSignalBlocker quiet(week_);
            week_->setChecked(false);
            return;
        }
        weekDoctor_ = doctor;
    }
    buildPlanner();
}

// Sizes rows and columns to the viewport. fitting_ stops a call made while it runs, because
// changing row heights and column widths can resize the viewport again. It ends by placing the now
// line on the new geometry.
void DayPlannerScreen::fitGrid() {
    if (fitting_) return;
    fitting_ = true;
    const int rows = form_.rows(), columns = form_.columns();
    // The room the cells would have without scroll bars.
    QSize room = grid_->viewport()->size();
    if (grid_->verticalScrollBar()->isVisible()) room.rwidth() += grid_->verticalScrollBar()->width();
    if (grid_->horizontalScrollBar()->isVisible()) room.rheight() += grid_->horizontalScrollBar()->height();
    // Rows: the whole day in view while a line of text still fits a slot.
    const int least = grid_->verticalHeader()->minimumSectionSize();
    // Example: 600 pixels of room and 24 rows give 25-pixel rows; with 60 rows the least height
    // wins and the grid scrolls.
    const int height = rows > 0 ? std::max(least, room.height() / rows) : least;
    grid_->verticalHeader()->setDefaultSectionSize(height);
    for (int r = 0; r < rows; ++r) grid_->setRowHeight(r, height);
    // Doctor columns: at least their width by the day's count, sharing the rest.
    int width = room.width() - grid_->columnWidth(0);
    // When the rows overflow the height a vertical scroll bar will show, so its width is kept free
    // for it.
    if (height * rows > room.height()) width -= grid_->verticalScrollBar()->sizeHint().width();
    int used = 0;
    for (int c = 1; c < columns; ++c) used += minWidths_.value(c, kNarrowColumn);
    // The room left over after every column's least width is shared equally; pixels that do not
    // divide evenly stay unused. Example: 300 spare pixels over 8 doctor columns add 37 to each.
    const int extra = columns > 1 ? std::max(0, width - used) / (columns - 1) : 0;
    for (int c = 1; c < columns; ++c) grid_->setColumnWidth(c, minWidths_.value(c, kNarrowColumn) + extra);
    fitting_ = false;
    placeNowLine();
}

// Hides the line, then shows it over today's columns at the point between two time labels that the
// time now reaches. It stays hidden when no column shows today or the day has no rows.
void DayPlannerScreen::placeNowLine() {
    const QDateTime now = Clock::now();
    const int rows = form_.rows();
    nowLine_->hide();
    // Over the columns of today (every doctor's, or today's in a week).
    int left = 0, right = 0;
    // Today's columns need not be one: in a day all doctor columns show today, in a week just one,
    // and the line runs from the first to the last of them.
    for (int c = 1; c < form_.columns(); ++c) {
        if (form_.columnDate(c) != now.date()) continue;
        if (!left) left = grid_->columnViewportPosition(c);
        right = grid_->columnViewportPosition(c) + grid_->columnWidth(c);
    }
    if (!left || rows == 0) return;
    // Between the slot it falls in and the next one, by the minutes passed.
    QList<QTime> times;
    // The slot times are parsed back from the time column's labels; a label slotTime cannot read
    // gives an invalid time and that row is skipped.
    for (int r = 1; r <= rows; ++r) times << slotTime(grid_->textMatrix(r, 0));
    for (int r = 0; r < rows; ++r) {
        if (!times[r].isValid() || times[r] > now.time()) continue;
        // The end of a slot is the next label, or for the last row the last label plus the
        // interval before it. Example: 16:45 after 16:30 ends at 17:00.
        const QTime next = r + 1 < rows                      ? times[r + 1]
                           : r > 0 && times[r - 1].isValid() ? times[r].addSecs(times[r - 1].secsTo(times[r]))
                                                             : QTime();
        if (!next.isValid() || next <= times[r] || now.time() >= next) continue;
        // Example: a 9:00 to 9:15 slot with the time now 9:05 gives a third, so the line sits a
        // third of the row's height down.
        const double part = double(times[r].secsTo(now.time())) / times[r].secsTo(next);
        const int y = grid_->rowViewportPosition(r) + int(part * grid_->rowHeight(r));
        // The time labels stay readable.
        nowLine_->setGeometry(left, y - 1, right - left, 2);
        nowLine_->show();
        nowLine_->raise();
        return;
    }
}

// A resized screen refits the grid to its new room.
void DayPlannerScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitGrid();
}

// Always passes the event on to QWidget::eventFilter unless gridMouse or gridKey consumed it.
bool DayPlannerScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid_->viewport()) {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseMove:
            case QEvent::MouseButtonRelease:
                // gridMouse returns true only while a drag has moved, so the view does not also
                // change its selection then.
                if (gridMouse(event)) return true;
                break;
            // Deferred so the viewport's new size is in place before fitGrid measures it.
            case QEvent::Resize: QTimer::singleShot(0, this, &DayPlannerScreen::fitGrid); break;
            default: break;
        }
    }
    if (watched == grid_ && event->type() == QEvent::KeyPress && gridKey(static_cast<QKeyEvent*>(event))) return true;
    // The patient list is filled on its first focus or press only. The flag is set before the
    // read, so a failing read is not retried.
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
        // The filter sees the key before the date edit does, so the build waits a turn of the
        // event loop and reads the date the edit settles on.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) QTimer::singleShot(0, this, &DayPlannerScreen::buildPlanner);
    }
    return QWidget::eventFilter(watched, event);
}

// Turns a click or Enter into a span: the selected rows of the cursor's column, as grid rows
// (model row plus one). With nothing selected there, the span is just the cursor's row. A cursor
// in the Timing column counts as column 1.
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

// The form decides what the span means; only Book goes on to the booking dialog, the other kinds
// end here.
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
    BookingSlot slot = action.slot;
    // A press on a cancelled block alone names that appointment. Yes clears the id, so the dialog
    // books a new appointment in the freed time; otherwise it opens the cancelled one.
    if (action.cancelled) {
        // Its time is free: the user says whether the press is for it or for a new booking.
        const DayPlannerForm::Block* b = form_.block(slot.appointmentId);
        if (b && askQuestion(QStringLiteral("%1's appointment at %2 was cancelled; its time is free. Book the time for "
                                            "another patient?")
                                 .arg(b->patient, form_.timeText(b->from))) == Answer::Yes)
            slot.appointmentId = 0;
    }
    buildPlanner();
    // invoiceFor is set by the dialog's invoiceRequested signal and read once openWith returns. A
    // positive id opens the invoices screen for that appointment instead of rebuilding here.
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

// In a day the first shown doctor column moves one on, wrapping round, and the grid is rebuilt.
void DayPlannerScreen::scrollRight() {
    // A week has no doctors to rotate: the arrows turn the weeks.
    if (form_.isWeek()) return showDay(7);
    form_.scrollRight();
    buildPlanner();
}

void DayPlannerScreen::scrollLeft() {
    if (form_.isWeek()) return showDay(-7);
    form_.scrollLeft();
    buildPlanner();
}

// Jumps back to today and rebuilds, without leaving week mode.
void DayPlannerScreen::today() {
    date_->setDate(Clock::today());
    buildPlanner();
}

// Builds the report's selection from the date (only with By Date), the chosen doctor and the
// chosen patient, joined by "and". Example: By All with doctor 7 gives
// "{appointments.app_doctor}=7" once the leading space is trimmed. The clinic name goes in quoted
// as the first parameter.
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

namespace {

// This login's moves, newest last: what Ctrl+Z takes back. A new login (a new
// connection) starts afresh.
struct RememberedMove {
    // The database generation the move was stored under; undoMove only takes back moves whose
    // generation matches the current one.
    quint64 connection = 0;
    AppointmentMove move;
};
// A function-local static: one list for every planner screen in the process, kept until the
// program ends.
QList<RememberedMove>& rememberedMoves() {
    static QList<RememberedMove> moves;
    return moves;
}

}  // namespace

// The viewport rectangle of grid rows firstRow..lastRow (1-based, model rows minus one) of a
// column; used for the resize edge and the drop outline.
QRect DayPlannerScreen::cellsRect(int column, int firstRow, int lastRow) const {
    int height = 0;
    for (int r = firstRow; r <= lastRow; ++r) height += grid_->rowHeight(r - 1);
    return QRect(grid_->columnViewportPosition(column), grid_->rowViewportPosition(firstRow - 1),
                 grid_->columnWidth(column), height);
}

// Returns true to swallow the event. A press is never swallowed, so the view still moves its
// cursor and selection. Row is the grid row (0 above or below the cells, where rowAt gives -1);
// column is -1 outside.
bool DayPlannerScreen::gridMouse(QEvent* event) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint pos = mouse->position().toPoint();
    const int row = grid_->rowAt(pos.y()) + 1, column = grid_->columnAt(pos.x());
    const qint64 under = form_.holder(column, row);
    const DayPlannerForm::Block* block = under ? form_.block(under) : nullptr;
    const bool onEdge =
        block && pos.y() >= cellsRect(block->column, block->start, block->start + block->length - 1).bottom() - kEdge;
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            drag_.reset();
            if (mouse->button() == Qt::LeftButton && block)
                drag_ = Drag{under, onEdge, row, column, row - block->start, row, column, false};
            return false;
        case QEvent::MouseMove: {
            if (!drag_) {
                // Without a drag the cursor only hints: a resize arrow on an edge, an open hand
                // over a block.
                grid_->viewport()->setCursor(onEdge ? Qt::SizeVerCursor : block ? Qt::OpenHandCursor : Qt::ArrowCursor);
                return false;
            }
            if (row < 1 || column < 1) return drag_->moved;  // outside the cells: the last place stands
            drag_->row = row;
            drag_->column = drag_->resize ? drag_->grabColumn : column;
            drag_->moved = drag_->moved || row != drag_->grabRow || drag_->column != drag_->grabColumn;
            if (!drag_->moved) return false;
            const DayPlannerForm::Block* dragged = form_.block(drag_->appointment);
            if (!dragged) return true;
            // A move keeps the grab offset: a block starting at row 5 of length 3, grabbed at row
            // 6 and moved to row 10, shows at rows 9 to 11 (cut at the last row). A resize keeps
            // the start and never ends above it.
            const int first = drag_->resize ? dragged->start : std::max(1, row - drag_->offset);
            const int last =
                drag_->resize ? std::max(dragged->start, row) : std::min(form_.rows(), first + dragged->length - 1);
            ghost_->setGeometry(cellsRect(drag_->column, first, last));
            ghost_->show();
            ghost_->raise();
            grid_->viewport()->setCursor(drag_->resize ? Qt::SizeVerCursor : Qt::ClosedHandCursor);
            return true;
        }
        // Right and middle releases go to the view untouched.
        case QEvent::MouseButtonRelease:
            if (mouse->button() != Qt::LeftButton) return false;
            ghost_->hide();
            // After the view has updated its selection.
            if (drag_ && drag_->moved)
                QTimer::singleShot(0, this, &DayPlannerScreen::dropped);
            else
                QTimer::singleShot(0, this, &DayPlannerScreen::released);
            // A moved drag is kept for dropped(), which resets it; any other drag ends here.
            if (!drag_ || !drag_->moved) drag_.reset();
            return false;
        default: return false;
    }
}

// Takes the drag and clears the view's selection, so the drop does not also act as a span. Asks
// the form for the move; none means the new place is outside the day or changes nothing.
void DayPlannerScreen::dropped() {
    if (!drag_) return;
    const Drag d = *drag_;
    drag_.reset();
    grid_->clearSelection();
    const std::optional<AppointmentMove> move =
        d.resize ? form_.resizeTo(d.appointment, d.row) : form_.moveTo(d.appointment, d.column, d.row - d.offset);
    if (move) offerMove(*move);
}

// Returns true only when the user agreed and the move was stored, and only then is it remembered
// for Ctrl+Z.
bool DayPlannerScreen::offerMove(const AppointmentMove& move) {
    const DayPlannerForm::Block* block = form_.block(move.id);
    if (!block) return false;
    const QString patient = block->patient;
    try {
        // Asked only when the place is free: a refusal needs no question first.
        if (block->status != 3 && appointments_.doctorBusy(move.doctor, move.date, move.from, move.to, move.id)) {
            showMessage(kDoctorBusy, MessageIcon::Warning);
            return false;
        }
    } catch (const std::exception& e) {
        showError(e);
        return false;
    }
    // Same doctor, day and start: only the end changed, so the question names the new time range
    // instead of a move.
    const bool resized = move.doctor == move.wasDoctor && move.date == move.wasDate && move.from == move.wasFrom;
    QString question;
    if (resized)
        question = QStringLiteral("Change %1's appointment to %2 – %3?")
                       .arg(patient, form_.timeText(move.from), form_.timeText(move.to));
    else if (move.date != move.wasDate)
        question = QStringLiteral("Move %1 to %2 on %3 with %4?")
                       .arg(patient, form_.timeText(move.from), move.date.toString(QStringLiteral("dddd MMM dd, yyyy")),
                            form_.doctorName(move.doctor));
    else
        question = QStringLiteral("Move %1 to %2 with %3?")
                       .arg(patient, form_.timeText(move.from), form_.doctorName(move.doctor));
    if (askQuestion(question) != Answer::Yes) return false;
    if (!storeMove(move, patient)) return false;
    rememberedMoves().append({db().generation(), move});
    return true;
}

// Tries to store the move until it is stored or given up. Each outcome other than Stored shows its
// message, rebuilds so the grid shows what the store holds, and returns false. A patient clash the
// user accepts sets patientClashAccepted and writes the move again.
bool DayPlannerScreen::storeMove(AppointmentMove m, const QString& patient) {
    for (;;) {
        BookingWrite written = BookingWrite::Changed;
        try {
            written = appointments_.move(m);
        } catch (const std::exception& e) {
            showError(e);
            buildPlanner();
            return false;
        }
        switch (written) {
            case BookingWrite::Stored: buildPlanner(); return true;
            case BookingWrite::DoctorBusy: showMessage(kDoctorBusy, MessageIcon::Warning); break;
            case BookingWrite::Changed:
                showMessage(QStringLiteral("%1's appointment was changed at another desk meanwhile; nothing was "
                                           "moved. The planner now shows it as it stands.")
                                .arg(patient),
                            MessageIcon::Warning);
                break;
            case BookingWrite::PatientBusy:
                // Asked with nothing stored and no lock held.
                if (askQuestion(kPatientBusy) == Answer::Yes) {
                    m.patientClashAccepted = true;
                    continue;
                }
                break;
        }
        buildPlanner();
        return false;
    }
}

// Takes back the newest remembered move of the current connection, newest last in the list. It is
// removed from the list before storing, so a failed undo is not offered again. Moves of older
// connections are skipped and left in the list.
void DayPlannerScreen::undoMove() {
    QList<RememberedMove>& moves = rememberedMoves();
    for (qsizetype i = moves.size() - 1; i >= 0; --i) {
        if (moves[i].connection != db().generation()) continue;
        const AppointmentMove back = moves.takeAt(i).move.reversed();
        QString patient;
        if (const DayPlannerForm::Block* b = form_.block(back.id)) patient = b->patient;
        // The patient comes from the drawn block of the moved appointment; when it is not on the
        // grid the messages read "The".
        storeMove(back, patient.isEmpty() ? QStringLiteral("The") : patient);
        return;
    }
    showMessage(QStringLiteral("There is no move of this login to take back."), MessageIcon::Information);
}

// Acts only on a cell's holder, so a cancelled appointment (or an empty cell) gives nothing to
// cancel. An invoiced one (status 4) is refused before any question. A false from the store means
// the appointment changed elsewhere; the grid is rebuilt in every case after the question.
void DayPlannerScreen::cancelAt(int column, int row) {
    const qint64 id = form_.holder(column, row);
    const DayPlannerForm::Block* block = id ? form_.block(id) : nullptr;
    if (!block) return;
    const QString what = QStringLiteral("%1's appointment at %2 with %3")
                             .arg(block->patient, form_.timeText(block->from), form_.doctorName(block->doctor));
    if (block->status == 4) {
        showMessage(what + QStringLiteral(" is invoiced; it cannot be cancelled."), MessageIcon::Information);
        return;
    }
    if (askQuestion(QStringLiteral("Cancel %1?").arg(what)) != Answer::Yes) return;
    try {
        if (!appointments_.cancel(id))
            showMessage(what + QStringLiteral(" was changed at another desk meanwhile; it was not cancelled."),
                        MessageIcon::Warning);
    } catch (const std::exception& e) {
        showError(e);
    }
    buildPlanner();
}

// Steps from the day that was built, not from the date edit: in a week that is its Monday, so a
// step of 7 lands on the next Monday.
void DayPlannerScreen::showDay(int days) {
    date_->setDate(form_.builtFor().addDays(days));
    buildPlanner();
}

// Undo is checked before the plain keys. Enter acts like a released press on the selection. Delete
// cancels the cursor's cell, whose grid row is the model row plus one. Page Up and Down move a
// day, or a week in week mode.
bool DayPlannerScreen::gridKey(QKeyEvent* key) {
    if (key->matches(QKeySequence::Undo)) {
        undoMove();
        return true;
    }
    const QModelIndex current = grid_->currentIndex();
    switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: released(); return true;
        case Qt::Key_Delete:
            if (current.isValid()) cancelAt(current.column(), current.row() + 1);
            return true;
        case Qt::Key_PageUp: showDay(form_.isWeek() ? -7 : -1); return true;
        case Qt::Key_PageDown: showDay(form_.isWeek() ? 7 : 1); return true;
        default: return false;
    }
}

// Finds the chosen doctor's next free run of length_ slots and shows it selected on the grid. The
// search starts at the day shown, or at today when an earlier day is shown; only today passes the
// time now, other days pass an invalid QTime.
void DayPlannerScreen::nextFreeTime() {
    const qint64 doctor = chosenDoctor();
    if (doctor <= 0) {
        showMessage(QStringLiteral("Choose a doctor in the Doctor list, or a cell in the doctor's column, first."),
                    MessageIcon::Information);
        return;
    }
    const QDate from = form_.builtFor();
    const QDateTime now = Clock::now();
    std::optional<FreeSlot> free;
    try {
        // Today: from the time now on. An earlier day shown: from today.
        const QDate start = std::max(from, now.date());
        free = store_.nextFree(doctor, length_->value(), start, start == now.date() ? now.time() : QTime());
    } catch (const std::exception& e) {
        showError(e);
        return;
    }
    // The doctor's name as the Doctor list shows it; a doctor found from the cell cursor but
    // absent from the list gets an empty name.
    const QString name = doctor_->findData(doctor) >= 0 ? doctor_->itemText(doctor_->findData(doctor)) : QString();
    if (!free) {
        showMessage(
            QStringLiteral("%1 has no free time of %2 slots in the next three months.").arg(name).arg(length_->value()),
            MessageIcon::Information);
        return;
    }
    date_->setDate(free->date);
    // In week mode the found doctor's week is shown, so the free day has a column.
    if (form_.isWeek()) weekDoctor_ = doctor;
    buildPlanner();
    int column = 0, first = 0, last = 0;
    for (int c = 1; c < form_.columns(); ++c)
        if (form_.slotMap(c, 0) == doctor && form_.columnDate(c) == free->date) column = c;
    for (int r = 1; r <= form_.rows(); ++r) {
        if (form_.slotMap(0, r) == free->from) first = r;
        // The free run's `to` is one past its last slot's timeId here, so the last row is the one
        // whose timeId is to - 1.
        if (form_.slotMap(0, r) == free->to - 1) last = r;
    }
    const QString when = QStringLiteral("%1 at %2")
                             .arg(free->date.toString(QStringLiteral("dddd MMM dd, yyyy")), form_.timeText(free->from));
    if (column == 0 || first == 0 || last == 0) {
        showMessage(
            QStringLiteral("The next free time of %1: %2 (the doctor has no column on the planner).").arg(name, when),
            MessageIcon::Information);
        return;
    }
    // Selected in the doctor's column: Enter books it.
    grid_->setFocus();
    // The cursor and selection cover the free rows in the doctor's column, so Enter sends them
    // through released() as a span to book.
    grid_->setCurrentIndex(grid_->model()->index(first - 1, column));
    grid_->selectionModel()->select(
        QItemSelection(grid_->model()->index(first - 1, column), grid_->model()->index(last - 1, column)),
        QItemSelectionModel::ClearAndSelect);
    grid_->scrollTo(grid_->model()->index(first - 1, column));
    found_->setText(QStringLiteral("Free: %1 with %2; Enter books it").arg(when, name));
}

// The Doctor list's choice wins; otherwise the doctor heading the cell cursor's column, the Timing
// column counting as column 1; 0 without either.
qint64 DayPlannerScreen::chosenDoctor() const {
    const qint64 chosen = comboCode(doctor_);
    if (chosen > 0) return chosen;
    return grid_->currentIndex().isValid() ? form_.slotMap(std::max(1, grid_->currentIndex().column()), 0) : 0;
}

// Report 30 is always for the date edit's day, narrowed to the chosen doctor when one is chosen in
// the list.
void DayPlannerScreen::printDayList() {
    if (!passGate(Right::Reports, Refusal::OpenModule)) return;
    QString formula = QStringLiteral("{Appointments.app_date}=#%1#").arg(formatDate(date_->date()));
    if (comboCode(doctor_) > 0) formula += QStringLiteral(" and {appointments.app_doctor}=%1").arg(comboCode(doctor_));
    ReportRequest request;
    request.Number = 30;
    request.SelectionFormula = formula;
    request.Parameter1 = QLatin1Char('\'') + session().ClinicName + QLatin1Char('\'');
    printReport(request, std::nullopt);
}

// Saves one doctor's day list, the day of the cell cursor's column (which differs in a week) or
// else the built day. The file name joins the doctor's name and the ISO date, e.g. "Name
// 2024-01-15.csv" for such a day.
void DayPlannerScreen::saveDayList(bool calendar) {
    if (!passGate(Right::Reports, Refusal::OpenModule)) return;
    const qint64 doctor = chosenDoctor();
    if (doctor <= 0) {
        showMessage(QStringLiteral("Choose a doctor in the Doctor list, or a cell in the doctor's column, first."),
                    MessageIcon::Information);
        return;
    }
    const QDate day =
        grid_->currentIndex().isValid() ? form_.columnDate(grid_->currentIndex().column()) : form_.builtFor();
    QList<ListedAppointment> list;
    try {
        list = store_.listed(day, doctor);
    } catch (const std::exception& e) {
        showError(e);
        return;
    }
    const int at = doctor_->findData(doctor);
    QString name = at >= 0 ? doctor_->itemText(at) : QString();
    // A name typed with characters no file name may hold still names the file.
    static const QRegularExpression unsafe(QStringLiteral("[/\\\\:*?\"<>|\\x00-\\x1f]"));
    const QString file = QStringLiteral("%1 %2.%3")
                             .arg(QString(name).replace(unsafe, QStringLiteral("-")).trimmed(),
                                  day.toString(Qt::ISODate), calendar ? QStringLiteral("ics") : QStringLiteral("csv"));
    const QString path =
        messages().saveFile(calendar ? QStringLiteral("Save for a Calendar") : QStringLiteral("Save as CSV"), file,
                            calendar ? QStringLiteral("Calendar files (*.ics)") : QStringLiteral("CSV files (*.csv)"));
    // An empty path means the save dialog was closed without a choice.
    if (path.isEmpty()) return;
    const QByteArray content =
        calendar ? appointmentsIcs(list, day, QTimeZone::systemTimeZone(), Clock::now()) : appointmentsCsv(list, day);
    // QSaveFile writes beside the target and replaces it only on commit, so a failed or short
    // write leaves any earlier file as it was.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size() || !out.commit()) {
        std::fprintf(stderr, "saving %s: %s\n", qPrintable(path), qPrintable(out.errorString()));
        showMessage(QStringLiteral("%1's appointments could not be saved in \"%2\". Choose another folder or name.")
                        .arg(name, QDir::toNativeSeparators(path)),
                    MessageIcon::Warning);
        return;
    }
    // Reports how many appointments went into the file.
    found_->setText(QStringLiteral("%1 appointments of %2 saved").arg(list.size()).arg(name));
}
