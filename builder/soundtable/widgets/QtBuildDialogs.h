#pragma once

#include "builder/soundtable/BuildDialogs.h"
#include "platform/widgets/LongOperationWindow.h"

#include <QPointer>
#include <QWidget>

namespace platform {
class UserInterface;
}

// The Build command's windows as Qt shows them, over their owner (the main window).
class QtBuildDialogs : public BuildDialogs {
public:
    explicit QtBuildDialogs(platform::UserInterface& ui, QWidget* owner = nullptr);
    ~QtBuildDialogs() override;

    BuildOptionsResult buildOptions(const BuildOptionsInput& input) override;
    platform::LongOperationMonitor& buildLog() override { return m_log; }

    // The log window while a build has it open, else null.
    platform::LongOperationWindow* logWindow() const { return m_log.window(); }

private:
    platform::UserInterface& m_ui;
    QPointer<QWidget> m_owner;
    platform::QtLongOperation m_log;
};
