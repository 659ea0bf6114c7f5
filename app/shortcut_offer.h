#pragma once

#include "platform/desktop/desktop_shortcuts.h"

#include <QObject>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <functional>

class QAction;
class QWidget;

// What the key runs: `program` with --toggle, which shows or hides the window.
QStringList toggleCommand(const QString& program);

// --forget-shortcut: removes Mirvane's entry from `shortcuts` (null where the
// desktop has none); what was done, in French.
QString forgetShortcut(DesktopShortcuts* shortcuts);

// Control+F5 through the desktop's own shortcut settings, where no portal
// binds it (GNOME without global shortcuts). Mirvane's entry is looked up at
// each start and kept up to date; without one, the user is asked once, when
// the window first shows, and nothing is bound without a "Oui". A menu entry
// offers it again.
class ShortcutOffer : public QObject {
    Q_OBJECT
public:
    // Runs a handler of the window's, its error shown in the standard box.
    using Guard = std::function<void(const std::function<void()>&)>;

    // `command` is what the key runs (the program, then --toggle); the
    // answer is kept in `settingsFile`.
    ShortcutOffer(QWidget& window, DesktopShortcuts& shortcuts, const QString& settingsFile,
                  const QStringList& command, QAction& menuEntry, Guard guard);

    // The hot key cannot be had otherwise: look at the settings, and ask
    // when the window shows.
    void start();
    void windowShown();
    // The menu entry: bind now.
    void bindNow();
    // Mirvane's entry was removed from outside: look again.
    void lookAgain();

    // The question, while it is up.
    QMessageBox* question() const { return m_question; }

signals:
    // What the status bar says of Control+F5, and its tooltip.
    void statusChanged(const QString& message, const QString& tip);

private:
    void show(const DesktopShortcuts::Status& status);
    void ask();
    void answer(bool yes);
    bool answered() const;
    void rememberAnswer();

    QWidget& m_window;
    DesktopShortcuts& m_shortcuts;
    QString m_settingsFile;
    QStringList m_command;
    QAction& m_menuEntry;
    Guard m_guard;
    QPointer<QMessageBox> m_question;
    bool m_started = false;
    bool m_askWhenShown = false;
};
