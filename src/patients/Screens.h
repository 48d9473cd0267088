#pragma once
// Registers the patient screens with the screen host.

class NameListScreen;

// frm_Diseases, "Diseases"
NameListScreen* createDiseasesScreen();
// frm_Reference, "Referral Sources"
NameListScreen* createReferralScreen();

void registerPatientScreens();
