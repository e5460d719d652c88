// The movie in the browser: the page's own video element plays the file (picture and
// sound, which the browser decodes far better than a decoder built for the web could),
// and each frame shown is copied into the picture the game draws. Game time drives the
// end as on the desktop: the movie is over when the element has played to its end and
// game time has reached its length, or at once when the browser cannot play it.
#include "engine/video/video_decoder.h"

#include "engine/core/debug_log.h"

#include <algorithm>
#include <string>
#include <utility>

// web/novel_library.js: the element, its state and its frames.
extern "C" {
int novel_video_open(const char* path);
// [ready, failed, ended, width, height, duration]
void novel_video_state(int id, double* out);
int novel_video_frame(int id, unsigned char* rgba, int width, int height);
void novel_video_close(int id);
}

namespace engine {

struct VideoDecoder::State {
    int id = 0;
    bool ready = false;
    bool failed = false;
    bool playedToEnd = false;
    double duration = 0;
    std::vector<std::uint8_t> rgba;
    bool haveFrame = false;
    ~State() { novel_video_close(id); }
};

std::unique_ptr<VideoDecoder> VideoDecoder::open(const std::filesystem::path& file)
{
    auto s = std::make_unique<State>();
    s->id = novel_video_open(file.c_str());
    if (s->id <= 0) {
        DebugLog::log("Movie could not be opened: " + file.string() + " (the browser has no video element)");
        return nullptr;
    }
    auto decoder = std::unique_ptr<VideoDecoder>(new VideoDecoder(std::move(s)));
    decoder->m_frameRate = 30;
    return decoder;
}

VideoDecoder::VideoDecoder(std::unique_ptr<State> state) : m_state(std::move(state)) {}
VideoDecoder::~VideoDecoder() = default;

bool VideoDecoder::decodeNext()
{
    State& s = *m_state;
    double state[6] = {};
    novel_video_state(s.id, state);
    if (state[1] != 0 && !s.failed) {
        s.failed = true;
        DebugLog::log("Movie could not be played by the browser; going on without it");
    }
    s.playedToEnd = state[2] != 0;
    if (state[0] != 0 && !s.ready) {
        s.ready = true;
        m_width = int(state[3]);
        m_height = int(state[4]);
        s.duration = state[5];
        s.rgba.assign(std::size_t(m_width) * std::size_t(m_height) * 4, 0);
    }
    if (!s.ready || m_width <= 0 || m_height <= 0)
        return false;
    if (novel_video_frame(s.id, s.rgba.data(), m_width, m_height) != 0) {
        s.haveFrame = true;
        m_changed = true;
    }
    return s.haveFrame;
}

void VideoDecoder::advance(double dt)
{
    if (dt > 0)
        m_time += dt;
    decodeNext();
}

double VideoDecoder::duration() const { return m_state->duration; }

bool VideoDecoder::ended() const
{
    const State& s = *m_state;
    return s.failed || (s.playedToEnd && m_time >= s.duration);
}

const std::uint8_t* VideoDecoder::frameRgba() { return m_state->haveFrame ? m_state->rgba.data() : nullptr; }

bool VideoDecoder::frameChanged() { return std::exchange(m_changed, false) && m_state->haveFrame; }

} // namespace engine
