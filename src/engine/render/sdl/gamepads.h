#pragma once
// Game controllers through SDL's game-controller layer, opened as they are plugged in
// and closed as they go. Their buttons reach the engine as the Pad* keys, so the game
// reads a pad exactly as it reads the keyboard.
#include <cstdint>
#include <map>
#include <optional>

union SDL_Event;
struct _SDL_GameController;

namespace engine {

class Input;
enum class Key;

class Gamepads {
public:
    // Starts SDL's game-controller layer and opens the pads already plugged in; false
    // when the layer cannot start (the game then runs without pads).
    bool open();
    ~Gamepads();

    // Takes the controller events (plugging, buttons); false for any other event.
    bool handle(const SDL_Event& event, Input& input);
    int count() const { return int(m_pads.size()); }

    // The key an SDL game-controller button (SDL_GameControllerButton) reaches the game as.
    static std::optional<Key> keyFor(int button);

private:
    void attach(int deviceIndex);
    std::map<std::int32_t, _SDL_GameController*> m_pads; // by joystick instance id
    bool m_started = false;
};

} // namespace engine
