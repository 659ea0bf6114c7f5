/*
 * Provides the table of shortcut inputs that both the round-trip test and the lnkinfo comparison
 * give to CreateShellLink, along with expectedPath(), which tells what a reader should report as
 * the target. The cases cover empty and filled fields, window states, non-ASCII and very long
 * strings, Windows drive and UNC paths, a relative target, and explicit ID lists that take the
 * place of the target.
 */
#pragma once

#include "platform/formats/item_id_list.h"
#include "shell/ShellLinker.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Shortcuts our writer makes, shared by the round-trip and lnkinfo tests.
struct LinkCase
{
    const char* name;
    QString target;
    QString description;
    QString workDir;
    QString arguments;
    QString iconPath;
    // These defaults let short initializers leave icon index and hot key at zero and the window
    // state at normal.
    qint32 iconIndex = 0;
    quint16 hotKey = 0;
    TWindowState state = wsNormal;
    QByteArray idList;       // empty: made from target
    QString expectedPath;    // the path read back, when not target
};

inline QList<LinkCase> linkCases()
{
    const QString nonAscii = QString::fromUtf8("/home/zoë/Документы/説明 🍰.txt");
    // The path grows by segments, each numbered with the length reached so far, until it passes
    // 600 characters, so no two segments are the same.
    QString deep = QStringLiteral("/srv");
    while (deep.size() < 600)
        deep += QStringLiteral("/dossier-numéro-") + QString::number(deep.size());
    // Control Panel: a root item with no file-system path.
    const QByteArray controlPanel = QByteArray::fromHex("14001f80" "2020ec21ea3a6910a2dd08002b30309d" "0000");
    return {
        {"empty_strings", QStringLiteral("/usr/bin/gedit"), {}, {}, {}, {}},
        {"all_fields", QStringLiteral("/opt/app/bin/app"), QString::fromUtf8("Mon éditeur préféré"),
         QStringLiteral("/opt/app/"), QStringLiteral("--new-window \"a b\" 'c'"),
         QStringLiteral("/usr/share/icons/app.png"), 3, 0x0347, wsMaximized},
        {"minimized", QStringLiteral("/usr/bin/xterm"), {}, {}, {}, {}, 0, 0x0670, wsMinimized},
        {"non_ascii", nonAscii, QString::fromUtf8("Описание ❤️"), QString::fromUtf8("/home/zoë/Документы/"),
         QString::fromUtf8("--titre «été»"), nonAscii, 1},
        {"long_strings", deep, QString(2000, QLatin1Char('d')), deep + QLatin1Char('/'),
         QString(5000, QLatin1Char('a')), deep, -27},
        {"windows_drive", QStringLiteral("C:\\Windows\\notepad.exe"), {}, QStringLiteral("C:\\Windows\\"), {},
         QStringLiteral("C:\\Windows\\notepad.exe")},
        {"windows_unc", QString::fromUtf8("\\\\serveur\\partage\\Qualité\\note.txt"), QStringLiteral("réseau"),
         QStringLiteral("\\\\serveur\\partage\\Qualité"), {}, {}},
        {"relative_target", QStringLiteral("notepad.exe"), {}, {}, QStringLiteral("/A"), {}},
        {"with_id_list", QStringLiteral("/ignored/by/the/list"), {}, {}, {}, {}, 0, 0, wsNormal,
         *idListFromPath(QStringLiteral("/srv/autre/fichier")), QStringLiteral("/srv/autre/fichier")},
        {"virtual_id_list", QStringLiteral("/ignored"), QStringLiteral("Panneau"), {}, {},
         QStringLiteral("/usr/share/icons/panel.png"), 0, 0, wsNormal, controlPanel, QStringLiteral("")},
    };
}

inline QString expectedPath(const LinkCase& c)
{
    // With an ID list given, a reader gets the path back from the list rather than from the target
    // string, so the case's own expectedPath is used; otherwise the target is.
    return c.idList.isEmpty() ? c.target : c.expectedPath;
}
