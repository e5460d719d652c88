#pragma once
// One audio player: a clip, looping, a volume 0..1, play and stop. Whether it plays is
// kept in game time (advance), so headless runs and runs without a sound card see the
// same states as the window; with an output open the sound is heard as well.
#include <memory>
#include <vector>

namespace engine {

class AudioClip;
class AudioStream;

class AudioChannel {
public:
    AudioChannel();
    ~AudioChannel();
    AudioChannel(const AudioChannel&) = delete;
    AudioChannel& operator=(const AudioChannel&) = delete;

    // Giving a player another clip stops it.
    void setClip(std::shared_ptr<AudioClip> clip);
    const std::shared_ptr<AudioClip>& clip() const { return m_clip; }
    void setLoop(bool loop);
    bool loop() const { return m_loop; }
    // Clamped to 0..1.
    void setVolume(float volume01);
    float volume() const { return m_volume; }

    // Starts the clip from its beginning (a sound still playing is cut off); without a
    // clip nothing plays.
    void play();
    void stop();
    bool isPlaying() const { return m_playing; }
    // Whether the sound output is playing it now (never without an output).
    bool heard() const;
    // Seconds into the clip.
    float time() const { return float(m_time); }

    // Moves the player's clock by `dt` seconds of game time: a clip that has run out
    // stops, a looping one starts over.
    void advance(float dt);
    // Advances every live player; the frame loop calls this once per frame.
    static void advanceAll(float dt);
    // Starts the output of every player that is playing: for an output opened after
    // they started.
    static void startAllOutput();

private:
    void startOutput();
    // Stops the output of a streamed clip and drops its decoder.
    void endStream();

    std::shared_ptr<AudioClip> m_clip;
    bool m_loop = false;
    float m_volume = 1;
    bool m_playing = false;
    double m_time = 0;
    int m_channel;
    std::unique_ptr<AudioStream> m_stream; // a streamed clip's decoder while it plays
};

} // namespace engine
