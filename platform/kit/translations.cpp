/*
 * Loads Qt's French qtbase translation once per process. A success is kept in a static, so later
 * calls return true at once. A failure leaves the static null, so the next call tries again.
 */
#include "platform/kit/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool installFrenchQtTexts()
{
    static QTranslator* translator = nullptr;
    if (translator)
        return true;
    const QLocale french(QLocale::French, QLocale::France);
    // The application object is the parent, so it owns the installed translator.
    auto* candidate = new QTranslator(QCoreApplication::instance());
    if (!candidate->load(french, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete candidate;
        return false;
    }
    QCoreApplication::installTranslator(candidate);
    // Dates and sizes in the file dialog follow the texts.
    QLocale::setDefault(french);
    translator = candidate;
    return true;
}
