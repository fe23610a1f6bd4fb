#include "app/CommandLinePaths.h"
#include "app/GraphicalDesktop.h"
#include "app/HeapTuning.h"
#include "app/StartupFailureBox.h"
#include "app/TarvenixApplication.h"
#include "ui/UnidadMenuPrincipal.h"

int main(int argc, char *argv[])
{
    tarvenix::HeapTuning::apply();
    if (!tarvenix::GraphicalDesktop::isAvailable())
        return tarvenix::GraphicalDesktop::reportMissing();

    tarvenix::TarvenixApplication app(argc, argv);
    return tarvenix::StartupFailureBox::guard([&app, argc, argv] {
        tarvenix::TformMenuPrincipal formMenuPrincipal(app.regionalSettingsSource());
        formMenuPrincipal.show();
        formMenuPrincipal.measure(tarvenix::CommandLinePaths::fromArguments(argc, argv));
        return app.exec();
    });
}
