#include "engine/platform/speech.h"

#include "engine/core/debug_log.h"
#include "engine/core/event_stream.h"

#include <dlfcn.h>
#include <string>

namespace engine {

namespace {

// The few calls of the speech service's client library, declared by their C ABI.
using SpdOpen = void* (*)(const char* clientName, const char* connectionName, const char* userName, int mode);
using SpdSay = int (*)(void* connection, int priority, const char* text);
using SpdCancel = int (*)(void* connection);
using SpdClose = void (*)(void* connection);
constexpr int kSingleThreadedMode = 0;
constexpr int kTextPriority = 3;

struct SystemVoice {
    bool tried = false;
    void* library = nullptr;
    SpdOpen open = nullptr;
    SpdSay say = nullptr;
    SpdCancel cancel = nullptr;
    SpdClose close = nullptr;
    void* connection = nullptr;
};

SystemVoice voice;
bool useVoice = false;
bool on = false;

bool loadVoice()
{
    if (voice.tried)
        return voice.library != nullptr;
    voice.tried = true;
    voice.library = dlopen("libspeechd.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!voice.library) {
        DebugLog::log("Speech: no speech service library on this system");
        return false;
    }
    voice.open = reinterpret_cast<SpdOpen>(dlsym(voice.library, "spd_open"));
    voice.say = reinterpret_cast<SpdSay>(dlsym(voice.library, "spd_say"));
    voice.cancel = reinterpret_cast<SpdCancel>(dlsym(voice.library, "spd_cancel"));
    voice.close = reinterpret_cast<SpdClose>(dlsym(voice.library, "spd_close"));
    if (!voice.open || !voice.say || !voice.cancel || !voice.close) {
        DebugLog::log("Speech: the speech service library lacks the calls it needs");
        dlclose(voice.library);
        voice.library = nullptr;
        return false;
    }
    return true;
}

} // namespace

bool Speech::useSystemVoice()
{
    useVoice = true;
    return loadVoice();
}

bool Speech::available() { return !useVoice || voice.library != nullptr; }

bool Speech::enabled() { return on; }

void Speech::setEnabled(bool value) { on = value; }

void Speech::say(std::string_view text)
{
    if (!on || text.empty())
        return;
    const std::string utterance(text);
    EventStream::emit({{"event", "speech"}, {"text", utterance}});
    if (!useVoice || !voice.library)
        return;
    if (!voice.connection) {
        voice.connection = voice.open("novel", "main", nullptr, kSingleThreadedMode);
        if (!voice.connection) {
            DebugLog::log("Speech: the speech service did not answer");
            voice.library = nullptr; // unavailable from now on; the library stays loaded
            return;
        }
    }
    voice.cancel(voice.connection);
    voice.say(voice.connection, kTextPriority, utterance.c_str());
}

void Speech::shutdown()
{
    if (voice.connection && voice.close)
        voice.close(voice.connection);
    voice.connection = nullptr;
}

} // namespace engine
