/*
 * Reads a folder of shortcut files made on Windows with ReadShellLink and compares every field
 * with the table from fixtures(). Files marked as non-shortcuts must fail to read and leave both
 * the ID list and the path empty. The others must yield a well-formed ID list and the listed path,
 * working folder, arguments, description, icon, icon index, hot key and window state. A separate
 * test checks that the ID list the reader builds for a link stored without one turns back into the
 * same path. Both tests are skipped when the fixtures folder is absent.
 */
#include "shell/ShellLinker.h"

#include "platform/formats/item_id_list.h"
#include "support/test_util.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// Expected values from the fixtures' MANIFEST: strings as lnkinfo reads
// them, show command and hot key from the header bytes. Links that store no
// ID list but name a target are shortcuts to it; 14 and 29 are not links.
struct Fixture
{
    // File name inside the lnk subfolder; its first two characters also become the name of the
    // parameterised test.
    const char* file;
    // Whether ReadShellLink must accept the file as a shortcut.
    bool shortcut;
    QString path;
    QString workDir;
    QString arguments;
    QString description;
    QString icon; // empty: the shortcut names none, IconLocation is the path
    qint32 iconIndex = 0;
    quint16 hotKey = 0;
    TWindowState state = wsNormal;
};

// Lets the table spell non-ASCII literals as UTF-8 text.
QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

