/*
 * Edits a patient's photo records: a form of patient, date, notes and picture above a searchable
 * list of stored photos. Typing in the patient or search box fills a pop-up grid of patients
 * through PhotoStore, and a choice there sets form_.patient or searchPatientId_. Clicking a list
 * row loads that record into form_ in Edit mode. Every change to form_ ends in applyState, which
 * enables the buttons from form_.state(). The busy_ and resetting_ flags mark text set by the code
 * itself, so the textChanged handlers neither forget the patient nor open pop-ups then; Save, Edit
 * and Delete write through the store and then reset the whole screen.
 */
#include "patients/PhotoRecordsScreen.h"

#include "core/AuditStore.h"
#include "core/Clock.h"
#include "core/Format.h"
#include "core/Locations.h"
#include "core/Messages.h"
#include "core/ScreenKeys.h"
#include "patients/PhotoViewerScreen.h"
#include "ui/Fill.h"
#include "ui/FormRows.h"
#include "ui/KeyFilter.h"
#include "ui/Pictures.h"
#include "ui/PopupGrid.h"
#include "ui/ScreenHost.h"
#include "ui/UnsavedGuard.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Seven columns; the zero widths belong to the patientId and path columns, which pickRow still
// reads (patient id at column 1, photo number at column 6), and column 3 is formatted as a date.
const GridLayout kListLayout{QStringLiteral("No|patientId|Patient Name|Date|Notes|path|No #"),
                             QStringLiteral("500|0|3000|2000|4000|0|500"),
                             {{3, ColumnKind::Date}}};
// popupChosen reads the patient id from column 1 and the name from column 2 of this layout.
const GridLayout kPopupLayout{QStringLiteral("No|Patient Id|Patine Name|Mobile"), QStringLiteral("400|0|2000|1000")};

}  // namespace

