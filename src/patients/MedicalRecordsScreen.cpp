/*
 * Runs the Patient Medical Records screen: a visit form, a patient pop-up shared by two name
 * boxes, a paged grid of visits and a disease-reference viewer. Clicking a visit row loads it
 * through showVisit into the widgets and puts the form in Edit mode. Save and Edit copy the
 * widgets into form_.typed with readTyped, let MedicalRecordsForm refuse, write through store_ and
 * then call resetMedicalRecord. The visit time follows clock_ each second until the user edits it
 * or a visit is loaded. The flags busy_, resetting_ and settingTime_ mark changes the code makes
 * itself, so the typing and picking handlers ignore them.
 */
#include "patients/MedicalRecordsScreen.h"

#include "core/AuditStore.h"
#include "core/Clock.h"
#include "patients/DiseaseReferenceStore.h"

#include "core/Format.h"
#include "core/Messages.h"
#include "core/Session.h"
#include "patients/RtfReader.h"
#include "ui/Fill.h"
#include "ui/FormRows.h"
#include "ui/KeyFilter.h"
#include "ui/PopupGrid.h"
#include "ui/PrintReport.h"
#include "ui/Refusal.h"
#include "ui/UnsavedGuard.h"
#include "ui/WaitCursor.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The character cap of every note box, and the figure quoted in the Diagnosis caption.
constexpr int kNoteLength = 255;

// The headers follow list()'s columns behind a leading No, so grid column 1 holds the rxid and
// column 2 the patientid, which idAt(row, 1) and rowOf(2, id) read. Column 5, Visited, is shown as
// a moment.
const GridLayout kVisitLayout{
    QStringLiteral("No|Rx Id|Patient Id|Doctor Id|Disease Id|Visited|Patient Name|Doctor Name|Complaints|Tests|"
                   "Results|Treatments|Prescription|Diagnosis|Disease Name|rx_visited_time"),
    QStringLiteral("500|0|0|0|0|2800|2000|1500|1500|1500|1500|1500|1500|1500|1500|1500"),
    {{5, ColumnKind::Moment}}};
// Column 1 is the patientid and column 2 the name; popupChosen reads both from the chosen row.
const GridLayout kPatientLayout{QStringLiteral("No|Patient Id|Patient Name|Mobile#|File#"),
                                QStringLiteral("500|0|2000|1500|1500")};

// A note box that takes at most kNoteLength characters, typed or pasted.
QPlainTextEdit* noteBox(QWidget* parent) {
    auto* box = new QPlainTextEdit(parent);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setTabChangesFocus(true);
    box->setMinimumHeight(44);
    box->setMaximumHeight(72);
    box->setMinimumWidth(180);
    // Text over the limit is cut back to its first kNoteLength characters, and the blocker keeps
    // setPlainText from re-entering this handler. Example: pasting 300 characters leaves 255, with
    // the cursor at the end.
    QObject::connect(box, &QPlainTextEdit::textChanged, box, [box] {
        const QString text = box->toPlainText();
        if (text.size() <= kNoteLength) return;
        QSignalBlocker block(box);
        box->setPlainText(text.left(kNoteLength));
        box->moveCursor(QTextCursor::End);
    });
    return box;
}

}  // namespace

