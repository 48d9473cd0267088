#pragma once
// Registers the back-office screens with the screen host.
void registerBackofficeScreens();
