#include "UnidadMenuPrincipal.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    TformMenuPrincipal formMenuPrincipal([] { return tarvenix::RegionalSettings{}; });
    formMenuPrincipal.show();
    return app.exec();
}