PhotoRecordsScreen::PhotoRecordsScreen(QWidget* parent)
    : QWidget(parent),
      patient_(new QLineEdit(this)),
      patientPopup_(new Grid(this)),
      date_(new QDateEdit(this)),
      notes_(new QLineEdit(this)),
      photo_(new QLabel(this)),
      searchText_(new QLineEdit(this)),
      searchPopup_(new Grid(this)),
      list_(new Grid(this)) {
    setObjectName(QStringLiteral("frm_photoentry"));
    setWindowTitle(QStringLiteral("Photos"));
    patient_->setMaxLength(100);
    searchText_->setMaxLength(100);
    // Matches the 20 characters of notes that PhotoStore keeps on insert and update.
    notes_->setMaxLength(20);
    showAsDate(date_);

    auto* form = new QGridLayout;
    FormRows rows(form);
    rows.add(QStringLiteral("Patient"), patient_, QStringLiteral("txt_Patient"), true);
    rows.add(QStringLiteral("Date"), date_, QStringLiteral("dtp_Date"));
    rows.add(QStringLiteral("Notes"), notes_, QStringLiteral("txt_Notes"));
    form->addWidget(new QLabel(QStringLiteral("(Max. 20 Charecters)"), this), rows.row(), 1);
    form->setRowStretch(rows.row() + 1, 1);

    auto* imageFrame = new QGroupBox(QStringLiteral("Image"), this);
    photo_->setObjectName(QStringLiteral("img_Photo"));
    photo_->setFixedSize(200, 160);
    photo_->setScaledContents(true);
    photo_->setFrameShape(QFrame::Box);
    upload_ = namedButton(QStringLiteral("Upload"), QStringLiteral("cmd_Upload"), imageFrame);
    clear_ = namedButton(QStringLiteral("Clear"), QStringLiteral("cmd_Clear"), imageFrame);
    auto* imageLayout = new QVBoxLayout(imageFrame);
    imageLayout->addWidget(photo_, 0, Qt::AlignHCenter);
    auto* imageButtons = new QHBoxLayout;
    imageButtons->addWidget(upload_);
    imageButtons->addWidget(clear_);
    imageLayout->addLayout(imageButtons);

    auto* add = namedButton(QStringLiteral("Add"), QStringLiteral("cmd_Add"), this);
    modify_ = namedButton(QStringLiteral("Edit"), QStringLiteral("cmd_Modify"), this);
    save_ = namedButton(QStringLiteral("Save"), QStringLiteral("cmd_Save"), this);
    delete_ = namedButton(QStringLiteral("Delete"), QStringLiteral("cmd_Delete"), this);
    view_ = namedButton(QStringLiteral("View Photo"), QStringLiteral("cmd_ViewPhoto"), this);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {add, modify_, save_, delete_, view_}) buttons->addWidget(b);
    buttons->addStretch();

    auto* left = new QVBoxLayout;
    left->addLayout(form);
    left->addLayout(buttons);
    auto* upper = new QHBoxLayout;
    upper->addLayout(left, 1);
    upper->addWidget(imageFrame);

    auto* searchFrame = new QGroupBox(QStringLiteral("Search"), this);
    auto* searchRow = new QHBoxLayout(searchFrame);
    searchText_->setObjectName(QStringLiteral("txt_s_Patient"));
    searchRow->addWidget(new QLabel(QStringLiteral("Patient"), searchFrame));
    searchRow->addWidget(searchText_, 1);
    auto* find = namedButton(QStringLiteral("Search"), QStringLiteral("cmd_Search"), searchFrame);
    searchRow->addWidget(find);

    list_->setObjectName(QStringLiteral("grd_PatientPhoto"));
    // Wide enough for every column of the list's layout.
    list_->setMinimumSize(740, 160);
    patientPopup_->setObjectName(QStringLiteral("grd_Patient"));
    searchPopup_->setObjectName(QStringLiteral("grd_s_Patient"));
    patientPopup_->hide();
    searchPopup_->hide();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(upper);
    layout->addWidget(searchFrame);
    layout->addWidget(list_, 1);

    unsaved_ = new UnsavedGuard(this, {patient_, date_, notes_});
    // The picture has no field of its own to watch, so this string stands for it: empty after a
    // reset, "+" for a record's stored picture, "x.jpg+" after an upload; each upload or clear
    // gives a different string.
    unsaved_->watch([this] { return form_.source + (form_.hasPicture ? QStringLiteral("+") : QString()); });
    connect(add, &QPushButton::clicked, this, [this] {
        // Add writes nothing: it only resets the form, once the guard allows unsaved changes to be
        // dropped.
        if (unsaved_->mayDiscard()) resetPhotoRecord();
    });
    connect(save_, &QPushButton::clicked, this, &PhotoRecordsScreen::save);
    connect(modify_, &QPushButton::clicked, this, &PhotoRecordsScreen::edit);
    connect(delete_, &QPushButton::clicked, this, &PhotoRecordsScreen::remove);
    connect(view_, &QPushButton::clicked, this, &PhotoRecordsScreen::viewPhotos);
    connect(upload_, &QPushButton::clicked, this, &PhotoRecordsScreen::upload);
    connect(clear_, &QPushButton::clicked, this, &PhotoRecordsScreen::clearPicture);
    connect(find, &QPushButton::clicked, this, &PhotoRecordsScreen::search);
    connect(list_, &Grid::rowClicked, this, &PhotoRecordsScreen::pickRow);
    connect(patient_, &QLineEdit::textChanged, this, [this] {
        // Typing over a chosen patient forgets him: a photo must not go to the wrong file.
        if (!busy_ && !resetting_) form_.patient = 0;
        // applyState runs on every keystroke, so the buttons follow a patient that typing has just
        // forgotten.
        applyState();
        popupSearch(patient_, patientPopup_);
    });
    connect(searchText_, &QLineEdit::textChanged, this, [this] { popupSearch(searchText_, searchPopup_); });
    connect(patientPopup_, &Grid::rowClicked, this, [this](int row) { popupChosen(patient_, patientPopup_, row); });
    connect(searchPopup_, &Grid::rowClicked, this, [this](int row) { popupChosen(searchText_, searchPopup_, row); });
    patient_->installEventFilter(this);
    searchText_->installEventFilter(this);
    selectAllOnFocus(this);
    resetPhotoRecord();
}

bool PhotoRecordsScreen::eventFilter(QObject* watched, QEvent* event) {
    // Any key typed in the search box drops the patient chosen from its pop-up, so Search then
    // filters by the text; a pop-up choice sets the text without a key press and so keeps its id.
    if (watched == searchText_ && event->type() == QEvent::KeyPress) searchPatientId_ = 0;
    // Escape closes both pop-ups and is consumed here, so the box does not pass it on.
    if ((watched == patient_ || watched == searchText_) && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        hidePopups();
        searchPatientId_ = 0;
        return true;
    }
    if ((watched == patient_ || watched == searchText_) && event->type() == QEvent::FocusOut) {
        // Deferred to the next event loop pass, so focusWidget already names the widget that took
        // the focus; a pop-up stays open only while the focus is in a pop-up or in one of the two
        // boxes.
        QTimer::singleShot(0, this, [this] {
            QWidget* now = QApplication::focusWidget();
            for (Grid* popup : {patientPopup_, searchPopup_})
                if (now != popup && !popup->isAncestorOf(now) && now != patient_ && now != searchText_) popup->hide();
        });
    }
    // Every other event, and the focus loss itself, goes on unconsumed.
    return QWidget::eventFilter(watched, event);
}

