// Feeds arbitrary bytes to the shortcut reader: it must refuse or read them
// without crashing, over-reading or looping, and what it reads must hold.
// What it reads must also write again and read back field for field
// (read → write → read).
#include "fuzz_check.h"
#include "platform/formats/item_id_list.h"
#include "platform/formats/shell_link_codec.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto link = parseShellLink(bytes);
    if (!link)
        return 0;
    FUZZ_CHECK(link->idList.isEmpty() || isWellFormedIdList(link->idList));
    const QString listPath = pathFromIdList(link->idList);
    // What the reader does for a link that names a target but stores no list.
    for (const QString& target : {link->linkInfoPath, link->environmentTarget, listPath}) {
        if (const auto made = idListFromPath(target))
            FUZZ_CHECK(isWellFormedIdList(*made));
    }
    // Strings end at their first NUL, as the shell hands them out.
    for (const QString* text : {&link->description, &link->relativePath, &link->workingDir, &link->arguments,
                                &link->iconLocation, &link->linkInfoPath})
        FUZZ_CHECK(!text->contains(QChar(0)));

    // A link read whole must write again; only variable targets past their
    // 259-character field are refused.
    const auto written = encodeShellLink(*link);
    if (!written) {
        FUZZ_CHECK(link->environmentTarget.size() >= 260 || link->iconEnvironmentTarget.size() >= 260);
        return 0;
    }
    const auto again = parseShellLink(*written);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(again->iconIndex == link->iconIndex);
    FUZZ_CHECK(again->showCommand == link->showCommand);
    FUZZ_CHECK(again->hotKey == link->hotKey);
    FUZZ_CHECK(again->idList == link->idList);
    FUZZ_CHECK(again->description == link->description);
    FUZZ_CHECK(again->relativePath == link->relativePath);
    FUZZ_CHECK(again->workingDir == link->workingDir);
    FUZZ_CHECK(again->arguments == link->arguments);
    FUZZ_CHECK(again->iconLocation == link->iconLocation);
    FUZZ_CHECK(again->environmentTarget == link->environmentTarget);
    FUZZ_CHECK(again->iconEnvironmentTarget == link->iconEnvironmentTarget);
    // LinkInfo holds absolute targets only; a relative one is not written.
    FUZZ_CHECK(again->linkInfoPath == (isAbsoluteLinkTarget(link->linkInfoPath) ? link->linkInfoPath : QString()));
    return 0;
}
