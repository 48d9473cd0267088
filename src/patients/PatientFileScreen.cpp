/*
 * Runs the Patient File screen: a record form for one patient, above a paged patient list with a
 * search panel and a type-ahead pop-up. Every relevant control change goes through applyState,
 * which copies the controls into PatientFileForm with readTyped and sets the buttons from
 * form_.state(). Writes go through write(), which asks form_.refusal() first and then the store's
 * insert or update. resetPatientFile refills every list and returns to Add mode; showPatient loads
 * one patient into Edit mode. The loading_ flag keeps the code's own changes to the search box
 * from refilling the pop-up, and the UnsavedGuard is asked before anything replaces an edited
 * record.
 */
#include "patients/PatientFileScreen.h"

#include "core/AuditStore.h"
#include "core/Clock.h"
#include "core/Format.h"
#include "core/Locations.h"
#include "core/Messages.h"
#include "core/Routines.h"
#include "core/Session.h"
#include "ui/DateBox.h"
#include "ui/Fill.h"
#include "ui/FormRows.h"
#include "ui/KeyFilter.h"
#include "ui/Pictures.h"
#include "ui/PopupGrid.h"
#include "ui/PrintReport.h"
#include "ui/RightsGate.h"
#include "ui/UnsavedGuard.h"
#include "ui/WaitCursor.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The insurer entry called "None" is recognised by its text, both when the insurer box is reset
// and when deciding that no insurance number is needed.
const QString kNone = QStringLiteral("None");

// Column 1 is hidden (width 0) and holds the patient id that idAt(row, 1) reads.
const GridLayout kListLayout{QStringLiteral("No|PatientId|File #|Patient Name|Doctor|Phone|Mobile|City|Insurance"),
                             QStringLiteral("500|0|1000|2500|2000|1000|1000|1500|1200")};
// Column 1 holds the patient id, and column 2 holds the name that popupChosen copies into the
// search box.
const GridLayout kPopupLayout{QStringLiteral("No|Patient Id|Patine Name|Mobile|File #"),
                              QStringLiteral("400|0|1200|1000|800")};

// Every single-line box gets the same 130-pixel minimum width. maxLength caps what can be typed,
// for example 250 for the medication text.
QLineEdit* textBox(QWidget* parent, int maxLength) {
    auto* box = new QLineEdit(parent);
    box->setMaxLength(maxLength);
    box->setMinimumWidth(130);
    return box;
}

// Long entries (country names) must not widen the form past the window.
void keepNarrow(std::initializer_list<QComboBox*> boxes) {
    for (QComboBox* box : boxes) {
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMinimumContentsLength(14);
    }
}

// Adds a label-and-field grid as one stretching column of a box layout, with field column 1 taking
// the spare width. The cast needs into to be a QBoxLayout; every caller here passes a QHBoxLayout.
QGridLayout* column(QLayout* into) {
    auto* grid = new QGridLayout;
    grid->setColumnStretch(1, 1);
    grid->setVerticalSpacing(4);
    static_cast<QBoxLayout*>(into)->addLayout(grid, 1);
    return grid;
}

}  // namespace

// buildRecord must come first, because buildSearch appends to the QVBoxLayout that buildRecord
// sets on the widget. resetPatientFile then fills the lists and sets the buttons once all controls
// exist.
PatientFileScreen::PatientFileScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frm_patient_registration"));
    setWindowTitle(QStringLiteral("Patient File"));
    buildRecord();
    buildSearch();
    selectAllOnFocus(this);
    resetPatientFile();
    // The look-up's first read (a few hundred ms at 100,000 patients) runs on a
    // thread of its own, not at the first key typed into the search box.
    store_.prepareLookup();
}

