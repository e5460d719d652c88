/*
 * Turns each utterance into a speech event and, once a host has called useSystemVoice, also into a
 * call to the speech service. Loading the library and connecting to the service are separate
 * steps: useSystemVoice does the first, the first spoken say() the second. All state sits in
 * unguarded globals of this file, so calls must not overlap.
 */
#include "engine/platform/speech.h"

#include "engine/core/debug_log.h"
#include "engine/core/event_stream.h"
#include <dlfcn.h>

#include <string>

namespace engine {

namespace {

// The few calls of the speech service's client library, declared by their C ABI. The
// library is optional (the package recommends it; a desktop without the speech service
// still plays), so it is opened here when self-voicing is first asked for, not linked.
using SpdOpen = void* (*)(const char* clientName, const char* connectionName, const char* userName, int mode);
using SpdSay = int (*)(void* connection, int priority, const char* text);
using SpdCancel = int (*)(void* connection);
using SpdClose = void (*)(void* connection);
constexpr int kSingleThreadedMode = 0;
constexpr int kTextPriority = 3;

struct SystemVoice {
    bool tried = false;
    bool loaded = false;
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
        return voice.loaded;
    // Set before the attempt, so a failure is remembered too: later calls answer false without
    // another dlopen or log line.
    voice.tried = true;
    void* library = dlopen("libspeechd.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = dlerror();
        DebugLog::log(std::string("Speech: no speech service library on this system (") + (why ? why : "") + ")");
        return false;
    }
    voice.open = reinterpret_cast<SpdOpen>(dlsym(library, "spd_open"));
    voice.say = reinterpret_cast<SpdSay>(dlsym(library, "spd_say"));
    voice.cancel = reinterpret_cast<SpdCancel>(dlsym(library, "spd_cancel"));
    voice.close = reinterpret_cast<SpdClose>(dlsym(library, "spd_close"));
    if (!voice.open || !voice.say || !voice.cancel || !voice.close) {
        DebugLog::log("Speech: the speech service library lacks spd_open, spd_say, spd_cancel or spd_close");
        return false;
    }
    // Reached only with all four pointers resolved, which lets say() call them without null
    // checks.
    voice.loaded = true;
    return true;
}

} // namespace

bool Speech::useSystemVoice()
{
    useVoice = true;
    return loadVoice();
}

// Without a system voice the event stream is the output, so the answer is true.
bool Speech::available() { return !useVoice || voice.loaded; }

bool Speech::enabled() { return on; }

void Speech::setEnabled(bool value) { on = value; }

void Speech::say(std::string_view text)
{
    if (!on || text.empty())
        return;
    // A string_view need not end in a null byte, which the C call below relies on.
    const std::string utterance(text);
    EventStream::emit({{"event", "speech"}, {"text", utterance}});
    if (!useVoice || !voice.loaded)
        return;
    if (!voice.connection) {
        voice.connection = voice.open("novel", "main", nullptr, kSingleThreadedMode);
        if (!voice.connection) {
            DebugLog::log("Speech: the speech service did not answer");
            voice.loaded = false; // unavailable from now on; the library stays loaded
            return;
        }
    }
    // Cancelling first makes new text replace the old instead of queueing behind it.
    voice.cancel(voice.connection);
    voice.say(voice.connection, kTextPriority, utterance.c_str());
}

void Speech::shutdown()
{
    if (voice.connection && voice.close)
        voice.close(voice.connection);
    // Cleared so that a second shutdown closes nothing and a later say() opens a new connection.
    voice.connection = nullptr;
}

} // namespace engine