MedicalRecordsScreen::MedicalRecordsScreen(QWidget* parent)
    : QWidget(parent),
      patient_(new QLineEdit(this)),
      doctor_(new QComboBox(this)),
      date_(new QDateEdit(this)),
      time_(new QDateTimeEdit(this)),
      clock_(new QTimer(this)),
      complaints_(noteBox(this)),
      tests_(noteBox(this)),
      results_(noteBox(this)),
      treatments_(noteBox(this)),
      prescription_(noteBox(this)),
      diagnosis_(noteBox(this)),
      reference_(new QPlainTextEdit(this)),
      findText_(new QLineEdit(this)),
      loadingNotice_(new QLabel(QStringLiteral("Please wait while loading."), this)),
      searchName_(new QLineEdit(this)),
      visits_(new Grid(this)),
      popup_(new Grid(this)) {
    setObjectName(QStringLiteral("frm_rx"));
    setWindowTitle(QStringLiteral("Patient Medical Records"));
    patient_->setMaxLength(100);
    searchName_->setMaxLength(100);
    findText_->setMaxLength(100);
    showAsDate(date_);
    time_->setDisplayFormat(QStringLiteral("hh:mm:ss AP"));
    // The C locale keeps the AP marker as AM or PM whatever the system locale is.
    time_->setLocale(QLocale::c());
    doctor_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    doctor_->setMinimumContentsLength(16);

    auto* head = new QGridLayout;
    FormRows rows(head);
    rows.add(QStringLiteral("Patient Name"), patient_, QStringLiteral("txt_PatientName"), true);
    rows.add(QStringLiteral("Doctor"), doctor_, QStringLiteral("cmb_Doctor"), true);
    auto* when = new QHBoxLayout;
    date_->setObjectName(QStringLiteral("dtp_DateVisited"));
    time_->setObjectName(QStringLiteral("dtp_TimeVisited"));
    when->addWidget(date_);
    when->addWidget(new QLabel(QStringLiteral("Time"), this));
    when->addWidget(time_);
    when->addStretch();
    auto* dateCaption = new QLabel(QStringLiteral("Date"), this);
    head->addWidget(dateCaption, rows.row(), 0);
    head->addLayout(when, rows.row(), 1);

    auto* notes = new QGridLayout;
    const struct {
        QPlainTextEdit* box;
        const char* caption;
        const char* name;
    } noteBoxes[] = {{complaints_, "Complaints", "txt_Complaints"},
                     {tests_, "Tests Conducted", "txt_Tests"},
                     {results_, "Results", "txt_Results"},
                     {treatments_, "Treatments", "txt_Treatments"},
                     {prescription_, "Prescription", "txt_Prescription"},
                     {diagnosis_, "Diagnosis", "txt_Diagnosis"}};
    // Three boxes go to a row, each under its caption: box n takes caption row (n / 3) * 2 and
    // column n % 3. So Prescription, n 4, sits in rows 2 and 3 of column 1.
    int n = 0;
    for (const auto& note : noteBoxes) {
        note.box->setObjectName(QLatin1String(note.name));
        QString caption = QLatin1String(note.caption);
        // Only the Diagnosis caption carries the red asterisk and the length note, as rich text.
        if (note.box == diagnosis_)
            caption += QStringLiteral(" <span style=\"color:#c62828\">*</span> (Max 255 Characters)");
        auto* label = new QLabel(caption, this);
        label->setBuddy(note.box);
        notes->addWidget(label, (n / 3) * 2, n % 3);
        notes->addWidget(note.box, (n / 3) * 2 + 1, n % 3);
        ++n;
    }

    auto* add = namedButton(QStringLiteral("Add"), QStringLiteral("cmd_Add"), this);
    save_ = namedButton(QStringLiteral("Save"), QStringLiteral("cmd_save"), this);
    modify_ = namedButton(QStringLiteral("Edit"), QStringLiteral("cmd_modify"), this);
    delete_ = namedButton(QStringLiteral("Delete"), QStringLiteral("cmd_delete"), this);
    auto* printButton = namedButton(QStringLiteral("Print"), QStringLiteral("cmd_view"), this);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {add, save_, modify_, delete_, printButton}) buttons->addWidget(b);
    buttons->addStretch();

    // The reference text beside the notes.
    auto* diseases = namedButton(QStringLiteral("ICD-9-CM"), QStringLiteral("cmd_Diseases"), this);
    diseases->setToolTip(QStringLiteral("Click here to show all Disease Classification ICD-9-CM"));
    reference_->setObjectName(QStringLiteral("rtb"));
    reference_->setReadOnly(true);
    reference_->setMinimumWidth(360);
    findText_->setObjectName(QStringLiteral("txtFindRTB"));
    loadingNotice_->setObjectName(QStringLiteral("Text1"));
    loadingNotice_->hide();
    auto* findButton = namedButton(QStringLiteral("Find"), QStringLiteral("cmdFind"), this);
    auto* copy = namedButton(QStringLiteral("Copy"), QStringLiteral("cmd_Select"), this);
    auto* topButton = namedButton(QStringLiteral("Top"), QStringLiteral("cmd_Top"), this);
    auto* findRow = new QHBoxLayout;
    findRow->addWidget(new QLabel(QStringLiteral("Search String"), this));
    findRow->addWidget(findText_, 1);
    findRow->addWidget(findButton);
    auto* referenceButtons = new QHBoxLayout;
    referenceButtons->addWidget(diseases);
    referenceButtons->addWidget(loadingNotice_, 1);
    referenceButtons->addWidget(topButton);
    referenceButtons->addWidget(copy);
    auto* referenceColumn = new QVBoxLayout;
    referenceColumn->addLayout(referenceButtons);
    referenceColumn->addWidget(reference_, 1);
    referenceColumn->addLayout(findRow);

    auto* record = new QVBoxLayout;
    record->addLayout(head);
    record->addLayout(notes, 1);
    record->addLayout(buttons);
    auto* upper = new QHBoxLayout;
    upper->addLayout(record, 3);
    upper->addLayout(referenceColumn, 2);

    auto* searchFrame = new QGroupBox(QStringLiteral("Search"), this);
    auto* searchRow = new QHBoxLayout(searchFrame);
    searchName_->setObjectName(QStringLiteral("txt_S_PatientName"));
    searchRow->addWidget(new QLabel(QStringLiteral("Patient Name"), searchFrame));
    searchRow->addWidget(searchName_, 1);
    auto* find = namedButton(QStringLiteral("Search"), QStringLiteral("cmd_search"), searchFrame);
    searchRow->addWidget(find);
    searchRow->addStretch(2);

    visits_->setObjectName(QStringLiteral("grd_Rx"));
    visits_->setMinimumHeight(120);
    popup_->setObjectName(QStringLiteral("grd_Search"));
    popup_->hide();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(upper, 3);
    layout->addWidget(searchFrame);
    layout->addWidget(visits_, 2);

    // The visit's time follows the clock until set, so it is not typed work here.
    unsaved_ = new UnsavedGuard(
        this, {patient_, doctor_, complaints_, tests_, results_, treatments_, prescription_, diagnosis_});
    connect(add, &QPushButton::clicked, this, &MedicalRecordsScreen::add);
    connect(save_, &QPushButton::clicked, this, &MedicalRecordsScreen::save);
    connect(modify_, &QPushButton::clicked, this, &MedicalRecordsScreen::edit);
    connect(delete_, &QPushButton::clicked, this, &MedicalRecordsScreen::remove);
    connect(printButton, &QPushButton::clicked, this, &MedicalRecordsScreen::print);
    connect(find, &QPushButton::clicked, this, &MedicalRecordsScreen::search);
    connect(diseases, &QPushButton::clicked, this, &MedicalRecordsScreen::loadReference);
    connect(findButton, &QPushButton::clicked, this, &MedicalRecordsScreen::find);
    connect(topButton, &QPushButton::clicked, this, &MedicalRecordsScreen::top);
    connect(copy, &QPushButton::clicked, this, &MedicalRecordsScreen::copySelection);
    connect(doctor_, &QComboBox::currentIndexChanged, this, &MedicalRecordsScreen::applyState);
    // busy_ is raised while the row loads, so setting the name boxes does not reopen the patient
    // pop-up. A row without an rxid clears the form instead.
    connect(visits_, &Grid::rowClicked, this, [this](int row) {
        if (!unsaved_->mayDiscard()) return;
        busy_ = true;
        const qint64 id = visits_->idAt(row, 1);
        if (id > 0)
            showVisit(id);
        else
            resetMedicalRecord();
        busy_ = false;
    });
    connect(popup_, &Grid::rowClicked, this, &MedicalRecordsScreen::popupChosen);
    // Both name boxes feed the same pop-up; popupServes_ records which box it was filled for.
    connect(patient_, &QLineEdit::textChanged, this, [this] { popupSearch(patient_); });
    connect(searchName_, &QLineEdit::textChanged, this, [this] { popupSearch(searchName_); });
    patient_->installEventFilter(this);
    searchName_->installEventFilter(this);
    // The clock keeps the visit on the current time until the user sets one.
    clock_->setInterval(1000);
    // A tick goes through setVisitTime, whose settingTime_ keeps the handler below from stopping
    // the clock. A time the user edits stops it.
    connect(clock_, &QTimer::timeout, this, [this] { setVisitTime(Clock::now()); });
    connect(time_, &QDateTimeEdit::dateTimeChanged, this, [this] {
        if (!settingTime_) clock_->stop();
    });
    // A date the user picks is joined to the shown time and written to both editors.
    connect(date_, &QDateEdit::dateChanged, this, [this](const QDate& date) {
        if (settingTime_) return;
        setVisitTime(QDateTime(date, time_->time()));
    });
    selectAllOnFocus(this);

    // A failed doctor query is reported, and the screen is still built.
    try {
        FillCodeNameCombo(doctor_, store_.doctors(), QStringLiteral("Select"));
    } catch (const std::exception& e) {
        showError(e);
    }
    resetMedicalRecord();
    clock_->start();
}

