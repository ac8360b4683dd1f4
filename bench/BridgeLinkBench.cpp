// Times a connection through each bridge and a full read of the module's image at the real pace, against
// the bridges' simulators, which send their bytes as a 9600 baud line would. The floor is what the Parts'
// pauses cost (every pause the link asked for, spent) plus the wire: every byte on the line at 9600 baud,
// the Stamp's echoes going out while the byte they echo comes in.
//   bridge_link_bench
// prints one line per bridge: BENCH <name> ours=<ms> baseline=<floor ms> ratio=<ours / floor>

#include "manager/link/ModuleSettings.h"
#include "manager/session/CVoiceModule.h"
#include "support/ScriptedUserInterface.h"

#include <ControllerSimulator.h>
#include <StampSimulator.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <mutex>

namespace {

constexpr int kRounds = 3;
constexpr double kByteMs = 10.0 * 1000 / 9600;

class BridgeBenchSettings final : public ModuleSettings {
public:
    explicit BridgeBenchSettings(QString port) : m_port(std::move(port)) {}
    QString GetComPort() const override { return m_port; }
    QString GetAppFolder() const override { return QCoreApplication::applicationDirPath(); }
    int ReadLangVR() const override { return 0; }
    platform::Status WriteLangVR(int) override { return {}; }
    QString ReadDeviceBridge(const QString&) const override { return {}; }
    QString ReadDeviceTemplate(const QString&) const override { return {}; }

private:
    QString m_port;
};

// The real timing, adding up the pauses it spends.
struct SpentPauses {
    std::mutex mutex;
    double totalMs = 0;
};

LinkTiming countingTiming(SpentPauses& spent)
{
    LinkTiming timing;
    timing.sleep = [&spent](LinkTiming::Duration pause) {
        {
            std::lock_guard lock(spent.mutex);
            spent.totalMs += double(pause.count());
        }
        std::this_thread::sleep_for(pause);
    };
    return timing;
}

// Connect, control mode, then every value of the image the readers fetch: the group mask, the sound
// table, and the count and every command of each active group.
bool connectAndReadImage(CVoiceModule& module)
{
    if (!module.Connect() || !module.EnterControlMode())
        return false;
    std::uint32_t mask = 0;
    QString label;
    int count = 0;
    if (!module.ReadGroupMask(mask) || !module.ReadSoundTable(label, count))
        return false;
    for (int group = 0; group < 17; ++group) {
        if (!(mask & (1u << group)))
            continue;
        if (!module.ReadCommandCount(group, count))
            return false;
        for (int index = 0; index < count; ++index) {
            int trainings = 0;
            bool conflicted = false;
            int conflict = 0;
            if (!module.ReadCommand(group, index, label, trainings, conflicted, conflict))
                return false;
        }
    }
    const bool left = module.LeaveControlMode();
    module.ClosePort();
    return left;
}

// Best of kRounds; false when a round failed.
bool measure(const char* name, bridgesim::BridgePeer& device, bool lineEchoes)
{
    device.setPaced(true);
    if (!device.start()) {
        std::fprintf(stderr, "no pseudo-terminal: %s\n", device.errorText().c_str());
        return false;
    }
    BridgeBenchSettings settings(QString::fromStdString(device.portPath()));
    double bestOurs = 1e300;
    double bestFloor = 0;
    double bestPauses = 0;
    std::size_t bestIn = 0;
    std::size_t bestOut = 0;
    for (int round = 0; round < kRounds; ++round) {
        SpentPauses spent;
        platform::ScriptedUserInterface ui;
        CVoiceModule module(settings, ui, nullptr, countingTiming(spent));
        device.clearLog();
        QElapsedTimer timer;
        timer.start();
        if (!connectAndReadImage(module) || !ui.messages().empty()) {
            std::fprintf(stderr, "%s: the connection or a read failed\n", name);
            return false;
        }
        const double ours = double(timer.nsecsElapsed()) / 1e6;
        // An echo of the line shares the line time of the byte it echoes.
        const double received = double(device.received().size());
        const double wire = (received + double(device.sent().size()) - (lineEchoes ? received : 0)) * kByteMs;
        const double floor = spent.totalMs + wire;
        if (ours < bestOurs) {
            bestOurs = ours;
            bestFloor = floor;
            bestPauses = spent.totalMs;
            bestIn = device.received().size();
            bestOut = device.sent().size();
        }
    }
    std::fprintf(stderr, "%s: pauses %.0f ms, %zu bytes in, %zu bytes out\n", name, bestPauses, bestIn, bestOut);
    std::printf("BENCH %s ours=%.1f baseline=%.1f ratio=%.3f\n", name, bestOurs, bestFloor, bestOurs / bestFloor);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    bridgesim::ControllerSimulator controller;
    controller.setProgramHeader("$Tarvo.1");
    if (!measure("bridge_controller_connect_image", controller, false))
        return 1;
    bridgesim::StampSimulator stamp(bridgesim::StampSimulator::Model::BS2, bridgesim::StampSimulator::ResetBy::Purge);
    stamp.setRelayLoaded(true);
    if (!measure("bridge_stamp_connect_image", stamp, true))
        return 1;
    return 0;
}
