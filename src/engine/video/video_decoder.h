#pragma once
// A movie file decoded frame by frame at its own frame rate, driven by game time: each
// advance shows the latest frame that is due. Frames are turned into RGBA only when
// someone asks for the pixels, so a run without a window decodes without drawing and
// still reaches the end at the movie's length in game time.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class VideoDecoder {
public:
    // Null and one log line naming the file when it cannot be read as a movie (missing,
    // no video stream, no decoder, no first frame).
    static std::unique_ptr<VideoDecoder> open(const std::filesystem::path& file);
    // What a walk over a movie file's packets finds, without decoding them: whether the
    // file is a still picture that the movie reader also opens (one frame of PNG, JPEG,
    // GIF...), how long its container says it is, where its last video packet ends, and
    // the read error that stopped the walk before the end of the file.
    struct Scan {
        bool opened = false;
        std::string container; // the demuxer's name
        bool stillPicture = false;
        double containerDuration = 0; // 0 when the container does not say
        double videoEnd = 0;          // end of the last video packet, in seconds
        std::string readError;        // empty when the walk reached the end of the file
    };
    static Scan scan(const std::filesystem::path& file);

    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    int width() const { return m_width; }
    int height() const { return m_height; }
    double frameRate() const { return m_frameRate; }
    // Length in seconds; the container's, or once the last frame is known, its end.
    double duration() const;
    // Seconds played.
    double time() const { return m_time; }

    void advance(double dt);
    // True once the last frame has been shown for its full time.
    bool ended() const;
    // The frame shown now, width * height * 4 bytes; valid until the next advance.
    const std::uint8_t* frameRgba();
    // True once after every change of the frame shown (and for the first frame).
    bool frameChanged();

private:
    struct State;
    explicit VideoDecoder(std::unique_ptr<State> state);
    bool decodeNext();

    std::unique_ptr<State> m_state;
    int m_width = 0;
    int m_height = 0;
    double m_frameRate = 0;
    double m_time = 0;
    bool m_changed = true;
};

} // namespace engine