bool MedicalRecordsScreen::clockRunning() const {
    return clock_->isActive();
}

// settingTime_ is raised around both setters, so neither the time handler nor the date handler
// takes these changes for the user's.
void MedicalRecordsScreen::setVisitTime(const QDateTime& time) {
    settingTime_ = true;
    time_->setDateTime(time);
    date_->setDate(time.date());
    settingTime_ = false;
}

bool MedicalRecordsScreen::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box == patient_ || box == searchName_) {
        // Clearing the box refills the pop-up through popupSearch, so the pop-up is hidden only
        // after the clear. Returning true keeps the key from reaching the box.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            box->clear();
            popup_->hide();
            return true;
        }
        if (event->type() == QEvent::FocusOut) {
            // This runs on the next event-loop turn, once focus has reached its new widget. The
            // pop-up stays open only if focus went to the box it serves or into the pop-up.
            QTimer::singleShot(0, this, [this] {
                QWidget* now = QApplication::focusWidget();
                if (now != popupServes_ && now != popup_ && !popup_->isAncestorOf(now)) popup_->hide();
            });
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MedicalRecordsScreen::resetMedicalRecord() {
    // resetting_ stops popupSearch while both name boxes are cleared, and markClean comes last so
    // none of these changes count as unsaved work.
    resetting_ = true;
    // The search name is read before searchName_ is cleared below, and the paging callback
    // captures it by value.
    const QString name = searchName_->text().trimmed();
    FillGridPaged(
        visits_, [this, name](const QVariantList* last, int limit) { return store_.list(name, last, limit); },
        kVisitLayout);
    form_.typed.id = 0;
    patient_->clear();
    form_.typed.patient = 0;
    // The doctor combo goes back to its first entry, or to no entry when it is empty.
    doctor_->setCurrentIndex(doctor_->count() > 0 ? 0 : -1);
    for (QPlainTextEdit* box : {complaints_, tests_, results_, treatments_, prescription_, diagnosis_}) box->clear();
    form_.typed.disease = 0;
    setVisitTime(Clock::now());
    searchName_->clear();
    searchPatientId_ = 0;
    popup_->hide();
    form_.mode = EditMode::Add;
    applyState();
    resetting_ = false;
    unsaved_->markClean();
}

void MedicalRecordsScreen::applyState() {
    // The combo's code is copied into typed.doctor first, because state() reads it from there.
    form_.typed.doctor = comboCode(doctor_);
    const MedicalRecordsForm::State state = form_.state();
    save_->setEnabled(state.save);
    modify_->setEnabled(state.modify);
    delete_->setEnabled(state.remove);
}

void MedicalRecordsScreen::showVisit(qint64 id) {
    std::optional<Visit> v;
    try {
        // The view is audited only when the visit exists; a visit that is gone resets the form.
        v = store_.get(id);
        if (v) AuditStore().viewed(QStringLiteral("rx"), id, v->patient);
    } catch (const std::exception& e) {
        showError(e);
        return;
    }
    if (!v) {
        resetMedicalRecord();
        return;
    }
    // Stopping the clock keeps the next tick from overwriting the loaded time.
    clock_->stop();
    // busy_ is saved and restored because the row-click handler may already have raised it. While
    // it is up, setting patient_ does not start a pop-up search.
    const bool wasBusy = busy_;
    busy_ = true;
    form_.typed.id = v->id;
    form_.typed.patient = v->patient;
    searchPatientId_ = v->patient;
    SelectComboItem(doctor_, v->doctor);
    // A doctor missing from the combo falls back to its first entry.
    if (doctor_->currentIndex() < 0) doctor_->setCurrentIndex(0);
    // A visit stored without a valid time shows the current time.
    setVisitTime(v->visited.isValid() ? v->visited : Clock::now());
    form_.typed.disease = v->disease;
    patient_->setText(v->patientName.trimmed());
    complaints_->setPlainText(v->complaints.trimmed());
    tests_->setPlainText(v->tests.trimmed());
    results_->setPlainText(v->results.trimmed());
    treatments_->setPlainText(v->treatments.trimmed());
    prescription_->setPlainText(v->prescription.trimmed());
    diagnosis_->setPlainText(v->diagnosis.trimmed());
    busy_ = wasBusy;
    form_.mode = EditMode::Edit;
    applyState();
    unsaved_->markClean();
}

void MedicalRecordsScreen::popupSearch(QLineEdit* box) {
    if (busy_ || resetting_) return;
    // Typing over a chosen patient forgets him: the visit must not go to the wrong file.
    if (box == patient_) form_.typed.patient = 0;
    const QString text = box->text().trimmed();
    // The pop-up is placed under the box and tied to it only when FillGrid returns true.
    if (FillGrid(
            popup_, [this, &text] { return store_.patients(text); }, kPatientLayout)) {
        showBelow(popup_, box);
        popupServes_ = box;
    }
    // The patient box also refreshes the buttons, because clearing typed.patient disables Save and
    // Edit.
    if (box == patient_) applyState();
}

void MedicalRecordsScreen::popupChosen(int row) {
    // A row without a positive patientid does nothing.
    const qint64 id = popup_->idAt(row, 1);
    if (id <= 0) return;
    busy_ = true;
    const QString name = popup_->value(row, 2).toString();
    // A choice from the form's own box only sets the patient; busy_ keeps the setText from
    // searching again.
    if (popupServes_ != searchName_) {
        patient_->setText(name);
        form_.typed.patient = id;
    } else {
        // Another patient's visits replace the visit on screen.
        if (!unsaved_->mayDiscard()) {
            popup_->hide();
            busy_ = false;
            return;
        }
        searchName_->setText(name);
        searchPatientId_ = id;
        resetMedicalRecord();
        // Grid rows start at 1, and rowOf gives 0 when no listed visit has this patientid.
        // Otherwise the first such row, the newest visit, is loaded.
        if (const int row = visits_->rowOf(2, id)) showVisit(visits_->idAt(row, 1));
    }
    popup_->hide();
    busy_ = false;
    applyState();
}

void MedicalRecordsScreen::add() {
    if (!unsaved_->mayDiscard()) return;
    resetMedicalRecord();
    // The clock restarts because showVisit or a user edit may have stopped it.
    clock_->start();
}

void MedicalRecordsScreen::readTyped() {
    // The patient and the disease are not read here: typed.patient comes only from a pop-up choice
    // or a loaded visit, and the disease stays as loaded.
    Visit& v = form_.typed;
    v.doctor = comboCode(doctor_);
    v.visited = time_->dateTime();
    v.complaints = complaints_->toPlainText().trimmed();
    v.tests = tests_->toPlainText().trimmed();
    v.results = results_->toPlainText().trimmed();
    v.treatments = treatments_->toPlainText().trimmed();
    v.prescription = prescription_->toPlainText().trimmed();
    v.diagnosis = diagnosis_->toPlainText().trimmed();
}

bool MedicalRecordsScreen::write(EditMode mode) {
    readTyped();
    // A refusal stops before any write, and a failed write leaves the typed visit on screen.
    if (showRefusal(this, form_.refusal())) return false;
    try {
        if (mode == EditMode::Add)
            store_.insert(form_.typed);
        else
            store_.update(form_.typed);
    } catch (const std::exception& e) {
        showError(e);
        return false;
    }
    return true;
}

void MedicalRecordsScreen::save() {
    if (!write(EditMode::Add)) return;
    resetMedicalRecord();
    showMessage(QStringLiteral("Stored successfully"));
}

void MedicalRecordsScreen::edit() {
    // Edit needs a loaded visit id; without one nothing is written.
    if (form_.typed.id <= 0 || !write(EditMode::Edit)) return;
    resetMedicalRecord();
    showMessage(QStringLiteral("Edited successfully"));
}

void MedicalRecordsScreen::remove() {
    // The question comes first; with no loaded visit, a Yes still deletes nothing.
    if (askQuestion(QStringLiteral("Are sure to delete?")) != Answer::Yes || form_.typed.id <= 0) return;
    try {
        store_.remove(form_.typed.id);
    } catch (const std::exception& e) {
        showError(e);
        return;
    }
    resetMedicalRecord();
}

void MedicalRecordsScreen::search() {
    resetMedicalRecord();
    // A first row with no rxid in column 1 means the search found no visits.
    if (visits_->idAt(1, 1) <= 0) showMessage(QStringLiteral("No search results found!!!"));
}

void MedicalRecordsScreen::print() {
    // With a searched patient the report is limited to that patientid; otherwise an empty formula
    // is passed.
    const QString formula =
        searchPatientId_ > 0 ? QStringLiteral("{PATIENT_DETAILS.patientid}=%1").arg(searchPatientId_) : QString();
    printReport(19, formula);
}

namespace {

QByteArray readReference(const QString& path) {
    QFile file(path);
    // A file that cannot be opened throws, with its native path and Qt's error text, for
    // loadReference to show.
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("The disease reference \"%1\" cannot be read: %2")
                                     .arg(QDir::toNativeSeparators(path), file.errorString())
                                     .toStdString());
    return file.readAll();
}

// RTF as its text; anything else is plain text.
QString referenceText(const QByteArray& bytes) {
    // Bytes that begin with the RTF header go through Rtf::toPlainText; all others are read as
    // UTF-8.
    return bytes.startsWith("{\\rtf") ? Rtf::toPlainText(bytes) : QString::fromUtf8(bytes);
}

}  // namespace