void PatientFileScreen::buildRecord() {
    title_ = new QComboBox(this);
    firstName_ = textBox(this, 50);
    lastName_ = textBox(this, 50);
    fileNo_ = textBox(this, 50);
    sex_ = new QComboBox(this);
    // Empty until the date is known; typed or picked.
    dob_ = new DateBox(this);
    nationality_ = new QComboBox(this);
    doctor_ = new QComboBox(this);
    mobile_ = textBox(this, 50);
    phone_ = textBox(this, 50);
    fax_ = textBox(this, 50);
    email_ = textBox(this, 50);
    insurance_ = new QComboBox(this);
    insuranceNo_ = textBox(this, 50);
    referral_ = new QComboBox(this);
    country_ = new QComboBox(this);
    address_ = textBox(this, 50);
    city_ = textBox(this, 50);
    state_ = textBox(this, 100);
    zip_ = textBox(this, 50);
    comments_ = textBox(this, 250);
    employer_ = textBox(this, 50);
    occupation_ = textBox(this, 50);
    empPhone_ = textBox(this, 50);
    empAddress_ = textBox(this, 200);
    empZip_ = textBox(this, 50);
    empCity_ = textBox(this, 50);
    for (QLineEdit* box : {phone_, fax_, mobile_}) installKeyFilter(box, KeyClass::Phone);
    keepNarrow({title_, sex_, nationality_, doctor_, insurance_, referral_, country_});

    // Three columns side by side: personal, contact and place. The fields passed true are exactly
    // the ones refusal() requires.
    auto* fields = new QHBoxLayout;
    FormRows personal(column(fields));
    personal.add(QStringLiteral("Title"), title_, QStringLiteral("cmb_Title"));
    personal.add(QStringLiteral("First Name"), firstName_, QStringLiteral("txt_FirstName"), true);
    personal.add(QStringLiteral("Last Name"), lastName_, QStringLiteral("txt_LastName"), true);
    personal.add(QStringLiteral("File #"), fileNo_, QStringLiteral("txt_FileNo"), true);
    personal.add(QStringLiteral("Sex"), sex_, QStringLiteral("cmb_Sex"), true);
    personal.add(QStringLiteral("Date of Birth"), dob_, QStringLiteral("dtp_DOB"));
    personal.add(QStringLiteral("Nationality"), nationality_, QStringLiteral("cmb_Nationality"));
    personal.add(QStringLiteral("Doctor"), doctor_, QStringLiteral("cmb_Doctor"), true);

    FormRows contact(column(fields));
    contact.add(QStringLiteral("Mobile #"), mobile_, QStringLiteral("txt_Mobile"), true);
    contact.add(QStringLiteral("Phone #"), phone_, QStringLiteral("txt_Phone"));
    contact.add(QStringLiteral("Fax #"), fax_, QStringLiteral("txt_Fax"));
    contact.add(QStringLiteral("Email"), email_, QStringLiteral("txt_Email"));
    contact.add(QStringLiteral("Insurance Company"), insurance_, QStringLiteral("cmb_Insurance"), true);
    // The star of the insurance number comes and goes with the insurer.
    auto* insuranceCaption = new QWidget(this);
    // The caption is a widget of its own, so that applyState can hide the star label beside it
    // without touching the caption text.
    auto* captionRow = new QHBoxLayout(insuranceCaption);
    captionRow->setContentsMargins(0, 0, 0, 0);
    auto* insuranceLabel = new QLabel(QStringLiteral("Insurance #"), insuranceCaption);
    insuranceLabel->setBuddy(insuranceNo_);
    insuranceStar_ = new QLabel(QStringLiteral("<span style=\"color:#c62828\">*</span>"), insuranceCaption);
    insuranceStar_->setObjectName(QStringLiteral("lbl_InsMandatory"));
    captionRow->addWidget(insuranceLabel);
    captionRow->addWidget(insuranceStar_);
    captionRow->addStretch();
    contact.add(insuranceCaption, insuranceNo_, QStringLiteral("txt_InsuranceNo"));
    contact.add(QStringLiteral("Referral"), referral_, QStringLiteral("cmb_ReferedBy"));
    contact.add(QStringLiteral("Country"), country_, QStringLiteral("cmb_Country"));

    FormRows place(column(fields));
    place.add(QStringLiteral("Address"), address_, QStringLiteral("txt_Address"));
    place.add(QStringLiteral("City"), city_, QStringLiteral("txt_City"));
    place.add(QStringLiteral("State/Province"), state_, QStringLiteral("txt_State"));
    place.add(QStringLiteral("Zip/Postal Code "), zip_, QStringLiteral("txt_Zip"));
    place.add(QStringLiteral("Medication Using"), comments_, QStringLiteral("txt_Comments"));
    auto* note = new QLabel(QStringLiteral("Note <span style=\"color:#c62828\">*</span> Necessary Field"), this);
    // The note goes under the last row of the third column: itemAt(2) is the third grid that
    // column() added to fields, and place.row() is its next free row.
    static_cast<QGridLayout*>(fields->itemAt(2)->layout())->addWidget(note, place.row(), 1);

    auto* employerBox = new QGroupBox(QStringLiteral("Employer"), this);
    auto* employerRow = new QHBoxLayout(employerBox);
    FormRows work(column(employerRow));
    work.add(QStringLiteral("Employer Name"), employer_, QStringLiteral("txt_Employer"));
    work.add(QStringLiteral("Address"), empAddress_, QStringLiteral("txt_Emp_Address"));
    FormRows workContact(column(employerRow));
    workContact.add(QStringLiteral("Occupation"), occupation_, QStringLiteral("txt_Emp_Occupation"));
    workContact.add(QStringLiteral("Zip/Postal Code"), empZip_, QStringLiteral("txt_Emp_Zip"));
    FormRows workPlace(column(employerRow));
    workPlace.add(QStringLiteral("Phone #"), empPhone_, QStringLiteral("txt_Emp_Phone"));
    workPlace.add(QStringLiteral("City"), empCity_, QStringLiteral("txt_Emp_City"));

    // The fixed width stops the disease list from taking room from the form. Its items carry the
    // codes that listCode and checkedCodes read.
    diseases_ = new QListWidget(this);
    diseases_->setObjectName(QStringLiteral("lst_Disease"));
    diseases_->setFixedWidth(190);
    auto* diseaseBox = new QVBoxLayout;
    diseaseBox->addWidget(new QLabel(QStringLiteral("Disease"), this));
    diseaseBox->addWidget(diseases_, 1);

    auto* photoFrame = new QGroupBox(QStringLiteral("Patient Photo"), this);
    photo_ = new QLabel(photoFrame);
    photo_->setObjectName(QStringLiteral("img_Photo"));
    photo_->setFixedSize(130, 150);
    photo_->setScaledContents(true);
    photo_->setFrameShape(QFrame::StyledPanel);
    auto* upload = namedButton(QStringLiteral("Upload"), QStringLiteral("cmd_upload"), photoFrame);
    auto* clear = namedButton(QStringLiteral("Clear"), QStringLiteral("cmb_Clear"), photoFrame);
    auto* photoLayout = new QVBoxLayout(photoFrame);
    photoLayout->addWidget(photo_, 0, Qt::AlignHCenter);
    auto* photoButtons = new QHBoxLayout;
    photoButtons->addWidget(upload);
    photoButtons->addWidget(clear);
    photoLayout->addLayout(photoButtons);

    add_ = namedButton(QStringLiteral("Add"), QStringLiteral("cmb_Add"), this);
    modify_ = namedButton(QStringLiteral("Edit"), QStringLiteral("cmd_Modify"), this);
    save_ = namedButton(QStringLiteral("Save"), QStringLiteral("cmd_Save"), this);
    emailButton_ = namedButton(QStringLiteral("Email"), QStringLiteral("cmd_Email"), this);
    view_ = namedButton(QStringLiteral("Print Patient"), QStringLiteral("cmd_View"), this);
    delete_ = namedButton(QStringLiteral("Delete"), QStringLiteral("cmd_Delete"), this);
    // Delete starts disabled; applyState turns it on only for a loaded patient who came from a
    // booking.
    delete_->setEnabled(false);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {add_, modify_, save_, emailButton_, view_, delete_}) buttons->addWidget(b);
    buttons->addStretch();

    auto* left = new QVBoxLayout;
    left->addLayout(fields);
    left->addWidget(employerBox);
    left->addLayout(buttons);
    auto* record = new QHBoxLayout;
    record->addLayout(left, 1);
    record->addLayout(diseaseBox);
    record->addWidget(photoFrame, 0, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(record);

    // The search panel is not the record; the guard watches the rest.
    unsaved_ =
        new UnsavedGuard(this, {title_,       sex_,      nationality_, doctor_,   insurance_, country_, referral_,
                                firstName_,   lastName_, fileNo_,      phone_,    fax_,       mobile_,  email_,
                                insuranceNo_, address_,  city_,        comments_, state_,     zip_,     employer_,
                                occupation_,  empPhone_, empAddress_,  empZip_,   empCity_,   dob_,     diseases_});
    // Add clears the form only after the guard lets the edits go. A list click and a pop-up choice
    // are guarded the same way.
    connect(add_, &QPushButton::clicked, this, [this] {
        if (unsaved_->mayDiscard()) resetPatientFile();
    });
    connect(save_, &QPushButton::clicked, this, &PatientFileScreen::save);
    connect(modify_, &QPushButton::clicked, this, &PatientFileScreen::edit);
    connect(delete_, &QPushButton::clicked, this, &PatientFileScreen::remove);
    connect(emailButton_, &QPushButton::clicked, this, &PatientFileScreen::email);
    connect(view_, &QPushButton::clicked, this, &PatientFileScreen::printPatient);
    connect(upload, &QPushButton::clicked, this, &PatientFileScreen::upload);
    connect(clear, &QPushButton::clicked, this, &PatientFileScreen::clearPhoto);
    // These are exactly the text boxes whose values state() reads; changes to the other text boxes
    // move no button.
    for (QLineEdit* box : {firstName_, lastName_, fileNo_, mobile_, insuranceNo_, email_})
        connect(box, &QLineEdit::textChanged, this, &PatientFileScreen::applyState);
    for (QComboBox* box : {title_, sex_, nationality_, doctor_, country_})
        connect(box, &QComboBox::currentIndexChanged, this, &PatientFileScreen::applyState);
    // The insurer goes through insurerChanged, so the number is cleared for None before the state
    // is worked out.
    connect(insurance_, &QComboBox::currentIndexChanged, this, &PatientFileScreen::insurerChanged);
}

