#pragma once

// A table of module misbehaviour: the fault, the operation, and the one message box (or none) with the
// result the session must give. After the table the session must still work.

#include "SessionFixture.h"
#include "manager/link/LinkError.h"

#include <functional>

namespace sessiontest {

struct ReplyCase {
    const char* name;
    modulesim::Fault fault;
    std::function<bool(CVoiceModule&)> run;
    bool result;
    QString title;  // empty: no box
    QString text;
    platform::MessageIcon icon = platform::MessageIcon::Critical;
};

// The text a failure box carries for the thread's last error.
inline QString withReason(const char* text, std::int32_t code)
{
    return QString::fromLatin1(text) + "\n\n" + LinkError::text(code);
}

inline void runReplyCases(SessionTest& test, const std::vector<ReplyCase>& cases, modulesim::ModuleSimulator& sim,
                          platform::ScriptedUserInterface& ui, CVoiceModule& module)
{
    (void)test;
    for (const ReplyCase& row : cases) {
        SCOPED_TRACE(row.name);
        sim.clearFaults();
        sim.clearLog();
        ui.clear();
        sim.addFault(row.fault);
        EXPECT_EQ(row.run(module), row.result);
        const auto boxes = ui.messages();
        if (row.title.isEmpty()) {
            EXPECT_TRUE(boxes.empty());
        } else {
            EXPECT_EQ(boxes.size(), 1u);
        }
        if (!row.title.isEmpty() && boxes.size() == 1) {
            EXPECT_EQ(boxes[0].title, row.title);
            EXPECT_EQ(boxes[0].text, row.text);
            EXPECT_EQ(boxes[0].icon, row.icon);
            EXPECT_EQ(boxes[0].buttons, platform::MessageButtons::Ok);
        }
    }
    // Whatever came, the session goes on working.
    sim.clearFaults();
    ui.clear();
    int id = -1;
    EXPECT_TRUE(module.ReadVersionId(id));
    EXPECT_EQ(id, sim.image().versionId);
    EXPECT_TRUE(ui.messages().empty());
}

}  // namespace sessiontest
