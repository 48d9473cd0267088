/*
 * Runs the two start-up decisions around the splash. Each one catches any std::exception, shows
 * it, and reports failure instead of letting it escape. prepare opens the local database and
 * copies two settings into the session; afterSplash picks the next window from whether any login
 * exists.
 */
#include "shell/Startup.h"

#include "core/Db.h"
#include "core/Locations.h"
#include "core/Messages.h"
#include "core/RightsStore.h"
#include "core/Session.h"
#include "core/SettingsStore.h"

namespace Startup {

bool prepare() {
    try {
        Locations::openLocalDatabase(db());
        SettingsStore settings;
        session().DatabaseFolder = settings.databaseFolder();
        session().ServerAddress = settings.serverAddress();
        return true;
    } catch (const std::exception& e) {
        showError(e);
        return false;
    }
}

NextWindow afterSplash() {
    try {
        return RightsStore().anyLogin() ? NextWindow::Login : NextWindow::MainWindow;
    } catch (const std::exception& e) {
        showError(e);
        return NextWindow::Failed;
    }
}

}  // namespace Startup
