// Times a full read of the module's image by the two reader threads at the module's real pace: the
// simulator holds 16 groups of 32 commands with 8-character labels and sends its bytes as a 9600 baud
// line would. The floor is what the link's pauses alone cost (50 ms after every byte the host sends);
// the replies arrive within those pauses. A second floor adds the time the host's own bytes would take
// on a 9600 baud line before each pause.
//   module_image_bench [--groups N]   read N groups of 32 (16 when not given)

#include "manager/link/ModuleSettings.h"
#include "manager/model/CProgramData.h"
#include "support/ScriptedUserInterface.h"

#include <ModuleSimulator.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>

namespace {

constexpr int kBaud = 9600;
constexpr double kBitsPerByte = 10;
constexpr double kBytePauseMs = 50;
constexpr int kCommandsPerGroup = 32;
constexpr int kLabelLength = 8;
constexpr int kDefaultGroups = 16;

class BenchSettings final : public ModuleSettings {
public:
    explicit BenchSettings(QString port) : m_port(std::move(port)) {}
    QString GetComPort() const override { return m_port; }
    QString GetAppFolder() const override { return QCoreApplication::applicationDirPath(); }
    int ReadLangVR() const override { return 0; }
    platform::Status WriteLangVR(int) override { return {}; }
    QString ReadDeviceBridge(const QString&) const override { return {}; }
    QString ReadDeviceTemplate(const QString&) const override { return {}; }

private:
    QString m_port;
};

class PassWaiter final : public CProgramNotify {
public:
    void PostReaderDone() override
    {
        std::lock_guard lock(m_mutex);
        ++m_passes;
        m_done.notify_all();
    }
    void waitFor(int passes)
    {
        std::unique_lock lock(m_mutex);
        m_done.wait(lock, [&] { return m_passes >= passes; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    int m_passes = 0;
};

// "ABCDEFGH"-like labels, each its own: group and command spelled in letters.
std::string label(int group, int command)
{
    std::string text = "GR";
    text += char('A' + group);
    text += "_CMD";
    text += char('A' + command / 26);
    text += char('A' + command % 26);
    return text.substr(0, kLabelLength);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    int groups = kDefaultGroups;
    const QStringList arguments = QCoreApplication::arguments();
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--groups")); at >= 0 && at + 1 < arguments.size())
        groups = std::clamp(arguments[at + 1].toInt(), 1, 16);

    modulesim::ModuleImage image;
    image.versionId = 0;  // no sound table: the groups alone
    for (int g = 1; g <= groups; ++g)
        for (int k = 0; k < kCommandsPerGroup; ++k)
            image.groups[g].push_back(modulesim::Command{label(g, k), 1, modulesim::Command::Conflict::None, 0});
    modulesim::ModuleSimulator simulator(image);
    simulator.setBaudRate(kBaud);
    if (!simulator.start()) {
        std::fprintf(stderr, "no pseudo-terminal: %s\n", simulator.errorText().c_str());
        return 1;
    }
    BenchSettings settings(QString::fromStdString(simulator.portPath()));
    platform::ScriptedUserInterface ui;
    CProgramData data(settings, ui);
    PassWaiter groupPasses;
    PassWaiter commandPasses;
    data.groupReader().SetNotify(&groupPasses);
    data.commandReader().SetNotify(&commandPasses);
    int version = -1;
    int language = 0;
    if (!data.ConnectModule(version, language)) {
        std::fprintf(stderr, "connect failed\n");
        return 1;
    }

    simulator.clearLog();
    QElapsedTimer timer;
    timer.start();
    data.StartReaders(1);
    groupPasses.waitFor(1);
    commandPasses.waitFor(1);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    const bool complete = data.voiceData().AreAllGroupsFullyRead() && ui.messages().empty();
    data.DisconnectModule();

    const std::size_t sentByHost = simulator.received().size() - 2;  // less leaving control mode
    const double floorMs = double(sentByHost) * kBytePauseMs;
    const double wireFloorMs = floorMs + double(sentByHost) * kBitsPerByte * 1000.0 / kBaud;
    std::printf("full image read: %d groups x %d commands, %d-character labels, %d baud\n", groups, kCommandsPerGroup,
                kLabelLength, kBaud);
    std::printf("  bytes sent by the host %zu, by the module %zu\n", sentByHost, simulator.sent().size());
    std::printf("  measured %10.1f ms\n", ms);
    std::printf("  floor    %10.1f ms (pauses)            measured/floor %.4f\n", floorMs, ms / floorMs);
    std::printf("  floor    %10.1f ms (pauses and wire)   measured/floor %.4f\n", wireFloorMs, ms / wireFloorMs);
    std::printf("BENCH moduleimage ours=%.1f baseline=%.1f ratio=%.4f\n", ms, wireFloorMs, ms / wireFloorMs);
    if (!complete) {
        std::fprintf(stderr, "the image was not read in full\n");
        return 1;
    }
    return 0;
}
