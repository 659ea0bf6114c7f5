/*
 * Looks up the desktop's custom shortcut named kEntryName that runs m_command, reports its state
 * through statusChanged, and offers once to bind it. start must come first: it sets m_started,
 * refreshes, and only when the state is Free and the settings file records no answer does it ask,
 * either at once or at the next windowShown. The question is a non-modal box held in m_question;
 * its answer, or bindNow from the menu, binds or refreshes and then writes ctrlf5asked, so later
 * starts never ask again.
 */
#include "app/shortcut_offer.h"

#include "app/config_file.h"
#include "platform/desktop/errors.h"
#include "platform/formats/profile.h"

#include <QAction>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

namespace {

// The one name used both to look up and to bind the entry; forgetShortcut removes by the same
// name.
const QString kEntryName = QStringLiteral("Mirvane");
const QString kApp = QStringLiteral("app");
// Set once the user answered the question (either way), in section "app".
const QString kAskedKey = QStringLiteral("ctrlf5asked");

// Free and Unusable share this status line; kHowTo ends the Free and Taken tips.
const QString kNoKey = QStringLiteral("Pas de Ctrl+F5 ici : voir l'aide");
const QString kHowTo = QStringLiteral("choisissez « Associer Ctrl+F5 » dans le menu Options de l'icône, ou associez "
                                      "« mirvane --toggle » à une touche dans les réglages de GNOME (voir l'aide, "
                                      "« Sous Wayland »).");

} // namespace

QStringList toggleCommand(const QString& program)
{
    // For "/usr/bin/mirvane" this gives {"/usr/bin/mirvane", "--toggle"}.
    return {program, QStringLiteral("--toggle")};
}

QString forgetShortcut(DesktopShortcuts* shortcuts)
{
    if (!shortcuts)
        return QStringLiteral("mirvane : pas de raccourcis clavier de GNOME ici, rien à retirer.");
    // Found by its name and its option, wherever the program was.
    if (shortcuts->forget(kEntryName, toggleCommand(QStringLiteral("mirvane"))))
        return QStringLiteral("mirvane : le raccourci « Mirvane » est retiré des raccourcis clavier de GNOME.");
    return QStringLiteral("mirvane : aucun raccourci « Mirvane » dans les raccourcis clavier de GNOME.");
}

// Parented to the window, so Qt deletes the offer with it; the referenced objects must outlive it.
ShortcutOffer::ShortcutOffer(QWidget& window, DesktopShortcuts& shortcuts, const QString& settingsFile,
                             const QStringList& command, QAction& menuEntry, Guard guard)
    : QObject(&window), m_window(window), m_shortcuts(shortcuts), m_settingsFile(settingsFile), m_command(command),
      m_menuEntry(menuEntry), m_guard(std::move(guard))
{
    // Stays hidden until show() learns the state is Free or Taken.
    m_menuEntry.setVisible(false);
}

void ShortcutOffer::start()
{
    m_started = true;
    const DesktopShortcuts::Status status = m_shortcuts.refresh(kEntryName, m_command);
    show(status);
    // Ours, Taken and Unusable never ask, and answered() rereads the settings file each time.
    if (status.state != DesktopShortcuts::State::Free || answered())
        return;
    if (m_window.isVisible())
        ask();
    else
        m_askWhenShown = true; // a hidden start asks nothing until the window shows
}

void ShortcutOffer::windowShown()
{
    // std::exchange clears the flag, so only the first show after a hidden start asks.
    if (std::exchange(m_askWhenShown, false))
        ask();
}

void ShortcutOffer::bindNow()
{
    // The box deletes itself on close, which nulls m_question.
    if (m_question)
        m_question->close();
    show(m_shortcuts.bind(kEntryName, m_command));
    // Recorded here too, so a later start does not ask after a bind from the menu.
    rememberAnswer();
}

