#pragma once

#include "components/bspAppExecBtn.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <vector>

class QKeyEvent;
class QLabel;
class TForm1;

// The board driven from the keyboard, in normal mode: a current button
// drawn with a focus frame, the arrow keys, Home and End to move it, typed
// letters to filter the buttons by title, Enter to launch as a click does,
// Shift+F10 or the Menu key for the button's context menu, Escape to clear
// the filter and then to close the window. In move and kill mode the keys do
// what they did before (the modes are the mouse's).
class BoardKeys : public QObject {
    Q_OBJECT
public:
    explicit BoardKeys(TForm1& form);

    // The window is shown: the board takes the keyboard, the filter is
    // cleared and the first button by slot is current.
    void showBoard();
    void clearFilter();

    TbspRunAppBtn* current() const { return m_current; }
    const QString& typed() const { return m_typed; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool keyPress(QKeyEvent* event);
    bool typeText(const QString& text);
    // The typed text changes: the first button it matches becomes current.
    void filterBy(const QString& typed);
    void setTyped(const QString& typed);
    // Dims the buttons the typed text does not match; how many it matches.
    int applyFilter();
    void setCurrent(TbspRunAppBtn* button);
    void updateFrame();
    bool inEditMode() const;
    // The buttons the keys reach (those the typed text matches, drawn
    // undimmed), by slot.
    std::vector<TbspRunAppBtn*> reachable() const;
    bool isReachable(const TbspRunAppBtn* button) const;
    void moveCurrent(int key);
    void openContextMenu();

    TForm1& m_form;
    QPointer<TbspRunAppBtn> m_current;
    QString m_typed;
    QLabel* m_filterLabel;
};
