#include "app/board_entries.h"
#include "platform/formats/profile.h"

#include <gtest/gtest.h>

// Which keys name which entry: names ignore case, numbers are written as
// the program writes them, the first of two equal keys counts, and the
// slots end at the highest stored file or at "nb", whichever comes first.
TEST(BoardEntries, KeysNameTheirEntryOnlyInTheWrittenForm)
{
    const QByteArray section = "[Boutons]\nB#1=/a\nH#1=Un\nPX1=$10\npy1=0x20\n"
                               "b#012=/zero\nh#12=Douze\nb#+3=/signe\nb#2147483648=/trop\n"
                               "b#4=/d\npar#4=-v\nic#4=/i.png\nb#4=/double\nb#5=\nh#5=Vide\n";
    const struct {
        QByteArray nb;
        int slotCount;
        std::vector<BoardEntry> entries;
    } cases[] = {
        {"nb=20\n", 5, {{1, "/a", "Un", "", "", {16, 32}}, {4, "/d", "", "-v", "/i.png", {0, 0}}}},
        {"nb=2\n", 2, {{1, "/a", "Un", "", "", {16, 32}}}},
        {"nb=-1\n", 0, {}},
        {"", 1, {{1, "/a", "Un", "", "", {16, 32}}}},
    };
    for (const auto& c : cases) {
        const StoredBoard board = readBoardEntries(Profile::parse(section + c.nb));
        EXPECT_EQ(board.slotCount, c.slotCount) << c.nb.constData();
        EXPECT_EQ(board.entries, c.entries) << c.nb.constData();
    }
}
