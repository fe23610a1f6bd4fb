#include "app/CommandLinePaths.h"
#include "app/FailureBox.h"
#include "app/GraphicalDesktop.h"
#include "app/TarvenixApplication.h"
#include "ui/UnidadMenuPrincipal.h"

int main(int argc, char *argv[])
{
    tarvenix::GraphicalDesktop::prepareOpening();
    tarvenix::TarvenixApplication app(argc, argv);
    tarvenix::GraphicalDesktop::opened();
    return tarvenix::FailureBox::guardStartup([&app, argc, argv] {
        tarvenix::TformMenuPrincipal formMenuPrincipal(app.regionalSettingsSource(), &tarvenix::FailureBox::show);
        formMenuPrincipal.show();
        formMenuPrincipal.measure(tarvenix::CommandLinePaths::fromArguments(argc, argv));
        return app.exec();
    });
}
