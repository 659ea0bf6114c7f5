// Arbitrary bytes as a shortcut file, read through the file object the way a
// dropped shortcut is (ReadShellLink), then written again with everything it
// gave (CreateShellLink) and read once more: the second read must give the
// same record. A file that is not a shortcut gives false and a cleared record.
#include "fuzz_check.h"
#include "platform/formats/item_id_list.h"
#include "platform/formats/shell_link_object.h"
#include "shell/ShellLinker.h"

#include <QFile>

#include <cstdint>

namespace {

bool cleared(const TLinkInfo& info)
{
    return info.PathName.isEmpty() && info.IDList.isEmpty() && info.WorkDir.isEmpty() && info.Arguments.isEmpty()
        && info.Description.isEmpty() && info.IconLocation.isEmpty() && info.IconIndex == 0 && info.HotKey == 0
        && info.WindowState == wsNormal;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString first = fuzzScratchDir() + QStringLiteral("/lu.lnk");
    const QString second = fuzzScratchDir() + QStringLiteral("/ecrit.lnk");
    {
        QFile file(first);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) == qint64(size));
    }
    // The object alone: its getters agree with what ReadShellLink copies.
    ShellLinkObject object;
    const bool loaded = object.load(first);

    TLinkInfo a;
    a.IconIndex = 9; // something to clear
    if (!ReadShellLink(first, a)) {
        FUZZ_CHECK(cleared(a));
        return 0;
    }
    FUZZ_CHECK(loaded);
    FUZZ_CHECK(!a.IDList.isEmpty() && isWellFormedIdList(a.IDList));
    FUZZ_CHECK(a.PathName == object.path());
    FUZZ_CHECK(a.IconLocation == (object.iconLocation().isEmpty() ? a.PathName : object.iconLocation()));

    // A virtual target has no path: only its list names it.
    const QByteArray list = a.PathName.isEmpty() ? a.IDList : QByteArray();
    QFile::remove(second);
    if (!CreateShellLink(second, a.PathName, a.Description, a.WorkDir, a.Arguments, a.IconLocation, a.IconIndex,
                         a.HotKey, a.WindowState, list)) {
        // Refused only for a value the file cannot hold whole, never saved cut.
        FUZZ_CHECK(!QFile::exists(second));
        return 0;
    }
    TLinkInfo b;
    FUZZ_CHECK(ReadShellLink(second, b));
    FUZZ_CHECK(b.PathName == a.PathName);
    if (!list.isEmpty())
        FUZZ_CHECK(b.IDList == a.IDList);
    FUZZ_CHECK(b.WorkDir == a.WorkDir);
    FUZZ_CHECK(b.Arguments == a.Arguments);
    FUZZ_CHECK(b.Description == a.Description);
    FUZZ_CHECK(b.IconLocation == a.IconLocation);
    FUZZ_CHECK(b.IconIndex == a.IconIndex);
    FUZZ_CHECK(b.HotKey == a.HotKey);
    FUZZ_CHECK(b.WindowState == a.WindowState);
    return 0;
}