QList<Fixture> fixtures()
{
    // Shared prefixes that keep the long entries readable, each used in both a path and a working
    // folder.
    const QString nero = u8("C:\\Program Files (x86)\\Nero\\Nero 9\\Nero InfoTool");
    const QString czech = u8("A - LM METAL LIFT\\01.OBCHOD - BROŽURY - Prodejní a technické informace o produktech"
                             "\\ETN\\ETN-Katalog-ENG\\Katalog ETN 10_2017\\Lift-programme");
    // A lone high surrogate cannot be written in UTF-8 source text, so it is added to the QString
    // as a single QChar.
    const QString surrogate = u8("C:\\test\\unicode_U+0000d800_") + QChar(0xD800) + u8(".exe");
    // Short entries rely on the defaults: empty strings, icon index 0, no hot key and a normal
    // window. Entries 11 to 13 are shortcuts with an empty path, so their IconLocation is expected
    // empty unless an icon is listed.
    return {
        {"01_ms_spec_example_local_file.lnk", true, u8("C:\\test\\a.txt"), u8("C:\\test")},
        {"02_win10_local_file_explorer_exe.lnk", true, u8("C:\\Windows\\explorer.exe"), u8("C:\\Windows")},
        {"03_win10_desktop_folder_relative_pidl.lnk", true, u8("C:\\Users\\stray\\Desktop\\New folder")},
        {"04_win10_drive_root_c.lnk", true, u8("C:\\")},
        {"05_empty_idlist_desktop.lnk", true, u8("C:\\Users\\heznik\\Desktop")},
        {"06_unc_no_idlist_env_block.lnk", true, u8("\\\\192.168.138.2\\STORAGE\\Downloads\\folder1\\file1.txt"),
         u8("\\\\192.168.138.2\\storage\\Downloads\\folder1")},
        {"07_mapped_drive_z_unc.lnk", true, u8("\\\\192.168.138.2\\storage\\Downloads\\folder1\\file1.txt"),
         u8("Z:\\Downloads\\folder1")},
        {"08_xp_unc_idlist_network_items.lnk", true,
         u8("\\\\ALS-FICHIERS3\\QUALITÉ\\Archives\\Méthodologie WAS\\Norme de développement JAVA.doc"),
         u8("\\\\als-fichiers3\\Qualité\\Archives\\Méthodologie WAS")},
        {"09_windows_sendto_fax_no_idlist.lnk", true, u8("%windir%\\system32\\WFS.exe"), {}, u8("/SendTo"),
         u8("@%windir%\\system32\\FXSRESM.dll,-121"), u8("%windir%\\system32\\WFSR.dll")},
        {"10_win7_stock_no_idlist_migwiz.lnk", true, u8("%windir%\\system32\\migwiz\\migwiz.exe"),
         u8("%windir%\\system32\\migwiz"), {}, u8("@%windir%\\system32\\migwiz\\wet.dll,-590"),
         u8("%windir%\\system32\\migwiz\\migwiz.exe")},
        {"11_uwp_calculator_virtual.lnk", true, {}},
        {"12_win7_control_panel_virtual.lnk", true, {}, {}, {}, u8("@%windir%\\explorer.exe,-307"),
         u8("%windir%\\system32\\imageres.dll"), -27},
        {"13_xp_control_panel_applet_cpl.lnk", true, {}},
        {"14_not_a_link_recycle_bin_I_file.lnk", false},
        {"15_all_fields_hotkey_ctrl_shift_g.lnk", true,
         u8("D:\\Devl.Net\\@Perso\\Shellify\\ShellifyTool\\bin\\Debug\\ShellifyTool.exe"),
         u8("D:\\Devl.Net\\@Perso\\Shellify\\ShellifyTool\\bin\\Debug"), u8("argument1 argument2 argument3"),
         u8("ExecTesting"), u8("%SystemRoot%\\system32\\SHELL32.dll"), 27, 0x0347},
        {"16_win10_winx_hotkey_ctrl_f10.lnk", true, u8("%windir%\\explorer.exe"), {}, {},
         u8("@%SystemRoot%\\system32\\Shell32.dll,-22579"), u8("%windir%\\explorer.exe"), 0, 0x0279},
        {"17_vista_show_maximized_3.lnk", true, u8("D:\\Windows\\System32\\migwiz\\migwiz.exe"),
         u8("%SystemRoot%\\system32\\migwiz"), {}, u8("@%windir%\\system32\\migwiz\\MIGUIRes.dll,-12023"),
         u8("%SystemRoot%\\system32\\migwiz\\migwiz.exe"), 0, 0, wsMaximized},
        {"18_win10_show_minnoactive_7.lnk", true, u8("C:\\Program Files (x86)\\TechSmith\\Snagit 12\\Snagit32.exe"),
         u8("C:\\Program Files (x86)\\TechSmith\\Snagit 12\\"), {}, u8("Capture from your screen"), {}, 0, 0,
         wsMinimized},
        {"19_all_strings_icon_env_block.lnk", true, nero + u8("\\InfoTool.exe"), nero, u8("-ScParameter=30002  "),
         u8("Nero InfoTool provides you with information about the most important features of installed drives, "
            "inserted discs, installed software and much more. With Nero InfoTool you can find out all about your "
            "drive and your system configuration."),
         u8("%ProgramFiles%\\Nero\\Nero 9\\Nero InfoTool\\InfoTool.exe")},
        {"20_xp_stock_notepad_beef0004_v3.lnk", true, u8("C:\\WINDOWS\\system32\\notepad.exe"),
         u8("%HOMEDRIVE%%HOMEPATH%"), {}, u8("@%SystemRoot%\\system32\\shell32.dll,-22563")},
        {"21_unicode_unc_cjk_no_idlist.lnk", true, u8("\\\\ޓ\\C\\relay\\说明.txt"), u8("\\\\ޓ\\c\\relay")},
        {"22_utf8_ansi_linkinfo_diacritics.lnk", true, u8("D:\\ööö\\äöüàéèíïóòúü.txt"), u8("D:\\ööö")},
        {"23_non_bmp_emoji_path.lnk", true, u8("C:\\Users\\Public\\Downloads\\test❤️and🍰.txt"),
         u8("C:\\Users\\Public\\Downloads")},
        {"24_unpaired_surrogate_name.lnk", true, surrogate, u8("C:\\test")},
        {"25_unc_ip_czech_diacritics.lnk", true,
         u8("\\\\10.0.0.150\\LMmetal\\") + czech + u8("\\ETN-lift programme 2017.pdf"), u8("Z:\\") + czech},
        // The ANSI LinkInfo is in code page 1251, which the file does not name.
        {"26_cyrillic_cp1251_ansi_vs_unicode.lnk", true,
         u8("C:\\Users\\Äèìà\\Desktop\\PixelMod\\Mod for Pixelmon\\Error Fix.bat"),
         u8("C:\\Users\\Дима\\Desktop\\PixelMod\\Mod for Pixelmon"), {}, {},
         u8("%SystemRoot%\\System32\\SHELL32.dll"), 29},
        {"27_powershell_console_block.lnk", true, u8("C:\\Windows\\SysWOW64\\WindowsPowerShell\\v1.0\\powershell.exe"),
         u8("%HOMEDRIVE%%HOMEPATH%"), {}, u8("Performs object-based (command-line) functions"),
         u8("%SystemRoot%\\syswow64\\WindowsPowerShell\\v1.0\\powershell.exe")},
        // No LinkInfo: the path comes from the ID list, which names the cached icon.
        {"28_msi_advertised_darwin_block.lnk", true,
         u8("C:\\Windows\\Installer\\{DB8757A3-1B62-4136-8D95-D2CB9F00E36C}\\test_icon.ico"), {}, {},
         u8("This is the shortcut description"),
         u8("%SystemRoot%\\Installer\\{DB8757A3-1B62-4136-8D95-D2CB9F00E36C}\\test_icon.ico")},
        {"29_damaged_extra_block_overrun.lnk", false},
    };
}

