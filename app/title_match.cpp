/*
 * Folds text so accents and case do not count: the compatibility decomposition splits accented
 * letters into a base and marks, the marks are dropped, then the case is folded and ligatures
 * spelt out; titleMatches folds both sides and tests containment.
 */
#include "app/title_match.h"

QString foldForMatch(const QString& text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        switch (c.category()) {
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
            continue;
        default:
            break;
        }
        folded += c;
    }
    // Folded before the replacements, so a capital Œ is already œ: "Œuvres" becomes "oeuvres".
    folded = folded.toCaseFolded();
    folded.replace(QChar(0x0153), QLatin1String("oe")); // œ
    folded.replace(QChar(0x00E6), QLatin1String("ae")); // æ
    folded.replace(QChar(0x00DF), QLatin1String("ss")); // ß
    return folded;
}

bool titleMatches(const QString& title, const QString& typed)
{
    return foldForMatch(title).contains(foldForMatch(typed));
}
