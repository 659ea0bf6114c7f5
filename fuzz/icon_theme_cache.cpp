// Feeds arbitrary bytes to the icon theme cache reader: it must refuse them
// or answer look-ups without crashing, over-reading or looping, and every
// folder it lists must be a name.
#include "fuzz_check.h"
#include "platform/formats/icon_theme_cache.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto cache = IconThemeCache::fromBytes(bytes);
    if (!cache)
        return 0;
    for (const QByteArray& folder : cache->directories()) {
        FUZZ_CHECK(!folder.isEmpty() && !folder.contains('\0'));
        cache->contains(folder);
    }
    for (const char* name : {"text-x-generic", "text-plain", "a", "inode-directory"})
        cache->contains(name);
    return 0;
}