class WindowsMadeShortcut : public testing::TestWithParam<Fixture>
{
};

TEST_P(WindowsMadeShortcut, ReadsAsTheManifestSays)
{
    // Skipped when fixturesDir() is empty or has no lnk subfolder, so a checkout without the files
    // does not fail.
    const QString dir = fixturesDir();
    if (dir.isEmpty() || !QDir(dir + QStringLiteral("/lnk")).exists())
        GTEST_SKIP() << "fixtures folder absent";
    const Fixture& f = GetParam();
    TLinkInfo info;
    const bool read = ReadShellLink(dir + QStringLiteral("/lnk/") + QLatin1String(f.file), info);
    ASSERT_EQ(read, f.shortcut);
    // A file rejected as a link must leave the info empty, not partly filled from whatever was
    // parsed before the failure.
    if (!f.shortcut) {
        EXPECT_TRUE(info.IDList.isEmpty());
        EXPECT_TRUE(info.PathName.isEmpty());
        return;
    }
    // Every accepted link must give an ID list that isWellFormedIdList accepts.
    EXPECT_TRUE(isWellFormedIdList(info.IDList));
    EXPECT_EQ(info.PathName, f.path);
    EXPECT_EQ(info.WorkDir, f.workDir);
    EXPECT_EQ(info.Arguments, f.arguments);
    EXPECT_EQ(info.Description, f.description);
    // An entry with no icon expects IconLocation to equal the path: entry 01, for example, expects
    // C:\test\a.txt there.
    EXPECT_EQ(info.IconLocation, f.icon.isEmpty() ? f.path : f.icon);
    EXPECT_EQ(info.IconIndex, f.iconIndex);
    EXPECT_EQ(info.HotKey, f.hotKey);
    EXPECT_EQ(info.WindowState, f.state);
}

// Tests are named by the two-digit prefix, so a failure reads as
// Fixtures/WindowsMadeShortcut.ReadsAsTheManifestSays/06; the prefixes must stay unique.
INSTANTIATE_TEST_SUITE_P(Fixtures, WindowsMadeShortcut, testing::ValuesIn(fixtures()),
                         [](const auto& info) { return std::string(info.param.file).substr(0, 2); });

// Link 06 stores no ID list, so the list the reader returns was built from the path, and
// pathFromIdList must turn it back into exactly that PathName.
TEST(WindowsMadeShortcut, ListMadeForALinkWithoutOneNamesItsTarget)
{
    const QString dir = fixturesDir();
    if (dir.isEmpty())
        GTEST_SKIP() << "fixtures folder absent";
    TLinkInfo info;
    ASSERT_TRUE(ReadShellLink(dir + QStringLiteral("/lnk/06_unc_no_idlist_env_block.lnk"), info));
    EXPECT_EQ(pathFromIdList(info.IDList), info.PathName);
}

} // namespace
