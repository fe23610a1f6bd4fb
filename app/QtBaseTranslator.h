#pragma once

#include <QLocale>
#include <QTranslator>

#include <atomic>
#include <mutex>

namespace tarvenix {

// Qt's own translations (the catalogue qtbase_<language>.qm in Qt's translations folder) for the
// texts that Qt itself shows: the entry's and the report's context menus, the file dialog, the
// "OK" of a failure box. The program's own texts need none.
//
// Installed with QCoreApplication::installTranslator() at start-up like any translator, it finds
// and reads the catalogue only when Qt first asks for a translation, which happens when the user
// first opens one of those menus or dialogs; until then starting costs nothing for it. The
// catalogue is looked up for `locale` as QTranslator::load(locale, "qtbase", "_", folder) does
// (es_ES, then es, ...).
//
// translate() returns the catalogue's text, or a null string where the catalogue has none or no
// catalogue exists for the locale (Qt then shows its English source text). isEmpty() is false
// until a lookup has found no catalogue, so installing the translator always takes.
// Safe to use from any thread: the first lookup is made once.
//
// Example: QtBaseTranslator(QLocale(QLocale::Spanish, QLocale::Spain))
//              .translate("QPlatformTheme", "OK") == "Aceptar"
class QtBaseTranslator : public QTranslator
{
    Q_OBJECT

public:
    explicit QtBaseTranslator(const QLocale &locale, QObject *parent = nullptr);

    QString translate(const char *context, const char *sourceText,
                      const char *disambiguation = nullptr, int n = -1) const override;
    bool isEmpty() const override;

    // Whether the catalogue has been looked up (found or not).
    bool isLoaded() const;

    // Where the catalogues are looked up: Qt's translations folder, or, in a build that
    // carries them inside the program (the static Windows build, whose Qt has no translations
    // folder beside it), the resource folder ":/tarvenix/translations".
    static QString folder();

private:
    void load() const;

    const QLocale locale_;
    mutable std::once_flag loadOnce_;
    mutable QTranslator catalogue_;
    mutable std::atomic<bool> loaded_ = false;
};

} // namespace tarvenix
