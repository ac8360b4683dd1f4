// Times the module session at the module's real pace against the module simulator on a pseudo-terminal:
// the connection and a few exchanges. Each has a floor the protocol sets (the bridges' probes and their
// time-outs before the direct link, the settle after opening and 50 ms after every byte the host sends);
// the overhead above it is what the link itself costs.

#include "manager/link/ModuleSettings.h"
#include "manager/session/CVoiceModule.h"
#include "support/ScriptedUserInterface.h"

#include <ModuleSimulator.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <thread>

namespace {

constexpr int kRounds = 3;
constexpr double kBytePauseMs = 50;

class BenchSettings final : public ModuleSettings {
public:
    explicit BenchSettings(QString port) : m_port(std::move(port)) {}
    QString GetComPort() const override { return m_port; }
    QString GetAppFolder() const override { return QCoreApplication::applicationDirPath(); }
    int ReadLangVR() const override { return m_language; }
    platform::Status WriteLangVR(int language) override
    {
        m_language = language;
        return {};
    }
    QString ReadDeviceBridge(const QString&) const override { return {}; }
    QString ReadDeviceTemplate(const QString&) const override { return {}; }

private:
    QString m_port;
    int m_language = 0;
};

// The line tools read: "link_" and the exchange's name with "_" for blanks.
void benchLine(const char* what, double ours, double floor)
{
    const QByteArray name = QByteArray("link_") + QByteArray(what).replace(' ', '_');
    std::printf("BENCH %s ours=%.1f baseline=%.1f ratio=%.2f\n", name.constData(), ours, floor, ours / floor);
}

// Runs `exchange` kRounds times; false when one failed.
bool measure(const char* what, int bytesSent, const std::function<bool()>& exchange)
{
    double best = 1e300;
    double total = 0;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        if (!exchange()) {
            std::fprintf(stderr, "%s failed\n", what);
            return false;
        }
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        best = std::min(best, ms);
        total += ms;
    }
    const double floor = bytesSent * kBytePauseMs;
    std::printf("%-28s best %8.1f ms   mean %8.1f ms   floor %6.0f ms   overhead %6.1f ms\n", what, best,
                total / kRounds, floor, best - floor);
    benchLine(what, best, floor);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    modulesim::ModuleSimulator simulator;
    if (!simulator.start()) {
        std::fprintf(stderr, "no pseudo-terminal: %s\n", simulator.errorText().c_str());
        return 1;
    }
    BenchSettings settings(QString::fromStdString(simulator.portPath()));
    platform::ScriptedUserInterface ui;
    // The real timing, adding up the pauses of the connection.
    double connectPausesMs = 0;
    bool connecting = true;
    LinkTiming timing;
    timing.sleep = [&](LinkTiming::Duration pause) {
        if (connecting)
            connectPausesMs += double(pause.count());
        std::this_thread::sleep_for(pause);
    };
    CVoiceModule module(settings, ui, nullptr, timing);

    QElapsedTimer timer;
    timer.start();
    if (!module.Connect()) {
        std::fprintf(stderr, "connect failed\n");
        return 1;
    }
    // The bridges' probes come first: the robot controller's waits out its read time-out, and five of the
    // six Stamp letters wait out theirs (the module answers the sixth, as the second byte of an erase).
    // Then detection sends "b", "b", "x" and one fetch, and the settle and byte pauses are spent.
    const double connectMs = double(timer.nsecsElapsed()) / 1e6;
    connecting = false;
    const double connectFloor =
        connectPausesMs + double(timing.readTimeout.count()) + 5 * double(timing.stampIdentifyReadTimeout.count());
    std::printf("%-28s once %8.1f ms                      floor %6.0f ms   overhead %6.1f ms\n", "connect", connectMs,
                connectFloor, connectMs - connectFloor);
    benchLine("connect", connectMs, connectFloor);

    int id = 0;
    int count = 0;
    std::uint32_t mask = 0;
    QString label;
    int trainings = 0;
    bool conflicted = false;
    int conflict = 0;
    const bool measured = measure("control mode", 2, [&] { return module.EnterControlMode(); })
                          && measure("version id", 2, [&] { return module.ReadVersionId(id); })
                          && measure("command count", 3, [&] { return module.ReadCommandCount(1, count); })
                          && measure("group mask", 9, [&] { return module.ReadGroupMask(mask); })
                          // "p", group, index, three values and the eight letters of BACKWARD.
                          && measure("command BACKWARD", 14,
                                     [&] { return module.ReadCommand(1, 1, label, trainings, conflicted, conflict); });
    module.ClosePort();
    if (!measured || !ui.messages().empty())
        return 1;
    return 0;
}