void PhotoRecordsScreen::keyPressEvent(QKeyEvent* event) {
    // Escape elsewhere on the screen does the same as in the two boxes.
    if (event->key() == Qt::Key_Escape) {
        hidePopups();
        searchPatientId_ = 0;
        return;
    }
    QWidget::keyPressEvent(event);
}

void PhotoRecordsScreen::hidePopups() {
    patientPopup_->hide();
    searchPopup_->hide();
}

// Returns FillGrid's result; an empty filter lists every photo.
bool PhotoRecordsScreen::loadPhotoList(const PhotoFilter& filter) {
    return FillGrid(
        list_, [this, &filter] { return store_.list(filter); }, kListLayout);
}

void PhotoRecordsScreen::resetPhotoRecord() {
    // While set, the textChanged handlers neither forget the patient nor run the pop-up search
    // that the clears below would otherwise trigger.
    resetting_ = true;
    form_ = PhotoRecordsForm();
    loadPhotoList({});
    patient_->clear();
    date_->setDate(Clock::today());
    photo_->clear();
    notes_->clear();
    searchText_->clear();
    searchPatientId_ = 0;
    hidePopups();
    applyState();
    resetting_ = false;
    // Marked clean last, so the emptied form is the baseline the guard compares later edits with.
    unsaved_->markClean();
}

void PhotoRecordsScreen::applyState() {
    const PhotoRecordsForm::State state = form_.state();
    save_->setEnabled(state.save);
    modify_->setEnabled(state.modify);
    delete_->setEnabled(state.remove);
    view_->setEnabled(state.view);
    upload_->setEnabled(state.upload);
    clear_->setEnabled(state.clear);
    patient_->setEnabled(state.patientEditable);
}

void PhotoRecordsScreen::popupSearch(QLineEdit* box, Grid* popup) {
    // Text set by the code itself opens no pop-up.
    if (busy_ || resetting_) return;
    const QString text = box->text().trimmed();
    // When FillGrid returns false the pop-up is not placed or shown.
    if (!FillGrid(
            popup, [this, &text] { return store_.patients(text); }, kPopupLayout))
        return;
    showBelow(popup, box);
}

void PhotoRecordsScreen::popupChosen(QLineEdit* box, Grid* popup, int row) {
    // busy_ covers the setText below: its textChanged would otherwise zero form_.patient and
    // reopen the pop-up before the id is stored.
    busy_ = true;
    const qint64 id = popup->idAt(row, 1);
    // An id of 0 or below empties the box and stores 0, so no patient counts as chosen; std::max
    // clamps the id to that floor.
    box->setText(id > 0 ? popup->value(row, 2).toString() : QString());
    (box == patient_ ? form_.patient : searchPatientId_) = std::max<qint64>(id, 0);
    popup->hide();
    busy_ = false;
    applyState();
}

void PhotoRecordsScreen::pickRow(int row) {
    // When the guard refuses, the form and its unsaved changes stay untouched.
    if (!unsaved_->mayDiscard()) return;
    busy_ = true;
    // A row without a patient id loads nothing, yet still ends in applyState and markClean below.
    const qint64 patient = list_->idAt(row, 1);
    std::optional<Photo> p;
    if (patient > 0) {
        try {
            p = store_.get(patient, int(list_->idAt(row, 6)));
            // The view is audited only when the record was found, keyed "<patient>/<number>", e.g.
            // "42/3".
            if (p)
                AuditStore().record(AuditAction::View, QStringLiteral("rxphotos"),
                                    QStringLiteral("%1/%2").arg(patient).arg(list_->idAt(row, 6)), patient);
        } catch (const std::exception& e) {
            // A failed read leaves p empty, so the form keeps its previous record.
            showError(e);
        }
    }
    if (p) {
        // The clicked record's own keys, whatever its picture does.
        form_.mode = EditMode::Edit;
        form_.patient = p->patient;
        patient_->setText(p->patientName);
        date_->setDate(p->date.isValid() ? p->date : Clock::today());
        notes_->setText(p->notes);
        form_.number = p->number;
        // An empty source makes an Edit keep the stored picture, since PhotoStore::update then
        // reuses the record's own file.
        form_.source.clear();
        // hasPicture follows the stored name, not the load below: a picture that fails to load
        // still lets Edit write.
        form_.hasPicture = !p->file.isEmpty();
        photo_->clear();
        if (form_.hasPicture) {
            try {
                photo_->setPixmap(loadStoredPicture(p->file));
            } catch (const std::exception& e) {
                showError(e);
            }
        }
    }
    busy_ = false;
    applyState();
    // The loaded record becomes the guard's baseline.
    unsaved_->markClean();
}

