#pragma once

#include "BridgePeer.h"

#include <ModuleEngine.h>

#include <optional>

namespace bridgesim {

// A BASIC Stamp 2 family module on a pseudo-terminal with the voice module wired to it. Its line echoes
// every byte; after a reset with the break held it answers its model's identification and takes a
// tokenized program packet by packet; the relay program, once loaded, sends '"' when it starts and then
// relays the module protocol to the module engine, acknowledging each byte by sending it back.
class StampSimulator : public BridgePeer {
public:
    enum class Model {
        BS2,
        BS2e,
        BS2sx,
        BS2p,
        BS2pe,
        BS2px
    };
    // How the Stamp learns of its reset: the break and DTR pulse through lineSignal() (a test gives its
    // port line signals that call it), or, where nobody can tell it (a pseudo-terminal carries neither),
    // the purge that ends the host's reset, known by the identification letter after it.
    enum class ResetBy {
        LineSignals,
        Purge
    };

    explicit StampSimulator(Model model, ResetBy resetBy = ResetBy::LineSignals,
                            modulesim::ModuleImage image = modulesim::ModuleImage::sample());
    ~StampSimulator() override;

    // The voice module behind the Stamp.
    modulesim::ModuleEngine& engine() { return m_engine; }

    // The functions of the host port's Escape, as numbered there (5/6 DTR on/off, 8/9 break on/off).
    void lineSignal(int function);

    // Whether the relay program is loaded (a download loads it).
    void setRelayLoaded(bool loaded);
    bool relayLoaded() const;
    // The byte the model answers its identification letter with (for the BS2, the version byte after the
    // identification); by default version 1.0.
    void setIdentityReply(std::uint8_t reply);
    // Download faults: the status byte after a packet, no status byte at all, and packet bytes echoed
    // changed.
    void setPacketStatus(std::uint8_t status);
    void setNoPacketStatus(bool none);
    void setGarbledPacketEcho(bool garbled);
    // The program packets taken, in order.
    std::vector<std::vector<std::uint8_t>> packets() const;
    // The bytes the relay program received and the language it keeps.
    std::vector<std::uint8_t> relayReceived() const;
    int language() const;

    static const char* modelLetters();

protected:
    void onByte(std::uint8_t byte, int baud) override;
    void onPurge() override;

private:
    enum class State {
        Running,         // runs its program: the relay, when loaded
        InReset,         // held by the break
        Identify,        // waits for its identification letter
        Bs2S,            // BS2: "B" answered, waits for "S"
        Bs2Two,          // BS2: waits for "2"
        Bs2Zero,         // BS2: waits for the 0 that asks for the version
        IdentifiedZero,  // the later models: the 0 that ends the identification
        Programming,     // takes packets, or a 0 that starts the program
        Packet,          // collecting a packet
        Starting         // the program starts once the host has purged its line
    };
    enum class Relay {
        Idle,
        Payload,
        LastPayload,
        Marker,
        SpeakNow,
        Language
    };
    void reset(State to);
    void identify(std::uint8_t byte, int baud);
    void relay(std::uint8_t byte);
    void ack(std::uint8_t byte);
    int modelBaud() const;

    Model m_model;
    ResetBy m_resetBy;
    modulesim::ModuleEngine m_engine;
    State m_state = State::Running;
    bool m_break = false;
    bool m_dtr = false;
    bool m_purgedSinceByte = false;
    bool m_relayLoaded = false;
    std::optional<std::uint8_t> m_identityReply;
    std::uint8_t m_packetStatus = 0;
    bool m_noPacketStatus = false;
    bool m_garbledPacketEcho = false;
    std::vector<std::uint8_t> m_packet;
    std::vector<std::vector<std::uint8_t>> m_packets;
    Relay m_relay = Relay::Idle;
    std::vector<std::uint8_t> m_command;
    std::vector<int> m_values;
    std::size_t m_nextValue = 0;
    std::size_t m_available = 0;
    std::vector<std::uint8_t> m_relayReceived;
    int m_language = 0;
};

}  // namespace bridgesim
