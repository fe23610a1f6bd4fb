/*
 * Brackets the application object's construction with the two desktop calls, then runs window and
 * event loop under the start-up guard.
 */
#include "app/CommandLinePaths.h"
#include "app/FailureBox.h"
#include "app/GraphicalDesktop.h"
#include "app/TarvenixApplication.h"
#include "ui/UnidadMenuPrincipal.h"

int main(int argc, char *argv[])
{
    using namespace tarvenix;
    GraphicalDesktop::prepareOpening();
    TarvenixApplication app(argc, argv);
    GraphicalDesktop::opened();
    return FailureBox::guardStartup([&app, argc, argv] {
        // Local to the callable, so it is destroyed before `app`.
        TformMenuPrincipal formMenuPrincipal(app.regionalSettingsSource(), &FailureBox::show);
        formMenuPrincipal.show();
        formMenuPrincipal.measure(CommandLinePaths::candidates(argc, argv));
        return app.exec();
    });
}
