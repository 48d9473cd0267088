/*
 * Shows the clinic's single setup row as an editable form (contact fields, patient and invoice
 * numbering modes, and the day's start, closing and consultation times) and writes it back through
 * ClinicSetupStore. The constructor builds the widgets and calls load, which fills them from
 * SettingsStore and sets form_.stored. applyState then lets only Save act before a row exists and
 * only Edit after it. Save and Edit both run checkFields and then write, which builds the slot
 * list, asks about bookings that would fall off the new times, saves, and pushes the clinic name
 * and numbering into the session. The loading_ and clearing_ flags keep timeChanged quiet while
 * the code itself sets the time boxes.
 */
#include "settings/ClinicSetupScreen.h"

#include "core/Format.h"
#include "core/Messages.h"
#include "core/Routines.h"
#include "core/Session.h"
#include "core/SettingsStore.h"
#include "ui/FormRows.h"
#include "ui/KeyFilter.h"
#include "ui/UnsavedGuard.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Asked by timeChanged whenever a time box takes a value other than the one loaded while any
// appointment exists.
const QString kAppointmentWarning = QStringLiteral(
    "Changing the appointment time will result in changes to your existing appointments!!! Do you want to proceed "
    "anyway?");

// The number a box holds, read through leadingNumber; the time checks treat 0 as a blank box, and
// checkFields reports it as blank.
int value(const QLineEdit* box) {
    return int(leadingNumber(box->text()));
}

}  // namespace

