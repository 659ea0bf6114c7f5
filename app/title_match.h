#pragma once

#include <QString>

// Matching what is typed on the board against the buttons' titles: accents,
// case and the usual ligatures do not count, so "ecr" finds "Écran" and
// "oeuvre" finds "Œuvres".

// The text as it is compared: compatibility-decomposed, without its
// combining marks, case-folded, with œ, æ and ß spelt out.
QString foldForMatch(const QString& text);

// Whether `title` contains `typed`, both folded. An empty `typed` matches
// every title.
bool titleMatches(const QString& title, const QString& typed);
