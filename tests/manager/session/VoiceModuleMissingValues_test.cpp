// Values after a reply that never come: the session reports each with its own message and stays usable.

#include "ReplyCases.h"

#include <QElapsedTimer>

using namespace sessiontest;
using modulesim::Fault;
using modulesim::Reply;
using platform::CSerial;

namespace {

// Breaks replies off part way: the simulated module answers with a fitting letter, but a value
// after it never comes. Each table row pairs such a fault with the operation to run, the result
// and the box it must lead to. Which value is missing decides the message, and a missing value
// does not always fail the operation.
class VoiceModuleMissingValues : public SessionTest {};

TEST_F(VoiceModuleMissingValues, MissingValuesGiveTheirMessages)
{
    const QString error = "Error";
    // The index given to missingValue counts from 0. A table reply holds two params values, the
    // label length and then the label, so 1 stops inside the params and 5 inside the label. The
    // version row's 78 is hex for 'x', the right letter: there the missing value is reported as an
    // unexpected reply.
    const std::vector<ReplyCase> cases = {
        {"version value missing", Fault::missingValue('x', 0),
         [](CVoiceModule& m) {
             int id = 0;
             return m.ReadVersionId(id);
         },
         false, error, "Unexpected reply (78).\n"},
        {"table params missing", Fault::missingValue('h', 1),
         [](CVoiceModule& m) {
             QString label;
             int count = 0;
             return m.ReadSoundTable(label, count);
         },
         false, error, withReason("Could not read params for sound table.\n", CSerial::ErrorTimeout)},
        {"table label cut short", Fault::missingValue('h', 5),
         [](CVoiceModule& m) {
             QString label;
             int count = 0;
             return m.ReadSoundTable(label, count);
         },
         false, error, withReason("Could not read label for sound table.\n", CSerial::ErrorTimeout)},
        {"command label cut short", Fault::missingValue('p', 4),
         [](CVoiceModule& m) {
             QString label;
             int trainings = 0;
             bool conflicted = false;
             int conflict = 0;
             return m.ReadCommand(1, 0, label, trainings, conflicted, conflict);
         },
         false, error, withReason("Could not read label for command 0 of group 1.\n", CSerial::ErrorTimeout)},
        {"recognised command not named", Fault::replace('d', Reply{'r', {}}),
         [](CVoiceModule& m) {
             int result = 0;
             // The letter 'r' alone proves a recognition, so the call succeeds despite the error
             // box; the && also demands VALUE_UNKNOWN in place of an index.
             return m.RecognizeCommand(1, result) && result == VALUE_UNKNOWN;
         },
         true, error, withReason("Recognized a command. Could not retrieve which one.\n", CSerial::ErrorTimeout)},
    };
    runReplyCases(*this, cases, sim(), ui(), module());
}

}  // namespace