ClinicSetupScreen::ClinicSetupScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("setup"));
    setWindowTitle(QStringLiteral("Clinic Data"));
    auto* form = new QGridLayout;
    FormRows rows(form);
    // Makes a line box limited to max characters and, when a key class is given, fitted with that
    // class's key filter; boxes given no key class accept any key.
    auto box = [this](int max, std::optional<KeyClass> keys) {
        auto* b = new QLineEdit(this);
        b->setMaxLength(max);
        if (keys) installKeyFilter(b, *keys);
        return b;
    };
    clinic_ = rows.add(QStringLiteral("Clinic Name"), box(50, std::nullopt), QStringLiteral("setup_clinic"), true);
    phone_ = rows.add(QStringLiteral("Phone #"), box(50, KeyClass::Phone), QStringLiteral("setup_phone"), true);
    fax_ = rows.add(QStringLiteral("Fax #"), box(50, KeyClass::Phone), QStringLiteral("setup_fax"));
    address_ = rows.add(QStringLiteral("Address"), box(200, std::nullopt), QStringLiteral("setup_address"));
    city_ = rows.add(QStringLiteral("City"), box(50, KeyClass::Name), QStringLiteral("setup_city"), true);
    state_ = rows.add(QStringLiteral("State/Province"), box(50, std::nullopt), QStringLiteral("setup_state"));
    country_ = rows.add(QStringLiteral("Country"), box(50, KeyClass::Name), QStringLiteral("setup_country"), true);
    zip_ = rows.add(QStringLiteral("Zip/Postal Code"), box(50, KeyClass::Postcode), QStringLiteral("setup_zip"));
    email_ = rows.add(QStringLiteral("Email"), box(50, std::nullopt), QStringLiteral("setup_email"));

    // Builds one numbering group and hands its three options and prefix box back through the
    // reference parameters, so the two calls below fill the patient and the invoice members. Auto
    // starts checked, so a fresh screen maps to mode 1 in fromScreen.
    auto numbering = [this](const QString& title, const char* autoName, const char* textName, const char* manualName,
                            const char* prefixName, QRadioButton*& autoOpt, QRadioButton*& textOpt,
                            QRadioButton*& manualOpt, QLineEdit*& prefix) {
        auto* group = new QGroupBox(title, this);
        autoOpt = new QRadioButton(QStringLiteral("Auto Number"), group);
        textOpt = new QRadioButton(QStringLiteral("Auto Number with Letters"), group);
        manualOpt = new QRadioButton(QStringLiteral("Manual"), group);
        autoOpt->setObjectName(QLatin1String(autoName));
        textOpt->setObjectName(QLatin1String(textName));
        manualOpt->setObjectName(QLatin1String(manualName));
        prefix = new QLineEdit(group);
        prefix->setObjectName(QLatin1String(prefixName));
        prefix->setMaxLength(5);
        prefix->setMaximumWidth(80);
        autoOpt->setChecked(true);
        auto* layout = new QVBoxLayout(group);
        layout->addWidget(autoOpt);
        auto* withText = new QHBoxLayout;
        withText->addWidget(textOpt);
        withText->addWidget(prefix);
        withText->addStretch();
        layout->addLayout(withText);
        layout->addWidget(manualOpt);
        // Auto and Manual need no letters.
        connect(autoOpt, &QRadioButton::toggled, prefix, [prefix](bool on) {
            // Only switching an option on clears the prefix. load checks the option before it sets
            // the prefix text, so this clear never wipes a loaded prefix.
            if (on) prefix->clear();
        });
        connect(manualOpt, &QRadioButton::toggled, prefix, [prefix](bool on) {
            if (on) prefix->clear();
        });
        return group;
    };
    auto* patientGroup =
        numbering(QStringLiteral("Patient File Number"), "optAutoFileNo", "optFileNumberText", "optManualFileNo",
                  "txtFileNumberText", patientAuto_, patientText_, patientManual_, patientPrefix_);
    auto* invoiceGroup =
        numbering(QStringLiteral("Invoice File Number"), "optInvoiceNoAuto", "optInvoiceNoText", "optInvoiceNoManual",
                  "txtInvoiceNoText", invoiceAuto_, invoiceText_, invoiceManual_, invoicePrefix_);

    auto* timesBox = new QGridLayout;
    FormRows times(timesBox);
    start_ =
        times.add(QStringLiteral("Start Time"), box(2, KeyClass::Digits), QStringLiteral("clinic_start_time"), true);
    end_ = times.add(QStringLiteral("Closing Time"), box(2, KeyClass::Digits), QStringLiteral("clinic_end_time"), true);
    consultation_ = times.add(QStringLiteral("Consultation time"), box(2, KeyClass::Digits),
                              QStringLiteral("consultation_time"), true);
    auto* hint = new QLabel(QStringLiteral("(10,15,20,30 & 60 only)"), this);
    hint->setStyleSheet(QStringLiteral("color: #c62828;"));
    timesBox->addWidget(hint, 2, 2);
    // Each time box starts at "0" with a matching "tag" property. The tag holds the value last
    // loaded, which timeChanged compares against and restores.
    for (QLineEdit* t : {start_, end_, consultation_}) {
        t->setMaximumWidth(60);
        t->setText(QStringLiteral("0"));
        t->setProperty("tag", QStringLiteral("0"));
        connect(t, &QLineEdit::textChanged, this, [this, t] { timeChanged(t); });
    }

    edit_ = namedButton(QStringLiteral("Edit"), QStringLiteral("cmd_modify"), this);
    save_ = namedButton(QStringLiteral("Save"), QStringLiteral("cmd_save"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(edit_);
    buttons->addWidget(save_);

    auto* right = new QVBoxLayout;
    right->addWidget(patientGroup);
    right->addWidget(invoiceGroup);
    right->addLayout(timesBox);
    right->addStretch();
    auto* columns = new QHBoxLayout;
    columns->addLayout(form, 3);
    columns->addSpacing(16);
    columns->addLayout(right, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(buttons);
    // A form of fixed fields: it keeps its size (and is not offered for maximising).
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Only these four boxes are checked as the user leaves them, and leaveBox's result is dropped
    // here. Phone, city and country are checked only by checkFields on Save or Edit.
    for (QLineEdit* b : {clinic_, address_, state_, email_}) checkOnLeave(b, [this, b] { leaveBox(b); });
    connect(save_, &QPushButton::clicked, this, &ClinicSetupScreen::save);
    connect(edit_, &QPushButton::clicked, this, &ClinicSetupScreen::edit);
    // One record on the whole screen: closing it asks before typed work is lost.
    unsaved_ = new UnsavedGuard(this, {this});
    // The guard must exist before load, because load ends with unsaved_->markClean(). The freshly
    // loaded values become the clean state.
    load();
}

// Refills every field from the stored setup row, or empties them all when the clinic has none, and
// sets form_.stored to match. loading_ stays raised throughout because each setText on a time box
// fires textChanged, and timeChanged would otherwise range-check and question the loaded values.
void ClinicSetupScreen::load() {
    loading_ = true;
    try {
        const auto row = SettingsStore().clinicSetup();
        auto setTime = [](QLineEdit* box, int v) {
            box->setText(QString::number(v));
            box->setProperty("tag", QString::number(v));
        };
        // Without a row the session's clinic name is cleared as well, so it never outlives the
        // row.
        if (!row) {
            session().ClinicName.clear();
            for (QLineEdit* b : {clinic_, phone_, fax_, address_, city_, state_, country_, zip_, email_}) b->clear();
            // setTime writes both the text and the tag, so the loaded value is what timeChanged
            // later restores; without a row that value is 0.
            for (QLineEdit* t : {start_, end_, consultation_}) setTime(t, 0);
            patientAuto_->setChecked(true);
            invoiceAuto_->setChecked(true);
            patientPrefix_->clear();
            invoicePrefix_->clear();
        } else {
            session().ClinicName = row->clinic;
            clinic_->setText(row->clinic);
            email_->setText(row->email);
            phone_->setText(row->phone);
            state_->setText(row->state);
            fax_->setText(row->fax);
            city_->setText(row->city);
            country_->setText(row->country);
            address_->setText(row->address);
            zip_->setText(row->zip);
            setTime(start_, row->start);
            setTime(end_, row->end);
            setTime(consultation_, row->consultation);
            // Mode 2 checks the letters option and shows the prefix, and 3 checks Manual. Any
            // other number falls back to Auto. The prefix box is emptied for every mode but 2.
            auto mode = [](int m, const QString& prefix, QRadioButton* a, QRadioButton* t, QRadioButton* n,
                           QLineEdit* p) {
                (m == 2 ? t : m == 3 ? n : a)->setChecked(true);
                p->setText(m == 2 ? prefix : QString());
            };
            mode(row->patientMode, row->patientPrefix, patientAuto_, patientText_, patientManual_, patientPrefix_);
            mode(row->invoiceMode, row->invoicePrefix, invoiceAuto_, invoiceText_, invoiceManual_, invoicePrefix_);
        }
        // Reached only when the read succeeded; after an exception, stored keeps its earlier
        // value.
        form_.stored = row.has_value();
    } catch (const std::exception& e) {
        showError(e);
    }
    // Reset after the catch so a failed read cannot leave timeChanged switched off. The buttons
    // and the clean mark are refreshed in either case.
    loading_ = false;
    applyState();
    unsaved_->markClean();
}

void ClinicSetupScreen::applyState() {
    // Save and Edit are never enabled together: the form gives save as !stored and modify as
    // stored.
    const ClinicSetupForm::State state = form_.state();
    save_->setEnabled(state.save);
    edit_->setEnabled(state.modify);
}

void ClinicSetupScreen::timeChanged(QLineEdit* box) {
    // Changes made by load, and the emptying of the closing box by checkFields, are not user edits
    // and pass unchecked.
    if (loading_ || (box == end_ && clearing_)) return;
    try {
        const QString tag = box->property("tag").toString();
        // putBack restores the loaded value but leaves an emptied box empty, so the user can clear
        // a box and retype. The restore itself fires textChanged and comes back through this
        // check.
        auto putBack = [box, &tag] {
            if (!box->text().isEmpty()) box->setText(tag);
        };
        // Only the start and closing boxes are range-checked here, and only against 1 to 24.
        // checkFields applies the ranges 6 to 15 and 11 to 24 on Save and Edit.
        if (box != consultation_ && (value(box) < 1 || value(box) > 24)) {
            showMessage(box == start_ ? QStringLiteral("Clinic Started time should be between 06 & 15 !!!")
                                      : QStringLiteral("Clinic Closing time should be between 11 & 24 !!!"));
            putBack();
            return;
        }
        // Asked only when appointments exist and the new value differs from the loaded tag. With
        // start loaded as 9, typing 8 asks, and typing 9 again does not; answering No puts 9 back.
        if (store_.hasAppointments() && value(box) != int(leadingNumber(tag))) {
            if (askQuestion(kAppointmentWarning) == Answer::No) putBack();
        }
    } catch (const std::exception& e) {
        showError(e);
    }
}

bool ClinicSetupScreen::leaveBox(QLineEdit* box) {
    // Each entry pairs a box with the ValidateText mode it is checked against and the message
    // shown on failure.
    struct Check {
        QLineEdit* box;
        int mode;
        const char* message;
    };
    const Check checks[] = {{clinic_, 1, "Please type at least one character in the Clinic Name"},
                            {address_, 1, "Please type at least one character in the Clinic Address"},
                            {state_, 1, "Please type at least one character in the State/Province"},
                            {email_, 2, "Please type valid Email Address"}};
    for (const Check& c : checks) {
        // Only the entry for the box being left is tested. On failure focus goes back to that box
        // and false is returned; otherwise the result is true.
        if (c.box != box || ValidateText(box->text(), c.mode)) continue;
        showMessage(QString::fromLatin1(c.message));
        box->setFocus();
        return false;
    }
    return true;
}

// The check order decides which single message the user sees: required text fields first, then the
// times. Each failure shows its message, focuses the box at fault and stops.
bool ClinicSetupScreen::checkFields(bool editing) {
    auto fail = [](const char* message, QLineEdit* focus) {
        showMessage(QString::fromLatin1(message));
        focus->setFocus();
        return false;
    };
    if (clinic_->text().trimmed().isEmpty()) return fail("Please enter Clinic Name!!!", clinic_);
    if (phone_->text().trimmed().isEmpty()) return fail("Please enter Clinic Phone Number!!!", phone_);
    if (city_->text().trimmed().isEmpty()) return fail("Please enter City!!!", city_);
    if (country_->text().trimmed().isEmpty()) return fail("Please enter Country!!!", country_);
    // The closing hour must be strictly after the start, so start 9 with closing 9 is refused. The
    // closing box is emptied with clearing_ raised, so timeChanged neither complains about the
    // empty box nor restores it.
    auto closesBeforeOpening = [this] {
        if (value(end_) > value(start_)) return false;
        showMessage(QStringLiteral("Clinic start time should be earlier than the closing time"));
        clearing_ = true;
        end_->clear();
        clearing_ = false;
        return true;
    };
    // Edit checks the order before anything else about the times. An emptied closing box (value 0)
    // against start 9 therefore gets this message, not the blank one.
    if (editing && closesBeforeOpening()) return false;
    // Any time box still at 0, its initial value, is reported as blank.
    if (value(start_) == 0 || value(end_) == 0 || value(consultation_) == 0)
        return fail("Clinic Started time or Closing Time or Consultation Time should NOT be blank!!!", start_);
    if (value(start_) < 6 || value(start_) > 15)
        return fail("Clinic Started time should be between 06 & 15 !!!", start_);
    if (value(end_) < 11 || value(end_) > 24) return fail("Clinic Closing time should be between 11 & 24 !!!", end_);
    // Only these lengths are allowed; buildSlots maps exactly these to slots per hour and rejects
    // any other.
    static const QList<int> allowed = {10, 15, 20, 30, 60};
    if (!allowed.contains(value(consultation_)))
        return fail("Consultation time should be 10, 15, 20, 30 & 60 ONLY!!!", consultation_);
    // Save checks it last, after the blank and range checks: a day that closes
    // before it opens has no appointment slots.
    if (!editing && closesBeforeOpening()) return false;
    return true;
}

ClinicSetupRow ClinicSetupScreen::fromScreen() const {
    ClinicSetupRow r;
    r.clinic = clinic_->text();
    r.email = email_->text();
    r.phone = phone_->text();
    r.state = state_->text();
    r.fax = fax_->text();
    r.city = city_->text();
    r.country = country_->text();
    r.address = address_->text();
    r.zip = zip_->text();
    r.start = value(start_);
    r.end = value(end_);
    r.consultation = value(consultation_);
    // The mode numbers match load: letters 2, Manual 3, otherwise 1. The prefixes are copied as
    // they stand whatever the mode; the option slots emptied them when Auto or Manual was chosen.
    r.patientMode = patientText_->isChecked() ? 2 : patientManual_->isChecked() ? 3 : 1;
    r.invoiceMode = invoiceText_->isChecked() ? 2 : invoiceManual_->isChecked() ? 3 : 1;
    r.patientPrefix = patientPrefix_->text();
    r.invoicePrefix = invoicePrefix_->text();
    return r;
}

namespace {

// Lists at most 12 bookings, one per line, and counts the rest: 15 bookings give 12 lines plus
// "and 3 more".
QString offGridQuestion(const QList<OffGridBooking>& bookings) {
    constexpr int kShown = 12;
    QStringList lines;
    for (int i = 0; i < bookings.size() && i < kShown; ++i) {
        const OffGridBooking& b = bookings[i];
        lines << QStringLiteral("%1  %2 – %3  %4 with %5").arg(formatDate(b.date), b.from, b.to, b.patient, b.doctor);
    }
    if (bookings.size() > kShown) lines << QStringLiteral("and %1 more").arg(bookings.size() - kShown);
    return QStringLiteral(
               "These bookings do not fall on the new appointment times. They keep their own times and show "
               "between the new ones:\n\n%1\n\nSave the new times?")
        .arg(lines.join(QLatin1Char('\n')));
}

}  // namespace

// insert only picks the success message; the store decides by itself whether the setup row is
// added or updated.
void ClinicSetupScreen::write(bool insert) {
    try {
        const ClinicSetupRow row = fromScreen();
        // The slots are built before anything is written: a day that does not fit
        // leaves the setup row and the old slots as they were.
        const auto slotTexts = buildSlots(row.start, row.end, row.consultation);
        // nullopt when more than 100 slots would follow the first. For 6 to 24 in 10-minute slots,
        // 18 × 6 = 108, so the day is refused with nothing written.
        if (!slotTexts) {
            showMessage(QStringLiteral("The clinic day from %1:00 to %2:00 in %3-minute slots needs more than 101 "
                                       "appointment slots. Shorten the day or lengthen the consultation time.")
                            .arg(row.start)
                            .arg(row.end)
                            .arg(row.consultation));
            return;
        }
        // Asked before anything is written (no lock is held while the question is open).
        const QList<OffGridBooking> offGrid = store_.offGrid(*slotTexts);
        // Any answer but Yes drops the save; an empty list asks nothing.
        if (!offGrid.isEmpty() && askQuestion(offGridQuestion(offGrid)) != Answer::Yes) return;
        store_.save(row, *slotTexts);
        // The session changes only after the store's save returned, so a failed write, caught
        // below, leaves the session as it was.
        Session& s = session();
        s.ClinicName = row.clinic;
        // Numbering works at once, from the first save on.
        s.PatientNumbering = {row.patientMode, row.patientPrefix};
        s.InvoiceNumbering = {row.invoiceMode, row.invoicePrefix};
        // Saved once: from now on the row is edited, never added again.
        form_.stored = true;
        // Save becomes disabled and Edit enabled, and the guard takes the saved values as the
        // clean state.
        applyState();
        unsaved_->markClean();
        showMessage(insert ? QStringLiteral("Save successfull !!!") : QStringLiteral("Edited successfully !!!"));
    } catch (const std::exception& e) {
        showError(e);
    }
}

void ClinicSetupScreen::save() {
    // Save runs the open-before-close check last and Edit runs it first; both write only when
    // every check passes.
    if (checkFields(false)) write(true);
}

void ClinicSetupScreen::edit() {
    if (checkFields(true)) write(false);
}
