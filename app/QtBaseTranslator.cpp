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
    // ("RTL" mirrors every window and turns the direction of every text drawn). The program's
    // windows are laid out left to right in every language, so the answer is always "none" (left
    // to right), given without reading the catalogue.
    if (qstrcmp(sourceText, "QT_LAYOUT_DIRECTION") == 0 && qstrcmp(context, "QGuiApplication") == 0)
        return QString();
    load();
    QString translation = catalogue_.translate(context, sourceText, disambiguation, n);
    // Qt 6 asks for the names of file types ("Folder", "Drive", "File", "Unknown") under a
    // context of its own; the catalogues keep them under the file dialog's, where Qt 5 asked.
    if (translation.isNull() && qstrcmp(context, "QAbstractFileIconProvider") == 0)
        translation = catalogue_.translate("QFileDialog", sourceText, disambiguation, n);
    return translation;
}

bool QtBaseTranslator::isEmpty() const
{
    return isLoaded() && catalogue_.isEmpty();
}

bool QtBaseTranslator::isLoaded() const
{
    return loaded_.load(std::memory_order_acquire);
}

void QtBaseTranslator::load() const
{
    std::call_once(loadOnce_, [this] {
        // A catalogue that is missing or unreadable leaves catalogue_ empty: Qt's English texts.
        [[maybe_unused]] const bool found = catalogue_.load(
            locale_, QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath));
        loaded_.store(true, std::memory_order_release);
    });
}

} // namespace tarvenix
