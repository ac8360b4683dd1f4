#pragma once

#include "BridgePeer.h"

#include <ModuleEngine.h>

#include <array>

namespace bridgesim {

// The KBC1000 robot controller on a pseudo-terminal with the voice module wired to it. Its serial monitor
// echoes each command byte and reads and writes its memories; a relay program in its program memory (named
// "$Tarvo.1" in its header) serves the one-byte mailbox at RAM 320 and relays each command to the module
// engine. A download at 115200 baud loads a program block by block.
class ControllerSimulator : public BridgePeer {
public:
    explicit ControllerSimulator(modulesim::ModuleImage image = modulesim::ModuleImage::sample());
    ~ControllerSimulator() override;

    modulesim::ModuleEngine& engine() { return m_engine; }

    // The six identification bytes; by default 2, 2, 1, 64, 128, 32.
    void setIdentity(const std::array<std::uint8_t, 6>& identity);
    // Puts a program header in place (the relay's own name loads the relay program).
    void setProgramHeader(const std::string& name);
    // Loads the relay program as a download leaves it: its header, and the built-in language it keeps at
    // program byte 20 (English until the host saves another); unloaded, the program memory is erased.
    void setRelayLoaded(bool loaded);
    void setProgramMemory(int address, std::uint8_t value);
    std::vector<std::uint8_t> programMemory(int from, int count) const;
    // The relay acknowledges a mailbox write only after the host has read the mailbox this many times.
    void setAckAfterReads(int reads);
    // The controller's answer to a download: the byte that ends it ('E' when it went well).
    void setDownloadEnd(std::uint8_t end);
    // The controller answers "?" with something other than "!": it takes no block.
    void setRefuseBlocks(bool refuse);

    // Values the host wrote to the mailbox, and how often it read it.
    std::vector<std::uint8_t> mailboxWrites() const;
    int mailboxReads() const;
    // Values written to the speak-now byte.
    std::vector<std::uint8_t> speakNowWrites() const;
    // Reads of the second space.
    int auxReads() const;
    // The blocks of the last download and the size it announced.
    std::vector<std::vector<std::uint8_t>> blocks() const;
    int downloadSize() const;
    void clearMailboxLog();

protected:
    void onByte(std::uint8_t byte, int baud) override;
    void onPurge() override {}
    void onTick() override;

private:
    void echo(std::uint8_t byte) { send(byte); }
    void command(std::uint8_t byte);
    void download(std::uint8_t byte);
    void writeMailbox(std::uint8_t value);
    std::uint8_t readMailbox();
    void setMailbox(std::uint8_t value, int delayMs = 0);
    bool relayLoaded() const;

    modulesim::ModuleEngine m_engine;
    std::array<std::uint8_t, 6> m_identity{2, 2, 1, 64, 128, 32};
    std::vector<std::uint8_t> m_program = std::vector<std::uint8_t>(65536, 0xFF);
    std::vector<std::uint8_t> m_ram = std::vector<std::uint8_t>(4096, 0);
    std::vector<std::uint8_t> m_bytes = std::vector<std::uint8_t>(256, 0);

    // The monitor command being received.
    std::vector<std::uint8_t> m_monitor;
    int m_identifyStep = -1;
    // The download: its size, the blocks so far, the bytes of the block being received.
    bool m_downloading = false;
    int m_downloadSize = -1;
    std::vector<std::uint8_t> m_block;
    bool m_blockAsked = false;
    bool m_blockBad = false;
    std::vector<std::vector<std::uint8_t>> m_blocks;
    std::uint8_t m_downloadEnd = 'E';
    bool m_refuseBlocks = false;

    // The relay program.
    enum class Relay {
        Idle,
        Attention,
        Arguments
    };
    Relay m_relay = Relay::Idle;
    std::vector<std::uint8_t> m_command;
    std::vector<int> m_values;
    std::size_t m_nextValue = 0;
    std::size_t m_available = 0;
    int m_ackAfterReads = 0;
    // A mailbox value the relay writes later: after some reads of the host, or at a time.
    bool m_mailboxPending = false;
    std::uint8_t m_pendingValue = 0;
    int m_pendingReads = 0;
    std::int64_t m_pendingDueUs = 0;

    std::vector<std::uint8_t> m_mailboxWrites;
    int m_mailboxReads = 0;
    std::vector<std::uint8_t> m_speakNowWrites;
    int m_auxReads = 0;
};

}  // namespace bridgesim
