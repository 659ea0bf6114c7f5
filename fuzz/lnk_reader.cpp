// Feeds arbitrary bytes to the shortcut reader: it must refuse or read them
// without crashing, over-reading or looping, and what it reads must hold.
#include "platform/formats/item_id_list.h"
#include "platform/formats/shell_link_codec.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto link = parseShellLink(bytes);
    if (!link)
        return 0;
    if (!link->idList.isEmpty() && !isWellFormedIdList(link->idList))
        std::abort();
    const QString listPath = pathFromIdList(link->idList);
    // What the reader does for a link that names a target but stores no list.
    for (const QString& target : {link->linkInfoPath, link->environmentTarget, listPath}) {
        if (const auto made = idListFromPath(target); made && !isWellFormedIdList(*made))
            std::abort();
    }
    // A link read whole must write again.
    if (!encodeShellLink(*link) && link->environmentTarget.size() < 260 && link->iconEnvironmentTarget.size() < 260)
        std::abort();
    return 0;
}