// Adds the search panel and the patient list below the record, inside the top-level layout that
// buildRecord created.
void PatientFileScreen::buildSearch() {
    searchText_ = new QLineEdit(this);
    searchText_->setMaxLength(50);
    searchDoctor_ = new QComboBox(this);
    searchInsurance_ = new QComboBox(this);
    groupBy_ = new QComboBox(this);
    keepNarrow({searchDoctor_, searchInsurance_, groupBy_});
    // printList uses the position of these entries to pick its report, so adding or moving one
    // changes which report prints.
    groupBy_->addItems({QStringLiteral("None"), QStringLiteral("Doctor"), QStringLiteral("Insurance"),
                        QStringLiteral("Nationality"), QStringLiteral("Disease"), QStringLiteral("Employer"),
                        QStringLiteral("Referral")});
    auto* frame = new QGroupBox(QStringLiteral("Search"), this);
    auto* grid = new QGridLayout;
    FormRows rows(grid);
    rows.add(QStringLiteral("Patient"), searchText_, QStringLiteral("txt_s_Patient"));
    rows.add(QStringLiteral("Doctor"), searchDoctor_, QStringLiteral("cmb_s_Doctor"));
    rows.add(QStringLiteral("Insurance"), searchInsurance_, QStringLiteral("cmb_s_Insurance"));
    auto* sexFrame = new QGroupBox(QStringLiteral(" Sex "), frame);
    all_ = new QRadioButton(QStringLiteral("All"), sexFrame);
    male_ = new QRadioButton(QStringLiteral("Male"), sexFrame);
    female_ = new QRadioButton(QStringLiteral("Female"), sexFrame);
    all_->setObjectName(QStringLiteral("optAll"));
    male_->setObjectName(QStringLiteral("optMale"));
    female_->setObjectName(QStringLiteral("optFemale"));
    all_->setChecked(true);
    auto* sexRow = new QHBoxLayout(sexFrame);
    for (QRadioButton* b : {all_, male_, female_}) sexRow->addWidget(b);
    // The sex frame spans both grid columns on the row after the three search rows; Group By takes
    // the row after it.
    grid->addWidget(sexFrame, rows.row(), 0, 1, 2);
    groupBy_->setObjectName(QStringLiteral("cmb_GroupBy"));
    auto* groupCaption = new QLabel(QStringLiteral("Group By"), frame);
    groupCaption->setBuddy(groupBy_);
    grid->addWidget(groupCaption, rows.row() + 1, 0);
    grid->addWidget(groupBy_, rows.row() + 1, 1);
    auto* find = namedButton(QStringLiteral("Search"), QStringLiteral("cmd_search"), frame);
    auto* print = namedButton(QStringLiteral("Print List"), QStringLiteral("cmd_Report"), frame);
    auto* searchButtons = new QHBoxLayout;
    searchButtons->addWidget(find);
    searchButtons->addWidget(print);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->addLayout(grid);
    frameLayout->addLayout(searchButtons);
    frameLayout->addStretch();
    frame->setFixedWidth(300);

    list_ = new Grid(this);
    list_->setObjectName(QStringLiteral("grd_Patient"));
    list_->setMinimumHeight(120);
    auto* lower = new QHBoxLayout;
    lower->addWidget(list_, 1);
    lower->addWidget(frame);
    static_cast<QVBoxLayout*>(layout())->addLayout(lower, 1);

    // The pop-up lies over the frame and the list, below the search box.
    popup_ = new Grid(this);
    popup_->setObjectName(QStringLiteral("grd_s_Patient"));
    // The pop-up starts hidden; popupSearch shows it under the search box.
    popup_->hide();

    connect(find, &QPushButton::clicked, this, &PatientFileScreen::search);
    connect(print, &QPushButton::clicked, this, &PatientFileScreen::printList);
    // Column 1 of the list is the hidden patient id.
    connect(list_, &Grid::rowClicked, this, [this](int row) {
        if (unsaved_->mayDiscard()) showPatient(list_->idAt(row, 1));
    });
    connect(popup_, &Grid::rowClicked, this, &PatientFileScreen::popupChosen);
    // Every text change, typed or set by code, reaches popupSearch. resetPatientFile and
    // popupChosen set loading_ around their own changes so it does nothing then.
    connect(searchText_, &QLineEdit::textChanged, this, &PatientFileScreen::popupSearch);
    // The filter lets eventFilter see the box's key presses and its loss of focus.
    searchText_->installEventFilter(this);
}

