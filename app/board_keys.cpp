/*
 * Drives the board from the keyboard through an event filter installed on the scroll box. Typed
 * text goes through filterBy and setTyped, which dim the buttons whose title does not match and
 * show the text in a status bar label. Only undimmed buttons are reachable, and the first of them
 * by slot becomes current. The current button is held by a QPointer and drawn with a frame only
 * while the board has focus and no edit mode is on. Arrow keys pick the next button through
 * nearestInDirection over the reachable buttons' rectangles.
 */
#include "app/board_keys.h"

#include "app/board_navigation.h"
#include "app/main_window.h"
#include "app/title_match.h"
#include "components/ScrollBox.h"
#include "components/bspAppExecBtn.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <algorithm>

BoardKeys::BoardKeys(TForm1& form)
    : QObject(&form)
    , m_form(form)
    , m_filterLabel(new QLabel(form.StatusBar1))
{
    // The label stays hidden while no text is typed.
    m_filterLabel->setObjectName(QStringLiteral("FilterLabel"));
    m_form.StatusBar1->addWidget(m_filterLabel);
    m_filterLabel->hide();

    ScrollBox* board = m_form.ScrollBox1;
    // StrongFocus lets the board take the keyboard from a click as well as from Tab.
    board->setFocusPolicy(Qt::StrongFocus);
    // Dead keys and compose sequences reach the board as committed text.
    board->setAttribute(Qt::WA_InputMethodEnabled);
    board->installEventFilter(this);

    // Entering a mode leaves the filter; leaving it brings the frame back.
    for (QAction* mode : {m_form.move, m_form.kill}) {
        connect(mode, &QAction::toggled, this, [this](bool down) {
            // The filter is cleared only on entering a mode; updateFrame runs both ways and
            // removes the frame while a mode is on.
            if (down)
                clearFilter();
            updateFrame();
        });
    }
}

void BoardKeys::showBoard()
{
    m_form.ScrollBox1->setFocus(Qt::OtherFocusReason);
    filterBy(QString());
}

void BoardKeys::clearFilter()
{
    // The current button stays; with none (nothing matched), the first.
    setTyped(QString());
    if (!m_current)
        filterBy(QString());
}

bool BoardKeys::inEditMode() const
{
    return m_form.move->isChecked() || m_form.kill->isChecked();
}

bool BoardKeys::isReachable(const TbspRunAppBtn* button) const
{
    // Reachability rests on the dimmed state that applyFilter sets, so it is correct only after
    // the filter was applied to the current buttons.
    return !button->Dimmed();
}

std::vector<TbspRunAppBtn*> BoardKeys::reachable() const
{
    std::vector<TbspRunAppBtn*> buttons = m_form.boardButtons();
    std::erase_if(buttons, [this](const TbspRunAppBtn* b) { return !isReachable(b); });
    return buttons;
}

void BoardKeys::setTyped(const QString& typed)
{
    m_typed = typed;
    const int matches = applyFilter();
    if (m_typed.isEmpty()) {
        m_filterLabel->hide();
    } else {
        m_filterLabel->setText(matches == 0 ? QStringLiteral("Filtre : %1 (aucun bouton)").arg(m_typed)
                                            : QStringLiteral("Filtre : %1").arg(m_typed));
        m_filterLabel->show();
    }
}

int BoardKeys::applyFilter()
{
    int matches = 0;
    for (TbspRunAppBtn* button : m_form.boardButtons()) {
        // Empty text matches every button, so clearing the filter undims them all.
        const bool match = m_typed.isEmpty() || titleMatches(button->Hint(), m_typed);
        button->SetDimmed(!match);
        matches += match;
    }
    return matches;
}

void BoardKeys::setCurrent(TbspRunAppBtn* button)
{
    if (m_current && m_current != button)
        m_current->SetFocusFrame(false);
    m_current = button;
    updateFrame();
    if (button)
        m_form.ScrollBox1->ensureWidgetVisible(button, 0, 0);
}

void BoardKeys::updateFrame()
{
    if (m_current)
        m_current->SetFocusFrame(m_form.ScrollBox1->hasFocus() && !inEditMode());
}

