#pragma once
// Registers the back-office screens with the screen host.

class NameListScreen;

// frm_Departments, "Specialities"
NameListScreen* createSpecialitiesScreen();

void registerBackofficeScreens();
