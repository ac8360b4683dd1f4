#pragma once

#include <QByteArray>
#include <cstddef>
#include <cstdint>

namespace fuzz {

// A peer that answers from the fuzzer's bytes: they are read as replies, each a length byte and that many
// bytes (the last one cut short where the input ends), and each thing written to the peer makes its next
// reply arrive. What arrived and was not read stays until it is read.
class ReplayReplies {
public:
    ReplayReplies(const uint8_t* data, size_t size) : m_bytes(reinterpret_cast<const char*>(data), qsizetype(size)) {}

    // Something was written: the next reply arrives.
    void written()
    {
        if (m_next >= m_bytes.size())
            return;
        const qsizetype length = uchar(m_bytes.at(m_next));
        m_arrived += m_bytes.mid(m_next + 1, length);
        m_next += 1 + length;
    }
    // Takes up to `count` bytes of what arrived.
    QByteArray take(qsizetype count)
    {
        const QByteArray taken = m_arrived.left(count);
        m_arrived.remove(0, taken.size());
        return taken;
    }
    // Nothing arrived to read and nothing more will.
    bool exhausted() const { return m_arrived.isEmpty() && m_next >= m_bytes.size(); }

private:
    QByteArray m_bytes;
    qsizetype m_next = 0;
    QByteArray m_arrived;
};

}  // namespace fuzz
