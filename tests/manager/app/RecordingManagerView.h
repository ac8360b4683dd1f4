#pragma once

// The main window as the manager's commands see it: a selection the test sets, and a record of what the
// commands told it. `View` is ManagerView or an interface of the window built on it.

#include "manager/app/ManagerView.h"

#include <QString>
#include <utility>
#include <vector>

namespace apptest {

using Flashes = std::vector<std::pair<int, bool>>;

template <typename View> class RecordingViewOf : public View {
public:
    int selectedGroup() const override { return group; }
    int selectedCommandRow() const override { return row; }
    QString commandLabel(int r) const override { return QStringLiteral("ROW_%1").arg(r); }
    void editLabel(int r) override { edited.push_back(r); }
    void setPendingRow(int r) override { pending.push_back(r); }
    void showModule() override { ++shown; }
    void refreshEnabling() override { ++enablings; }
    void refreshLists() override { ++listRefreshes; }
    void flashRow(int r, bool success) override { flashes.emplace_back(r, success); }
    void showActivity(const QString& text) override { activities.push_back(text); }

    int group = -1;
    int row = -1;
    std::vector<int> edited;
    std::vector<int> pending;
    int shown = 0;
    int enablings = 0;
    int listRefreshes = 0;
    Flashes flashes;
    std::vector<QString> activities;
};

using RecordingManagerView = RecordingViewOf<ManagerView>;

}  // namespace apptest
