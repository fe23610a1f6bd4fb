#include "app/QtBaseTranslator.h"

#include <QLibraryInfo>

namespace tarvenix {

QtBaseTranslator::QtBaseTranslator(const QLocale &locale, QObject *parent)
    : QTranslator(parent),
      locale_(locale)
{
}

QString QtBaseTranslator::translate(const char *context, const char *sourceText,
                                    const char *disambiguation, int n) const
{
    // Installing any translator makes Qt ask at once for this key, to learn the layout direction
    // ("RTL" mirrors every window). A catalogue can only say "RTL" for a right-to-left language,
    // so for the others the answer "none" (left to right) is given without reading it.
    if (qstrcmp(sourceText, "QT_LAYOUT_DIRECTION") == 0 && qstrcmp(context, "QGuiApplication") == 0
        && locale_.textDirection() == Qt::LeftToRight)
        return QString();
    load();
    return catalogue_.translate(context, sourceText, disambiguation, n);
}

bool QtBaseTranslator::isEmpty() const
{
    return isLoaded() && catalogue_.isEmpty();
}

bool QtBaseTranslator::isLoaded() const
{
    return loaded_.load(std::memory_order_acquire);
}

QString QtBaseTranslator::folder()
{
#ifdef TARVENIX_EMBEDDED_QT_TRANSLATIONS
    return QStringLiteral(":/tarvenix/translations");
#else
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
#endif
}

void QtBaseTranslator::load() const
{
    std::call_once(loadOnce_, [this] {
        // A catalogue that is missing or unreadable leaves catalogue_ empty: Qt's English texts.
        [[maybe_unused]] const bool found = catalogue_.load(
            locale_, QStringLiteral("qtbase"), QStringLiteral("_"), folder());
        loaded_.store(true, std::memory_order_release);
    });
}

} // namespace tarvenix
