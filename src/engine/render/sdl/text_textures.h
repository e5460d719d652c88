#pragma once
// Rendered lines of text through the font chain, white on transparent (colour and alpha are applied when
// drawn), kept while they are used. A line that changes every frame (a line of
// dialogue printing) leaves its old versions behind; they go when the cache grows
// past its memory budget.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class TextTextures {
public:
    struct Texture {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
    };

    explicit TextTextures(SDL_Renderer* renderer) : m_renderer(renderer) {}
    ~TextTextures();
    TextTextures(const TextTextures&) = delete;
    TextTextures& operator=(const TextTextures&) = delete;

    // The line at `pixelSize`; null when it cannot be rendered (no font, too long).
    const Texture* get(const std::string& utf8, int pixelSize, bool rightToLeft = false);
    // Characters drawn so far that no installed font has a glyph for (each logged once).
    const std::vector<char32_t>& missingGlyphs() const { return m_missing; }
    // Called once per painted frame: forgets lines unused this frame when over budget.
    void endFrame();

private:
    struct Key {
        std::string text;
        int pixelSize;
        bool rightToLeft;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const
        {
            return std::hash<std::string>()(k.text) ^ std::size_t(k.pixelSize) * 0x9E3779B97F4A7C15ull;
        }
    };
    struct Slot {
        Texture texture;
        std::uint64_t lastUsed = 0;
    };

    void noteMissingGlyphs(const std::string& utf8);

    SDL_Renderer* m_renderer;
    std::vector<char32_t> m_missing;
    std::unordered_map<Key, Slot, KeyHash> m_slots;
    std::size_t m_bytes = 0;
    std::uint64_t m_frame = 1;
};

} // namespace engine
