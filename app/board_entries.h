#pragma once

#include <QPoint>
#include <QString>
#include <vector>

class Profile;

// One launch button as section "boutons" stores it.
struct BoardEntry {
    int n = 0; // the number of its keys ("b#n", "h#n", …)
    QString file;
    QString title;
    QString params;
    QString icon;
    QPoint place;

    bool operator==(const BoardEntry&) const = default;
};

// The stored board: how many slots the table gets after slot 0 (the count
// "nb", a negative one as 0, and never past the highest stored "b#"), and
// the entries with a file among them, in increasing order.
struct StoredBoard {
    int slotCount = 0;
    std::vector<BoardEntry> entries;
};

StoredBoard readBoardEntries(const Profile& ini);

// Rewrites section "boutons" whole: the entries numbered afresh from 1 in the
// given order (their own n is not used), all six keys each, then "nb".
void writeBoardEntries(Profile& ini, const std::vector<BoardEntry>& entries);
