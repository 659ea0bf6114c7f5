/*
 * Tests titleMatches and foldForMatch. After case, accents, ligatures and full-width forms are
 * folded, a typed string matches a title when it appears anywhere inside it. The table shows that
 * punctuation still counts, since a hyphen does not match a space. A typed string longer than the
 * title fails, and an empty typed string matches every title, even an empty one.
 */
#include "app/title_match.h"

#include <gtest/gtest.h>

TEST(TitleMatch, AccentsCaseAndLigaturesDoNotCount)
{
    struct Case {
        const char* title;
        const char* typed;
        bool matches;
    };
    const Case cases[] = {
        {"Écran", "ecr", true},
        {"Écran", "ÉCR", true},
        {"ecran", "écr", true},
        {"Capture d'écran", "D'ECRAN", true},
        {"Éditeur de texte", "teur de", true},
        {"Bloc-notes", "otes", true},
        {"Bloc-notes", "bloc notes", false},
        {"Œuvres complètes", "oeuvres", true},
        {"cœur", "COEUR", true},
        {"Ex æquo", "aeq", true},
        {"Straße", "strasse", true},
        {"Noël", "noel", true},
        {"garçon", "garc", true},
        {"ﬁchier", "fic", true},  // a typographic ligature
        {"Ｗｅｂ", "web", true},    // full-width letters
        {"Écran", "écrans", false},
        {"Écran", "x", false},
        {"", "a", false},
        {"", "", true},
        {"Écran", "", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(titleMatches(QString::fromUtf8(c.title), QString::fromUtf8(c.typed)), c.matches)
            << c.title << " / " << c.typed;
}

TEST(TitleMatch, FoldedTextIsPlainLowerCase)
{
    EXPECT_EQ(foldForMatch(u"Écran Œuvre Straße"_qs), u"ecran oeuvre strasse"_qs);
    // A combining accent typed apart counts as the precomposed one.
    EXPECT_EQ(foldForMatch(u"E\u0301cran"_qs), foldForMatch(u"Écran"_qs));
}
