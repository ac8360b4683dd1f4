#pragma once

#include "builder/window/WindowDialogs.h"

#include <QPointer>
#include <QWidget>

namespace platform {
class UserInterface;
}

// The window's dialogs as Qt shows them, modal over their owner (the main window).
class QtWindowDialogs : public WindowDialogs {
public:
    explicit QtWindowDialogs(platform::UserInterface& ui, QWidget* owner = nullptr) : m_ui(ui), m_owner(owner) {}

    OptionsDialogResult options(const OptionsDialogInput& input) override;
    void about() override;

private:
    platform::UserInterface& m_ui;
    QPointer<QWidget> m_owner;
};
