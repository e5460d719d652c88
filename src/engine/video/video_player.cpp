/*
 * Feeds frames from a VideoDecoder to the Image on the same object. play() opens the file and
 * shows its first frame; update() then advances by the game clock and shows what changed.
 * m_playing is true only while a decoder exists, which is why update() uses it unchecked.
 */
#include "engine/video/video_player.h"

#include "engine/core/engine.h"
#include "engine/render/picture.h"
#include "engine/ui/image.h"
#include "engine/video/video_decoder.h"

#include <nlohmann/json.hpp>

namespace engine {

VideoPlayer::VideoPlayer() = default;
VideoPlayer::~VideoPlayer() = default;

bool VideoPlayer::play()
{
    // Replaces any earlier decoder, so a second call starts the movie over.
    m_decoder = VideoDecoder::open(file);
    m_playing = m_decoder != nullptr;
    if (m_playing)
        showFrame();
    return m_playing;
}

double VideoPlayer::time() const { return m_decoder ? m_decoder->time() : 0.0; }

void VideoPlayer::start()
{
    if (playOnStart && !m_playing)
        play();
}

void VideoPlayer::update()
{
    if (!m_playing)
        return;
    m_decoder->advance(engine().clock().deltaTime());
    showFrame();
    if (m_decoder->ended()) {
        // Cleared before the listeners run, so one that calls play() to loop the movie leaves it
        // playing.
        m_playing = false;
        // A listener may switch scenes or destroy this object: iterate over a copy.
        auto listeners = m_onEnd;
        for (auto& listener : listeners)
            listener(*this);
    }
}

void VideoPlayer::showFrame()
{
    auto* image = getComponent<Image>();
    // The image is tested first: without one the change flag stays set, and an Image added later
    // still receives the current frame.
    if (!image || !m_decoder->frameChanged())
        return;
    const std::uint8_t* rgba = m_decoder->frameRgba();
    if (!rgba)
        return;
    std::size_t bytes = std::size_t(m_decoder->width()) * std::size_t(m_decoder->height()) * 4;
    // The pixels are copied because the decoder reuses its buffer for later frames.
    image->setPicture(std::make_shared<Picture>(file.filename().string(), m_decoder->width(), m_decoder->height(),
                                                std::vector<std::uint8_t>(rgba, rgba + bytes)));
}

void VideoPlayer::describe(nlohmann::ordered_json& out) const
{
    out["video"] = file.filename().string();
    out["playing"] = m_playing;
    out["time"] = time();
}

} // namespace engine
