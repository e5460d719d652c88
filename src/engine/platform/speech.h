#pragma once
// Self-voicing: text read aloud while it is switched on. Each utterance is an event
// {"event":"speech","text":...} on the event stream; a window host that calls
// useSystemVoice() also speaks it through the desktop's speech service, loaded when
// first needed so that the game runs on machines without it. Main thread only.
#include <string_view>

namespace engine {

class Speech {
public:
    // Loads the system's speech library; false (and speech unavailable) without it.
    static bool useSystemVoice();
    // Whether utterances go anywhere: always headless (to the event stream), in a window
    // only with the speech service.
    static bool available();
    static bool enabled();
    static void setEnabled(bool on);
    // Reads `text` aloud when enabled, cutting off what was still being read.
    static void say(std::string_view text);
    // Closes the connection to the speech service.
    static void shutdown();
};

} // namespace engine
