#pragma once

#include "builder/soundtable/BuildDialogs.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class BuildLogWindow;

namespace platform {
class UserInterface;
}

// The Build command's windows as Qt shows them, over their owner (the main window, once it exists).
class QtBuildDialogs : public BuildDialogs {
public:
    explicit QtBuildDialogs(platform::UserInterface& ui);
    ~QtBuildDialogs() override;

    void setOwner(QWidget* owner) { m_owner = owner; }

    BuildOptionsResult buildOptions(const BuildOptionsInput& input) override;
    void openBuildLog(const QString& firstText) override;
    void appendBuildLog(const QString& line) override;
    void waitForBuildLogOk() override;
    void closeBuildLog() override;

    // The log window while a build has it open.
    BuildLogWindow* logWindow() const { return m_log.get(); }

private:
    platform::UserInterface& m_ui;
    QPointer<QWidget> m_owner;
    std::unique_ptr<BuildLogWindow> m_log;
};