bool BoardKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_form.ScrollBox1)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
        return keyPress(static_cast<QKeyEvent*>(event));
    case QEvent::InputMethod: {
        auto* input = static_cast<QInputMethodEvent*>(event);
        // Commit text is taken only when typeText accepts it; otherwise the event goes on to the
        // board.
        if (!inEditMode() && !input->commitString().isEmpty() && typeText(input->commitString())) {
            event->accept();
            return true;
        }
        break;
    }
    case QEvent::ContextMenu:
        // The Menu key also comes as a keyboard context menu request; it
        // opens the button's menu, never another one.
        if (!inEditMode() && static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
            openContextMenu();
            return true;
        }
        break;
    case QEvent::FocusIn:
        // Back from a dialog or a menu: titles and buttons may have changed.
        setTyped(m_typed);
        // Reapplying the filter can dim the current button or delete it, which the QPointer turns
        // to null; the first reachable one then takes its place.
        if (!m_current || !isReachable(m_current)) {
            const std::vector<TbspRunAppBtn*> buttons = reachable();
            setCurrent(buttons.empty() ? nullptr : buttons.front());
        }
        updateFrame();
        // Qt tells a screen reader that the board has the focus once this
        // event is through: the current button is named after it.
        QMetaObject::invokeMethod(this, [this] {
            if (m_current)
                m_current->AnnounceFocusFrame();
        }, Qt::QueuedConnection);
        break;
    case QEvent::FocusOut:
        updateFrame();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

bool BoardKeys::keyPress(QKeyEvent* event)
{
    if (inEditMode())
        return false;
    // The keypad flag is masked out so that keypad arrows and Enter count as plain keys.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool plain = modifiers == Qt::NoModifier;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
        // Returning false leaves the key to the board's own handling, such as scrolling.
        if (!plain)
            return false;
        moveCurrent(event->key());
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!plain)
            return false;
        // Exactly what a click does; a disabled button takes no click.
        if (m_current && m_current->isEnabled())
            m_current->Click();
        return true;
    case Qt::Key_Escape:
        if (!plain)
            return false;
        if (!m_typed.isEmpty())
            clearFilter();
        else
            m_form.close(); // as the close box: to the tray
        return true;
    case Qt::Key_Backspace:
        if (!plain)
            return false;
        if (!m_typed.isEmpty()) {
            QString shorter = m_typed;
            // A character outside the basic plane is two UTF-16 units, so both are removed
            // together. For example, "a" followed by an emoji is 3 units and becomes "a".
            shorter.chop(shorter.size() >= 2 && shorter.back().isLowSurrogate() ? 2 : 1);
            filterBy(shorter);
        }
        // Backspace is consumed even with no filter, so it never reaches the board.
        return true;
    case Qt::Key_Menu:
        openContextMenu();
        return true;
    case Qt::Key_F10:
        if (modifiers != Qt::ShiftModifier)
            return false;
        openContextMenu();
        return true;
    default:
        break;
    }
    // Shift passes through so that capitals and shifted symbols can be typed.
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    return typeText(event->text());
}

bool BoardKeys::typeText(const QString& text)
{
    if (text.isEmpty())
        return false;
    // Surrogate halves are not printable by themselves, so they are let through separately to
    // allow characters outside the basic plane.
    if (!std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint() || c.isSurrogate(); }))
        return false;
    // A filter does not start with blanks.
    if (m_typed.isEmpty() && text.trimmed().isEmpty())
        return false;
    filterBy(m_typed + text);
    return true;
}

void BoardKeys::filterBy(const QString& typed)
{
    setTyped(typed);
    const std::vector<TbspRunAppBtn*> buttons = reachable();
    setCurrent(buttons.empty() ? nullptr : buttons.front());
}

void BoardKeys::moveCurrent(int key)
{
    const std::vector<TbspRunAppBtn*> buttons = reachable();
    if (buttons.empty())
        return;
    // With no valid current button, every arrow and Home go to the first button, and End goes to
    // the last.
    if (key == Qt::Key_Home || !m_current || !isReachable(m_current)) {
        setCurrent(key == Qt::Key_End ? buttons.back() : buttons.front());
        return;
    }
    if (key == Qt::Key_End) {
        setCurrent(buttons.back());
        return;
    }
    std::vector<QRect> rects;
    rects.reserve(buttons.size());
    for (const TbspRunAppBtn* button : buttons)
        rects.push_back(button->geometry());
    // The current button is reachable here, so find locates it and from is a valid index.
    const auto from = static_cast<std::size_t>(std::find(buttons.begin(), buttons.end(), m_current) - buttons.begin());
    const BoardDirection direction = key == Qt::Key_Left    ? BoardDirection::Left
                                     : key == Qt::Key_Right ? BoardDirection::Right
                                     : key == Qt::Key_Up    ? BoardDirection::Up
                                                            : BoardDirection::Down;
    if (const std::optional<std::size_t> next = nearestInDirection(rects, from, direction))
        setCurrent(buttons[*next]);
}

void BoardKeys::openContextMenu()
{
    // Skipped while the menu is already open, so a repeated Menu key does not reopen it.
    if (!m_current || m_form.PopupMenu2->isVisible())
        return;
    // The menu's actions act on ContextButton, so it is set to the current button first.
    m_form.ContextButton = m_current.data();
    m_form.PopupMenu2->popup(m_current->mapToGlobal(QPoint(0, m_current->height())));
    // The first entry is made active so that the keyboard can use the menu at once.
    m_form.PopupMenu2->setActiveAction(m_form.PopupMenu2->actions().value(0));
}
