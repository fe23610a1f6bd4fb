#include "app/QtBaseTranslator.h"

#include <QDir>
#include <QLibraryInfo>

namespace tarvenix {

QtBaseTranslator::QtBaseTranslator(const QLocale &locale, QObject *parent)
    : QTranslator(parent)
{
    // The static Windows build has no Qt translations folder beside it: it carries Qt's
    // catalogue among its resources instead (app/CMakeLists.txt).
    const QString embedded = QStringLiteral(":/tarvenix/translations");
    const QString folder = QDir(embedded).exists() ? embedded
                                                   : QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // A catalogue that is missing or unreadable leaves the translator empty: Qt's English texts.
    [[maybe_unused]] const bool found = load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder);
}

QString QtBaseTranslator::translate(const char *context, const char *sourceText, const char *disambiguation,
                                    int n) const
{
    // The catalogues answer "RTL" for right-to-left languages, which would mirror every window
    // and turn the direction of every text drawn.
    if (qstrcmp(sourceText, "QT_LAYOUT_DIRECTION") == 0 && qstrcmp(context, "QGuiApplication") == 0)
        return QString();
    QString translation = QTranslator::translate(context, sourceText, disambiguation, n);
    // The catalogues keep the names of file types under the file dialog, where Qt 5 asked.
    if (translation.isNull() && qstrcmp(context, "QAbstractFileIconProvider") == 0)
        translation = QTranslator::translate("QFileDialog", sourceText, disambiguation, n);
    return translation;
}

} // namespace tarvenix