void PhotoRecordsScreen::upload() {
    const QString path = messages().openFile(
        QStringLiteral("Photo"), QString(),
        QStringLiteral("Picture Format (*.jpg *.jpeg *.gif *.png);;Jpeg (*.jpg *.jpeg);;Gif (*.gif)"));
    // Cancelled: the record keeps the picture it had.
    if (path.isEmpty()) return;
    try {
        // When the picture cannot be loaded, form_ keeps its old source and picture flag.
        photo_->setPixmap(loadPicture(path));
    } catch (const std::exception& e) {
        showError(e);
        applyState();
        return;
    }
    // The source is taken only after the load succeeded.
    form_.source = path;
    form_.hasPicture = true;
    applyState();
}

void PhotoRecordsScreen::clearPicture() {
    // Clearing drops both a new upload and the stored picture's flag, so Edit refuses to write
    // until another picture is uploaded.
    photo_->clear();
    form_.source.clear();
    form_.hasPicture = false;
    applyState();
}

void PhotoRecordsScreen::save() {
    // Save only writes new records: write rejects it unless form_ is in Add mode.
    write(EditMode::Add);
}

void PhotoRecordsScreen::edit() {
    // Edit only writes the record that pickRow loaded in Edit mode.
    write(EditMode::Edit);
}

void PhotoRecordsScreen::write(EditMode mode) {
    // A new record needs a picture chosen; a changed one keeps its own unless another is.
    const bool adding = mode == EditMode::Add;
    // Each failed check returns silently with nothing written: a mismatched mode, no chosen
    // patient, no uploaded file when adding, or no picture at all when editing.
    if (form_.mode != mode || form_.patient <= 0 || (adding ? form_.source.isEmpty() : !form_.hasPicture)) return;
    try {
        // Name and file stay empty for the store to fill; the number is 0 on insert, which takes
        // the patient's next number itself.
        const Photo photo{form_.patient,  QString(), date_->date(),
                          notes_->text(), QString(), adding ? 0 : form_.number};
        if (adding)
            store_.insert(photo, form_.source);
        else
            store_.update(photo, form_.source);
    } catch (const std::exception& e) {
        showError(e);
        return;
    }
    showMessage(adding ? QStringLiteral("Stored Successfully!!!") : QStringLiteral("Edited Successfully!!!"));
    // The reset follows only a successful write; after an error the form keeps its input for
    // another try.
    resetPhotoRecord();
}

void PhotoRecordsScreen::remove() {
    // Only a record loaded from the list can be deleted.
    if (form_.mode != EditMode::Edit || form_.patient <= 0) return;
    try {
        store_.remove(form_.patient, form_.number);
    } catch (const std::exception& e) {
        showError(e);
        return;
    }
    showMessage(QStringLiteral("Deleted Successfully!!!"));
    resetPhotoRecord();
}

void PhotoRecordsScreen::search() {
    // applyState runs before the guard, so the buttons refresh even when the search is skipped.
    applyState();
    if (busy_ || resetting_) return;
    // A patient chosen in the search pop-up takes precedence over the text; otherwise the trimmed
    // text matches first name, last name or mobile, and empty text lists every photo.
    loadPhotoList({searchPatientId_, searchText_->text().trimmed()});
    searchPopup_->hide();
}

void PhotoRecordsScreen::viewPhotos() {
    try {
        // The store is asked first so an empty viewer is never opened; a failed read opens
        // nothing.
        if (store_.photosOf(form_.patient).isEmpty()) {
            showMessage(QStringLiteral("No Photos to View"), MessageIcon::Information,
                        QStringLiteral("Photos Preview"));
            return;
        }
    } catch (const std::exception& e) {
        showError(e);
        return;
    }
    screenHost().openWith(ScreenKey::PhotoViewer, PhotoPatient{form_.patient});
}
