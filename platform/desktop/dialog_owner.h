#pragma once

#include "platform/desktop/dialogs.h"

// While it lives, the dialogs asked for belong to `owner` (a window other
// than the main one that asks a question); then the previous owner is back.
class DialogOwner {
public:
    DialogOwner(Dialogs& dialogs, QWidget* owner) : m_dialogs(dialogs), m_previous(dialogs.parentWidget())
    {
        m_dialogs.setParentWidget(owner);
    }
    ~DialogOwner() { m_dialogs.setParentWidget(m_previous); }
    DialogOwner(const DialogOwner&) = delete;
    DialogOwner& operator=(const DialogOwner&) = delete;

private:
    Dialogs& m_dialogs;
    QWidget* m_previous;
};