// Acts only on the search box and passes every event on, so the box still receives all its keys.
bool PatientFileScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == searchText_) {
        if (event->type() == QEvent::KeyPress) {
            // Any key forgets the patient chosen from the pop-up.
            searchId_ = 0;
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) hidePopup();
        } else if (event->type() == QEvent::FocusOut) {
            // Once the focus has landed: a click into the pop-up keeps it open.
            QTimer::singleShot(0, this, [this] {
                QWidget* now = QApplication::focusWidget();
                // The pop-up is hidden only when the focus went neither to the search box nor to
                // the pop-up or any widget inside it.
                if (now != searchText_ && now != popup_ && !popup_->isAncestorOf(now)) hidePopup();
            });
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Returns the screen to an empty Add form. It refills every combo and the disease list from the
// store, proposes the next file number, reloads the list and finally applies the state. Doctors,
// insurers and countries are read once and shared by the record boxes and the search boxes. If a
// step throws, the error is shown and the form stays part-filled, but markClean still runs.
void PatientFileScreen::resetPatientFile() {
    try {
        const CodeNames doctors = store_.doctors();
        const CodeNames insurers = store_.insurers();
        const CodeNames countries = store_.countries();
        // The list is refilled with a default filter before the boxes change.
        loadPatientList({});
        // A fresh form drops the loaded id, Edit mode and the booking flag, so Edit and Delete
        // cannot act on the previous patient.
        form_ = PatientFileForm();
        FillCodeNameCombo(title_, store_.titles(), QStringLiteral("Select"));
        firstName_->clear();
        lastName_->clear();
        // The proposed number follows the session's numbering mode and prefix. In mode 3 the form
        // makes the box writable so the number can be typed.
        fileNo_->setText(NextFileNumber(QStringLiteral("patient_details"), QStringLiteral("patient_regno"),
                                        session().PatientNumbering.mode, session().PatientNumbering.prefix));
        FillCodeNameCombo(sex_, store_.sexes(), QStringLiteral("Select"));
        dob_->setTypedDate(QDate());
        FillCodeNameCombo(nationality_, countries, QStringLiteral("Select"));
        FillCodeNameCombo(country_, countries, QStringLiteral("Select"));
        FillCodeNameCombo(doctor_, doctors, QStringLiteral("Select"));
        FillCodeNameCombo(searchDoctor_, doctors, QStringLiteral("All"));
        phone_->clear();
        fax_->clear();
        FillCodeNameCombo(insurance_, insurers, QStringLiteral("Select"));
        // Preselects the insurer entry named None, so a new patient needs no insurance number
        // until another insurer is chosen.
        SelectComboItem(insurance_, 0, kNone);
        FillCodeNameCombo(searchInsurance_, insurers, QStringLiteral("All"));
        for (QLineEdit* box : {mobile_, email_, insuranceNo_, address_, city_, comments_, state_}) box->clear();
        FillCodeNameCombo(referral_, store_.referrals(), QStringLiteral("Select"));
        for (QLineEdit* box : {zip_, employer_, occupation_, empPhone_, empAddress_, empZip_, empCity_}) box->clear();
        // loading_ stops this clear from refilling the pop-up through popupSearch.
        loading_ = true;
        searchText_->clear();
        loading_ = false;
        // Reset here as well, because clear() does not pass through the key filter that zeroes
        // searchId_.
        searchId_ = 0;
        hidePopup();
        FillCodeNameList(diseases_, store_.diseases());
        // With both emptied, the next Save stores no picture unless one is uploaded first.
        photoSource_.clear();
        image_.clear();
        photo_->clear();
        groupBy_->setCurrentIndex(0);
        applyState();
    } catch (const std::exception& e) {
        // Reset here too, in case the throw came while loading_ was set.
        loading_ = false;
        showError(e);
    }
    // Runs on both paths, so the code's own filling never counts as an unsaved edit.
    unsaved_->markClean();
}

// The one routine that sets the buttons. It always starts from a fresh readTyped, so the state
// follows the controls as they are now.
void PatientFileScreen::applyState() {
    readTyped();
    const PatientFileForm::State state = form_.state();
    save_->setEnabled(state.save);
    modify_->setEnabled(state.modify);
    view_->setEnabled(state.view);
    emailButton_->setEnabled(state.email);
    delete_->setEnabled(state.remove);
    // With None as insurer the number box is disabled and its star hidden; any other insurer shows
    // both.
    insuranceStar_->setHidden(!state.insuranceNumberRequired);
    insuranceNo_->setEnabled(state.insuranceNumberRequired);
    fileNo_->setReadOnly(state.fileNumberReadOnly);
}

// Index 0 is the Select entry, so only a real entry named None clears the number.
void PatientFileScreen::insurerChanged() {
    // No number is kept for "None".
    if (insurance_->currentIndex() > 0 && insurance_->currentText() == kNone) insuranceNo_->clear();
    applyState();
}

// Clears first, so a loadPicture that throws leaves no old picture showing; the exception reaches
// the caller, upload.
void PatientFileScreen::showPhoto(const QString& path) {
    photo_->clear();
    photo_->setPixmap(loadPicture(path));
}

// Loads a stored patient into Edit mode. An id of 0 or below, or one the store no longer finds,
// resets to an empty Add form instead. A failed read shows the error and leaves the form as it
// was.
void PatientFileScreen::showPatient(qint64 id) {
    if (id <= 0) {
        resetPatientFile();
        return;
    }
    std::optional<Patient> p;
    try {
        p = store_.get(id);
        // Loading one patient's record is a view the audit trail keeps.
        if (p) AuditStore().viewed(QStringLiteral("patient_details"), id, id);
    } catch (const std::exception& e) {
        showError(e);
        return;
    }
    if (!p) {
        resetPatientFile();
        return;
    }
    // Mode and id are set first. The setText calls below each run applyState, and the final
    // applyState settles the buttons once fromBooking is known.
    form_.mode = EditMode::Edit;
    form_.typed.id = p->id;
    firstName_->setText(p->firstName);
    lastName_->setText(p->lastName);
    // An empty stored file number marks a patient created from a booking. The box then shows a
    // newly proposed number, and the Delete button can be enabled.
    const bool fromBooking = p->fileNumber.trimmed().isEmpty();
    // A patient made by the appointment book gets a number here and may still be deleted.
    fileNo_->setText(fromBooking ? NextFileNumber(QStringLiteral("patient_details"), QStringLiteral("patient_regno"),
                                                  session().PatientNumbering.mode, session().PatientNumbering.prefix)
                                 : p->fileNumber);
    form_.fromBooking = fromBooking;
    SelectComboItem(sex_, p->sex);
    SelectComboItem(title_, p->title);
    dob_->setTypedDate(p->birthDate);
    SelectComboItem(nationality_, p->nationality);
    SelectComboItem(doctor_, p->doctor);
    phone_->setText(p->phone);
    fax_->setText(p->fax);
    SelectComboItem(insurance_, p->insurance);
    mobile_->setText(p->mobile);
    email_->setText(p->email);
    insuranceNo_->setText(p->insuranceNumber);
    address_->setText(p->address);
    city_->setText(p->city);
    comments_->setText(p->comments);
    state_->setText(p->state);
    SelectComboItem(referral_, p->referral);
    SelectComboItem(country_, p->country);
    zip_->setText(p->zip);
    employer_->setText(p->employer);
    occupation_->setText(p->occupation);
    empPhone_->setText(p->employerPhone);
    empAddress_->setText(p->employerAddress);
    empZip_->setText(p->employerZip);
    empCity_->setText(p->employerCity);

    // The diseases are marked before the picture, so a picture that fails to load
    // never leaves another patient's marks for Edit to store.
    loading_ = true;
    for (int i = 0; i < diseases_->count(); ++i) {
        QListWidgetItem* item = diseases_->item(i);
        // Each item is matched to the patient's disease codes through its listCode.
        item->setCheckState(p->diseases.contains(listCode(item)) ? Qt::Checked : Qt::Unchecked);
    }
    loading_ = false;

    photoSource_.clear();
    // Only the plain file name is kept; loadStoredPicture reads it from the stored pictures.
    image_ = Locations::plainFileName(p->image);
    photo_->clear();
    // The state is applied before the picture, so a picture error shown afterwards still leaves
    // the buttons matching the loaded patient.
    applyState();
    if (!image_.isEmpty()) {
        try {
            photo_->setPixmap(loadStoredPicture(image_));
        } catch (const std::exception& e) {
            showError(e);
        }
    }
    // Marked clean after the whole load, so the guard asks only about edits the user makes from
    // here on.
    unsaved_->markClean();
}

// Copies every control into form_.typed, trimming each text, and sets the flags that state() and
// refusal() read. typed.id is left alone; only showPatient and a reset change it.
void PatientFileScreen::readTyped() {
    Patient& p = form_.typed;
    p.title = comboCode(title_);
    p.firstName = firstName_->text().trimmed();
    p.lastName = lastName_->text().trimmed();
    p.fileNumber = fileNo_->text().trimmed();
    p.sex = comboCode(sex_);
    p.doctor = comboCode(doctor_);
    p.insurance = comboCode(insurance_);
    // birthDate is invalid both for an empty box and for unreadable text; readable() tells the two
    // apart for refusal().
    p.birthDate = dob_->typedDate();
    form_.birthDateUnreadable = !dob_->readable();
    p.nationality = comboCode(nationality_);
    p.country = comboCode(country_);
    p.referral = comboCode(referral_);
    p.mobile = mobile_->text().trimmed();
    p.phone = phone_->text().trimmed();
    p.fax = fax_->text().trimmed();
    p.email = email_->text().trimmed();
    p.address = address_->text().trimmed();
    p.zip = zip_->text().trimmed();
    p.city = city_->text().trimmed();
    p.comments = comments_->text().trimmed();
    p.insuranceNumber = insuranceNo_->text().trimmed();
    p.state = state_->text().trimmed();
    p.employer = employer_->text().trimmed();
    p.occupation = occupation_->text().trimmed();
    p.employerPhone = empPhone_->text().trimmed();
    p.employerAddress = empAddress_->text().trimmed();
    p.employerZip = empZip_->text().trimmed();
    p.employerCity = empCity_->text().trimmed();
    // image_ is the name of the stored picture; a newly uploaded file goes to the store
    // separately, as photoSource_.
    p.image = image_;
    p.diseases = checkedCodes(diseases_);
    form_.insurerNone = insurance_->currentIndex() > 0 && insurance_->currentText() == kNone;
    // Numbering mode 3 is read from the session on every call, so the form's typed-number rule
    // follows the current setting.
    form_.manualNumbering = session().PatientNumbering.mode == 3;
}

// Checks, then stores. refusal() is asked first with today's date from Clock, and the field name
// it returns finds the control to focus through findChild. The store reports a duplicate insurance
// number or file number as an outcome, each with its own message and focus. Returns true only when
// Stored; an exception shows the error and leaves the form as typed.
bool PatientFileScreen::write(EditMode mode) {
    const auto refuse = [](const QString& text, QWidget* focus) {
        showMessage(text);
        if (focus) focus->setFocus();
        return false;
    };
    readTyped();
    if (const std::optional<FormRefusal> refused = form_.refusal(Clock::today()))
        return refuse(refused->message, findChild<QWidget*>(refused->field));
    try {
        const Patient& p = form_.typed;
        // Insert also receives the session's numbering settings; update gets only the patient and
        // the new photo path.
        const PatientWriteResult result = mode == EditMode::Add
                                              ? store_.insert(p, photoSource_, session().PatientNumbering)
                                              : store_.update(p, photoSource_);
        switch (result.outcome) {
            case PatientWrite::Stored: return true;
            case PatientWrite::InsuranceNumberTaken:
                return refuse(QStringLiteral("The Insurance Number for the Insurance Company already exist"),
                              insuranceNo_);
            case PatientWrite::FileNumberTaken:
                return refuse(QStringLiteral("The Patient File # already exists"), fileNo_);
        }
    } catch (const std::exception& e) {
        // The form keeps what was typed.
        showError(e);
    }
    return false;
}

// Only a stored patient resets the form; after a refusal the typed values stay for correction.
void PatientFileScreen::save() {
    if (!write(EditMode::Add)) return;
    resetPatientFile();
    showMessage(QStringLiteral("Stored successfully!!!"));
}

void PatientFileScreen::edit() {
    // Without a loaded patient id, Edit does nothing.
    if (form_.typed.id <= 0 || !write(EditMode::Edit)) return;
    resetPatientFile();
    showMessage(QStringLiteral("Edited successfully!!!"));
}

void PatientFileScreen::remove() {
    if (form_.typed.id <= 0) return;
    if (askQuestion(QStringLiteral("All appointments of the patient will also be deleted! Do you want to proceed "
                                   "anyway?")) != Answer::Yes)
        return;
    try {
        if (!store_.remove(form_.typed.id)) {
            showMessage(QStringLiteral("This patient has a file number now and cannot be deleted."));
            return;
        }
    } catch (const std::exception& e) {
        showError(e);
        return;
    }
    resetPatientFile();
}

void PatientFileScreen::upload() {
    const QString path = messages().openFile(
        QStringLiteral("Patient Photo"), QString(),
        QStringLiteral("Picture Format (*.jpg *.jpeg *.gif *.png);;Jpeg (*.jpg *.jpeg);;Gif (*.gif)"));
    if (path.isEmpty()) return;
    // The suffix is compared in upper case: photo.Jpg passes, while photo.bmp is refused and
    // clears any earlier choice.
    const QString suffix = QFileInfo(path).suffix().toUpper();
    if (suffix != QLatin1String("JPG") && suffix != QLatin1String("JPEG") && suffix != QLatin1String("GIF") &&
        suffix != QLatin1String("PNG")) {
        photoSource_.clear();
        showMessage(QStringLiteral("Select a image file!!!"));
        findChild<QPushButton*>(QStringLiteral("cmd_upload"))->setFocus();
        return;
    }
    try {
        showPhoto(path);
    } catch (const std::exception& e) {
        showError(e);
        return;
    }
    // Set only after the picture has shown, so a file that fails to load is never handed to the
    // store.
    photoSource_ = path;
}

void PatientFileScreen::clearPhoto() {
    // The file in the images folder stays: older records may share it.
    photoSource_.clear();
    image_.clear();
    photo_->clear();
}

// Uses the same address rule as state().email, and hands a mailto URL to the desktop's mail
// handler.
void PatientFileScreen::email() {
    const QString address = email_->text().trimmed();
    if (address.isEmpty() || !ValidateText(address, 2)) return;
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(address);
    QDesktopServices::openUrl(url);
}

void PatientFileScreen::printPatient() {
    // The Reports right is checked before the patient, so a user without it is refused even when
    // no patient is loaded.
    if (!passGate(Right::Reports, Refusal::OpenModule)) return;
    if (form_.typed.id <= 0) {
        showMessage(QStringLiteral("Select the Patient"));
        return;
    }
    printReport(18, QStringLiteral("{Patient_Details.patientId} = %1").arg(form_.typed.id), std::nullopt);
}

bool PatientFileScreen::loadPatientList(const PatientFilter& filter) {
    // Fills the grid page by page. The lambda gets the previous page's last row and a row limit,
    // and holds its own copy of the filter, so later pages use the same search.
    return FillGridPaged(
        list_, [this, filter](const QVariantList* last, int limit) { return store_.list(filter, last, limit); },
        kListLayout);
}

PatientFilter PatientFileScreen::searchFilter() const {
    PatientFilter f;
    // Once a patient is picked from the pop-up, searchId_ narrows the search to that id.
    f.id = searchId_;
    f.text = searchText_->text().trimmed();
    f.doctor = comboCode(searchDoctor_);
    f.insurance = comboCode(searchInsurance_);
    // Radio buttons map to sex codes: Male 1, Female 2, All 0.
    f.sex = male_->isChecked() ? 1 : female_->isChecked() ? 2 : 0;
    return f;
}

void PatientFileScreen::search() {
    loadPatientList(searchFilter());
}

// Refills the pop-up for each change of the search text, unless loading_ marks the change as the
// code's own. When FillGrid returns false, the pop-up is not shown.
void PatientFileScreen::popupSearch() {
    if (loading_) return;
    const QString text = searchText_->text().trimmed();
    if (!FillGrid(
            popup_, [this, &text] { return store_.popup(text); }, kPopupLayout))
        return;
    showBelow(popup_, searchText_, 460);
}

void PatientFileScreen::hidePopup() {
    popup_->hide();
}

// A chosen row puts its name in the search box under loading_, so the pop-up is not refilled, and
// pins the search to that id. A row without an id clears both instead. The list is then searched
// and the patient in list row 1 is loaded.
void PatientFileScreen::popupChosen(int row) {
    if (!unsaved_->mayDiscard()) return;
    const qint64 id = popup_->idAt(row, 1);
    loading_ = true;
    if (id > 0) {
        searchText_->setText(popup_->value(row, 2).toString().trimmed());
        searchId_ = id;
    } else {
        searchText_->clear();
        searchId_ = 0;
    }
    loading_ = false;
    hidePopup();
    search();
    showPatient(list_->idAt(1, 1));
}

// Builds the report's selection formula from the same filter as Search. A pinned id wins over the
// text, and the text is matched with * wildcards against first name, last name, mobile and file
// number. For example, the text O'Neil becomes like '*O''Neil*'.
void PatientFileScreen::printList() {
    if (!passGate(Right::Reports, Refusal::OpenModule)) return;
    const PatientFilter f = searchFilter();
    // Only patients with status 1 are printed.
    QString formula = QStringLiteral("{patient_details.patient_status}=1");
    if (f.id > 0) {
        formula += QStringLiteral(" and {patient_details.patientid}=%1").arg(f.id);
    } else if (!f.text.isEmpty()) {
        // Doubled so that a name with an apostrophe stays one text of the formula.
        QString t = f.text;
        t.replace(QLatin1Char('\''), QStringLiteral("''"));
        formula += QStringLiteral(
                       " and ({patient_details.patient_firstname} like '*%1*'"
                       " or {patient_details.patient_lastname} like '*%1*'"
                       " or {patient_details.patient_mobileno} like '*%1*'"
                       " or {patient_details.patient_regno} like '*%1*')")
                       .arg(t);
    }
    if (f.doctor > 0) formula += QStringLiteral(" and {patient_details.patient_doctor}=%1").arg(f.doctor);
    if (f.insurance > 0) formula += QStringLiteral(" and {patient_details.patient_insurance}=%1").arg(f.insurance);
    if (f.sex > 0) formula += QStringLiteral(" and {patient_details.patient_sex}=%1").arg(f.sex);
    // One report per Group By entry, in the box's order: None, Doctor, Insurance, Nationality,
    // Disease, Employer, Referral.
    static const int kReports[] = {20, 22, 24, 25, 21, 23, 28};
    // Clamped to 0..6, so an index of -1 (no entry chosen) prints the first, ungrouped report.
    const int index = std::clamp(groupBy_->currentIndex(), 0, 6);
    printReport(kReports[index], formula, std::nullopt);
}
