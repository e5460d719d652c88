/*
 * Controller events arrive through handle, which opens or closes pads and turns button events into
 * key reports on Input. Open pads sit in one map, filled by attach and emptied on removal or
 * destruction. The subsystem must be started by open before a pad can be attached.
 */
#include "engine/render/sdl/gamepads.h"

#include "engine/core/debug_log.h"
#include "engine/core/input.h"
#include "engine/platform/window_library.h"

#include <SDL.h>

#include <string>

namespace engine {

std::optional<Key> Gamepads::keyFor(int button)
{
    switch (SDL_GameControllerButton(button)) {
    case SDL_CONTROLLER_BUTTON_A:
        return Key::PadA;
    case SDL_CONTROLLER_BUTTON_B:
        return Key::PadB;
    case SDL_CONTROLLER_BUTTON_X:
        return Key::PadX;
    case SDL_CONTROLLER_BUTTON_Y:
        return Key::PadY;
    case SDL_CONTROLLER_BUTTON_START:
        return Key::PadStart;
    case SDL_CONTROLLER_BUTTON_BACK:
        return Key::PadBack;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return Key::PadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return Key::PadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return Key::PadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return Key::PadRight;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        return Key::PadLeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        return Key::PadRightShoulder;
    // Buttons not listed, such as stick clicks, give no key, and handle then reports nothing for
    // them.
    default:
        return std::nullopt;
    }
}

bool Gamepads::open()
{
    if (sdl().SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        DebugLog::log(std::string("Game controllers unavailable: ") + sdl().SDL_GetError());
        return false;
    }
    // Set only after a successful start, because SDL counts starts per subsystem and the
    // destructor must match this one.
    m_started = true;
    // Pads plugged in before start arrive as device-added events too; opening them here
    // as well is harmless (attach skips an open one).
    for (int i = 0; i < sdl().SDL_NumJoysticks(); ++i)
        attach(i);
    return true;
}

Gamepads::~Gamepads()
{
    // Pads are closed while the subsystem they belong to is still running.
    for (auto& [id, pad] : m_pads)
        sdl().SDL_GameControllerClose(pad);
    if (m_started)
        sdl().SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void Gamepads::attach(int deviceIndex)
{
    if (!sdl().SDL_IsGameController(deviceIndex))
        return;
    // A device index is just a position that shifts as pads come and go; the instance id stays
    // with a pad while it is connected.
    SDL_JoystickID id = sdl().SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (m_pads.contains(id))
        return;
    if (SDL_GameController* pad = sdl().SDL_GameControllerOpen(deviceIndex)) {
        m_pads[id] = pad;
        const char* name = sdl().SDL_GameControllerName(pad);
        DebugLog::log(std::string("Game controller connected: ") + (name ? name : "unnamed"));
    }
}

bool Gamepads::handle(const SDL_Event& e, Input& input)
{
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
        // In an added event `which` is a device index; in a removed event it is the instance id,
        // so it can look up the map directly.
        attach(e.cdevice.which);
        return true;
    case SDL_CONTROLLERDEVICEREMOVED: {
        auto it = m_pads.find(e.cdevice.which);
        if (it != m_pads.end()) {
            sdl().SDL_GameControllerClose(it->second);
            m_pads.erase(it);
            DebugLog::log("Game controller disconnected");
        }
        return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if (auto key = keyFor(e.cbutton.button))
            input.reportKey(*key, e.type == SDL_CONTROLLERBUTTONDOWN);
        return true;
    // Taken but not reported: stick and trigger movement reaches no key.
    case SDL_CONTROLLERAXISMOTION:
    case SDL_CONTROLLERDEVICEREMAPPED:
        return true;
    default:
        return false;
    }
}

} // namespace engine
