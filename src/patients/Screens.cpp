/*
 * Builds the patient area's screens and registers a factory for each with the screen host. The two
 * name-list screens share NameListScreen and differ only in their texts, grid layout, report
 * number and the store that reads and writes their rows.
 */
#include "patients/Screens.h"

#include "core/ScreenKeys.h"
#include "patients/DiseaseStore.h"
#include "patients/MedicalRecordsScreen.h"
#include "patients/PatientFileScreen.h"
#include "patients/PhotoRecordsScreen.h"
#include "patients/PhotoViewerScreen.h"
#include "patients/ReferenceStore.h"
#include "ui/ScreenHost.h"

NameListScreen* createDiseasesScreen() {
    NameListTexts t;
    t.objectName = QStringLiteral("frm_Diseases");
    t.caption = QStringLiteral("Diseases");
    t.nameCaption = QStringLiteral("Disease Name");
    t.nameBox = QStringLiteral("txt_DiseaseName");
    t.gridName = QStringLiteral("grd_Diseases");
    // Pipe-separated column captions, then one width per caption in the same order; the id column
    // has width 0.
    t.layout = {QStringLiteral("No|DiseaseId|Disease Name"), QStringLiteral("500|0|6000")};
    // Number of the DISEASES report in the report catalogue.
    t.reportNumber = 7;
    // The screen takes ownership of the store through the unique_ptr.
    return new NameListScreen(t, std::make_unique<DiseaseStore>());
}

NameListScreen* createReferralScreen() {
    NameListTexts t;
    t.objectName = QStringLiteral("frm_Reference");
    t.caption = QStringLiteral("Referral Sources");
    t.nameCaption = QStringLiteral("Referral Source");
    t.nameBox = QStringLiteral("txt_ReferenceName");
    t.gridName = QStringLiteral("grd_Reference");
    t.layout = {QStringLiteral("No|ReferenceId|Referral Source"), QStringLiteral("500|0|6000")};
    // The patients each source sent, grouped by source.
    t.reportNumber = 28;
    return new NameListScreen(t, std::make_unique<ReferenceStore>());
}

void registerPatientScreens() {
    registerScreen(ScreenKey::PatientFile, [] { return new PatientFileScreen; });
    registerScreen(ScreenKey::MedicalRecords, [] { return new MedicalRecordsScreen; });
    registerScreen(ScreenKey::PhotoRecords, [] { return new PhotoRecordsScreen; });
    // The only factory here that takes an argument: the std::any must hold a PhotoPatient for
    // argumentAs to convert, and the screen opens beside the current one.
    registerScreen(ScreenKey::PhotoViewer, ScreenFactory([](const std::any& patient) {
                       return new PhotoViewerScreen(argumentAs<PhotoPatient>(patient));
                   }),
                   ScreenPlacement::Beside);
    registerScreen(ScreenKey::Diseases, [] { return createDiseasesScreen(); });
    registerScreen(ScreenKey::Referral, [] { return createReferralScreen(); });
}