void MedicalRecordsScreen::loadReference() {
    reference_->clear();
    loadingNotice_->show();
    // Let the notice paint before the file is read.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    findPosition_ = 0;
    // A file beside the database wins; else the one the clinic keeps in its database.
    const QString path = QDir(session().DatabaseFolder).filePath(DiseaseReferenceStore::kFileName);
    try {
        const WaitCursor wait;
        // An empty file beside the database leads on to chooseReference, just as an empty stored
        // blob does.
        QByteArray bytes = QFileInfo::exists(path) ? readReference(path) : DiseaseReferenceStore().stored();
        if (bytes.isEmpty()) bytes = chooseReference(path);
        if (!bytes.isEmpty()) reference_->setPlainText(referenceText(bytes));
    } catch (const std::exception& e) {
        // The notice is hidden on the error path too, before the message shows.
        loadingNotice_->hide();
        showError(e);
        return;
    }
    loadingNotice_->hide();
}

QByteArray MedicalRecordsScreen::chooseReference(const QString& lookedFor) {
    // The notice is hidden while the user answers and picks a file, and is shown again only for
    // the store.
    loadingNotice_->hide();
    if (askQuestion(QStringLiteral("The disease reference is not in \"%1\", and the clinic keeps none in its "
                                   "database.\n\nChoose the reference file (RTF or plain text) now? It is then kept "
                                   "in the clinic's database for every workstation.")
                        .arg(QDir::toNativeSeparators(lookedFor))) != Answer::Yes)
        return {};
    const QString chosen = messages().openFile(QStringLiteral("Disease reference"), QString(),
                                               QStringLiteral("Reference (*.rtf *.txt);;All files (*)"));
    if (chosen.isEmpty()) return {};
    const QByteArray bytes = readReference(chosen);
    // A file holding only whitespace is refused by throwing, so nothing is stored and
    // loadReference shows the message.
    if (bytes.trimmed().isEmpty())
        throw std::runtime_error(QStringLiteral("The file \"%1\" is empty: it holds no disease reference.")
                                     .arg(QDir::toNativeSeparators(chosen))
                                     .toStdString());
    loadingNotice_->show();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The bytes are stored before they are shown, so later loads on any workstation find them in
    // the database when no file sits beside it.
    DiseaseReferenceStore().store(bytes);
    return bytes;
}

void MedicalRecordsScreen::find() {
    const QString text = findText_->text().trimmed();
    // The search starts at findPosition_. An empty search text gives a null cursor, and so the
    // not-found message.
    const QTextCursor found = text.isEmpty() ? QTextCursor() : reference_->document()->find(text, findPosition_);
    // A match at the very first character is a match.
    if (found.isNull()) {
        showMessage(QStringLiteral("Search not found"));
        // Resetting to 0 makes the next Find start again from the top.
        findPosition_ = 0;
        return;
    }
    reference_->setTextCursor(found);
    // The next Find continues after this match. Example: a four-character match at position 10
    // sets findPosition_ to 14.
    findPosition_ = found.selectionEnd();
    reference_->setFocus();
}

void MedicalRecordsScreen::top() {
    findPosition_ = 0;
    reference_->moveCursor(QTextCursor::Start);
    reference_->setFocus();
}

void MedicalRecordsScreen::copySelection() {
    // selectedText marks line breaks with U+2029, which are turned back into newlines. The
    // selection replaces the whole Diagnosis text, and the box's handler then cuts it to 255
    // characters.
    diagnosis_->setPlainText(reference_->textCursor().selectedText().replace(QChar(0x2029), QLatin1Char('\n')));
}
