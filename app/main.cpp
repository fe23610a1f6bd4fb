#include "GraphicalDesktop.h"
#include "StartupFailureBox.h"
#include "TarvenixApplication.h"
#include "UnidadMenuPrincipal.h"

int main(int argc, char *argv[])
{
    if (!GraphicalDesktop::isAvailable())
        return GraphicalDesktop::reportMissing();

    TarvenixApplication app(argc, argv);
    return StartupFailureBox::guard([&app] {
        TformMenuPrincipal formMenuPrincipal(app.regionalSettingsSource());
        formMenuPrincipal.show();
        return app.exec();
    });
}
