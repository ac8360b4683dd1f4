#pragma once

#include "builder/window/WindowDialogs.h"

#include <QPointer>
#include <QWidget>

namespace platform {
class UserInterface;
}

// The window's dialogs as Qt shows them, modal over their owner (the main window, once it exists).
class QtWindowDialogs : public WindowDialogs {
public:
    explicit QtWindowDialogs(platform::UserInterface& ui) : m_ui(ui) {}

    void setOwner(QWidget* owner) { m_owner = owner; }

    OptionsDialogResult options(const OptionsDialogInput& input) override;
    void about() override;

private:
    platform::UserInterface& m_ui;
    QPointer<QWidget> m_owner;
};
