#pragma once
// Clinic Data (setup): the clinic's one setup row and the day's appointment slots.

#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>

class QRadioButton;
class QPushButton;

struct ClinicSetupRow {
    QString clinic, email, phone, state, fax, city, country, address, zip;
    int start = 0, end = 0, consultation = 0;
    int patientMode = 1, invoiceMode = 1;
    QString patientPrefix, invoicePrefix;
};

// The slot texts of a clinic day ("9:00", "9:15", ... "17:00"); nothing when more
// than 100 slots would follow the first. An end before the start gives no slot.
std::optional<QStringList> buildSlots(int start, int end, int consultation);

// The statements of the screen.
class SetupStore {
public:
    std::optional<ClinicSetupRow> load();
    bool hasAppointments();
    // Writes the row (insert or update) and the slots in one transaction.
    void save(const ClinicSetupRow& row, const QStringList& slotTexts, bool insert);
};

class ClinicSetupScreen : public QWidget {
    Q_OBJECT
public:
    explicit ClinicSetupScreen(QWidget* parent = nullptr);
    void save();
    void edit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void load();
    void timeChanged(QLineEdit* box);
    bool leaveBox(QLineEdit* box);
    // The checks Save and Edit share; false after the message.
    bool checkFields(bool editing);
    ClinicSetupRow fromScreen() const;
    void write(bool insert);

    SetupStore store_;
    QLineEdit *clinic_, *phone_, *fax_, *address_, *city_, *state_, *country_, *zip_, *email_;
    QLineEdit *start_, *end_, *consultation_;
    QLineEdit *patientPrefix_, *invoicePrefix_;
    QRadioButton *patientAuto_, *patientText_, *patientManual_;
    QRadioButton *invoiceAuto_, *invoiceText_, *invoiceManual_;
    QPushButton *save_, *edit_;
    bool loading_ = false;
    bool clearing_ = false;
};

void registerSettingsScreens();
