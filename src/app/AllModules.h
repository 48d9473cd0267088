#pragma once
// Registers the screens of every module with the screen host.
void registerAllModules();
