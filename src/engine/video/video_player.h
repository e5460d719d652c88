#pragma once
// A movie player as a component: plays a movie file in game time and shows its frames
// in the UI Image on the same object. When playback reaches the end of the movie the
// end-of-video listeners run once.
#include "engine/core/component.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class VideoDecoder;

class VideoPlayer : public Component {
public:
    using EndListener = std::function<void(VideoPlayer&)>;

    VideoPlayer();
    ~VideoPlayer() override;

    std::filesystem::path file;
    bool playOnStart = true;

    // Opens `file` and starts from its beginning; false (one log line from the decoder)
    // when it cannot be read, and the end never comes.
    bool play();
    bool isPlaying() const { return m_playing; }
    double time() const;

    // The end-of-video event.
    void addLoopPointReachedListener(EndListener listener) { m_onEnd.push_back(std::move(listener)); }

    void start() override;
    void update() override;
    void describe(nlohmann::ordered_json& out) const override;

private:
    void showFrame();

    std::unique_ptr<VideoDecoder> m_decoder;
    std::vector<EndListener> m_onEnd;
    bool m_playing = false;
};

} // namespace engine
