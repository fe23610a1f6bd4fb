#pragma once

#include <QLocale>
#include <QTranslator>

namespace tarvenix {

// Qt's own translations (the catalogue qtbase_<language>.qm) for the texts that Qt itself shows:
// the entry's and the report's context menus, the file dialog, the "OK" of a failure box. The
// program's own texts need none.
//
// The catalogue for `locale` is loaded as QTranslator::load(locale, "qtbase", "_", folder) does
// (es_ES, then es, ...) when the translator is made, from Qt's translations folder or, in a build
// that carries the catalogues inside the program, its resources; without one the translator is
// empty and Qt shows its English texts. Loading it at once rather than on first use costs nothing
// that bench/startup.py --instructions can tell from its run-to-run spread.
//
// translate() returns the catalogue's text, or a null string where it has none. The names of
// file types that Qt 6 asks for under "QAbstractFileIconProvider" ("Folder" and the like) are
// looked up under "QFileDialog" too. The layout direction ("QT_LAYOUT_DIRECTION") is always
// answered with a null string, left to right: the program's windows keep that direction in
// every language, Arabic included.
//
// Example: QtBaseTranslator(QLocale(QLocale::Spanish, QLocale::Spain))
//              .translate("QPlatformTheme", "OK") == "Aceptar"
class QtBaseTranslator : public QTranslator
{
    Q_OBJECT

public:
    explicit QtBaseTranslator(const QLocale &locale, QObject *parent = nullptr);

    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                      int n = -1) const override;
};

} // namespace tarvenix