void ShortcutOffer::lookAgain()
{
    // Before start nothing has been looked up, so nothing is shown.
    if (m_started)
        show(m_shortcuts.refresh(kEntryName, m_command));
}

void ShortcutOffer::show(const DesktopShortcuts::Status& status)
{
    using State = DesktopShortcuts::State;
    m_menuEntry.setVisible(status.state == State::Free || status.state == State::Taken);
    switch (status.state) {
    case State::Ours: {
        const QString& keys = status.binding;
        emit statusChanged(QStringLiteral("%1 : raccourci clavier de GNOME").arg(keys),
                           QStringLiteral("%1 affiche ou cache Mirvane : c'est le raccourci personnalisé « Mirvane » "
                                          "des réglages de GNOME (Paramètres, Clavier). « mirvane --forget-shortcut » "
                                          "le retire.")
                               .arg(keys));
        break;
    }
    case State::Taken:
        emit statusChanged(QStringLiteral("Ctrl+F5 est pris par « %1 »").arg(status.holder),
                           QStringLiteral("Dans GNOME, Ctrl+F5 est déjà attribué à « %1 » : Mirvane n'y a rien "
                                          "associé. Libérez cette touche (Paramètres, Clavier), puis ")
                                   .arg(status.holder)
                               + kHowTo);
        break;
    case State::Free:
        emit statusChanged(kNoKey, QStringLiteral("Ctrl+F5 n'est pas associé à Mirvane : ") + kHowTo);
        break;
    case State::Unusable:
        emit statusChanged(kNoKey, QStringLiteral("Les raccourcis clavier de GNOME sont illisibles : associez "
                                                  "« mirvane --toggle » à une touche dans ses réglages (voir "
                                                  "l'aide, « Sous Wayland »)."));
        break;
    }
}

void ShortcutOffer::ask()
{
    // One question at a time; m_question is nulled once the box closes.
    if (m_question)
        return;
    // Owned by the window but not modal: the board stays in use meanwhile.
    auto* box = new QMessageBox(QMessageBox::Question, QStringLiteral("Mirvane"),
                                QStringLiteral("Mirvane peut ajouter Ctrl+F5 aux raccourcis clavier de GNOME : "
                                               "la touche affichera ou cachera sa fenêtre, quelle que soit "
                                               "l'application au premier plan.\n\nAjouter ce raccourci ?"),
                                QMessageBox::NoButton, &m_window);
    box->setObjectName(QStringLiteral("shortcutQuestion"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    QPushButton* yes = box->addButton(QStringLiteral("&Oui"), QMessageBox::YesRole);
    QPushButton* no = box->addButton(QStringLiteral("&Non"), QMessageBox::NoRole);
    box->setDefaultButton(yes);
    box->setEscapeButton(no); // closing it is a "Non"
    connect(box, &QMessageBox::buttonClicked, this,
            [this, yes](QAbstractButton* button) { m_guard([this, yes, button] { answer(button == yes); }); });
    m_question = box;
    // Once the window is mapped, so that the question comes over it.
    QTimer::singleShot(0, box, [box] { box->show(); });
}

void ShortcutOffer::answer(bool yes)
{
    // Bound even where the answer cannot be kept: then it is asked again.
    show(yes ? m_shortcuts.bind(kEntryName, m_command) : m_shortcuts.refresh(kEntryName, m_command));
    rememberAnswer();
}

bool ShortcutOffer::answered() const
{
    // A missing key reads as false: not asked yet.
    return Profile::load(m_settingsFile).readBool(kApp, kAskedKey, false);
}

void ShortcutOffer::rememberAnswer()
{
    const auto remember = [](Profile& ini) { ini.writeBool(kApp, kAskedKey, true); };
    // Throws on a failed write; callers reach this through the guard.
    if (editConfigFile(m_settingsFile, remember, false) == ConfigWrite::Failed)
        throw MirvaneError(QStringLiteral("Impossible d'écrire dans %1").arg(m_settingsFile));
}
