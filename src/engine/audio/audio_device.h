#pragma once
// The sound output. Optional: without it (headless, no sound card) every audio player
// still keeps its playing state in game time, so the game behaves the same.
namespace engine {

struct AudioFormat;

class AudioDevice {
public:
    // Opens the output (one log line when there is none); true if it is open.
    static bool open();
    static void close();
    static bool isOpen();
    // Changes whenever the output is opened or closed; decoded sound made for an
    // earlier output is not used again.
    static int generation();
    static const AudioFormat& format();

    // Mixer channels: one per audio player, reserved for its whole life.
    static int reserveChannel();
    static void releaseChannel(int channel);
};

} // namespace engine
