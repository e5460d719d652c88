// What every build's AudioStream shares: handing out the pending samples, starting over
// at the end of a looping clip. How samples are decoded (and the stream made and
// dropped, with its decoder's state) is the build's own (audio_decoding.cpp,
// audio_decoding_web.cpp).
#include "engine/audio/audio_decoding.h"

#include <algorithm>
#include <cstring>

namespace engine {

void AudioStream::fill(std::uint8_t* out, int bytes)
{
    auto* samples = reinterpret_cast<std::int16_t*>(out);
    const std::size_t wanted = std::size_t(std::max(bytes, 0)) / sizeof(std::int16_t);
    std::size_t filled = 0;
    // A pass that gives nothing at all ends the sound rather than starting over forever.
    bool passGaveSound = true;
    while (filled < wanted) {
        if (m_at < m_pending.size()) {
            std::size_t count = std::min(wanted - filled, m_pending.size() - m_at);
            std::memcpy(samples + filled, m_pending.data() + m_at, count * sizeof(std::int16_t));
            filled += count;
            m_at += count;
            passGaveSound = true;
            continue;
        }
        if (!m_ended && decodeMore())
            continue;
        if (!m_ended && m_loop.load() && passGaveSound && restart(nullptr)) {
            passGaveSound = false;
            continue;
        }
        m_ended = true;
        std::memset(samples + filled, 0, (wanted - filled) * sizeof(std::int16_t));
        break;
    }
}

} // namespace engine
