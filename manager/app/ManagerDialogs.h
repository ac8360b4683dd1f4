#pragma once

#include "TrainingDialog.h"

#include <QString>
#include <QUrl>

// What the About box shows.
struct AboutInfo {
    QString versionLine;  // "Parlex GUI - v1.0.0 (0)"
    QUrl moduleMakerSite;
    QUrl managerMakerSite;
    QString moduleMakerAddress;  // the text of the link to the module maker's site
};

// The manager's own dialogs. The training dialog shows the phase's texts and hands its buttons to the
// phase's logic, ending as that answers.
class ManagerDialogs {
public:
    virtual ~ManagerDialogs() = default;
    virtual TrainingEnd training(TrainingPhase& phase) = 0;
    virtual void about(const AboutInfo& info) = 0;
};
