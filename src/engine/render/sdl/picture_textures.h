#pragma once
// Textures made from engine pictures, once per picture and renderer. The cache holds
// pictures weakly: a picture nobody keeps any more loses its texture at the next sweep.
// Textures count against the picture memory budget (the picture's decoded pixels are
// dropped once its texture holds them); past the budget the sweep drops the textures
// shown least recently, never one of the frame being shown. A picture read from a file
// and drawn smaller than it is (a full-HD place in a smaller view) gets a texture of the
// size it is drawn at, shrunk once as it is made: it takes less memory and is drawn
// without scaling. Drawn larger than that texture later (the view grew), it is made
// again, at least twice as large each way, up to its own size.
#include "engine/render/picture_ref.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class Picture;

class PictureTextures {
public:
    struct Texture {
        SDL_Texture* texture = nullptr;
        bool opaque = false; // every pixel fully opaque: drawn without blending
    };

    explicit PictureTextures(SDL_Renderer* renderer) : m_renderer(renderer) {}
    ~PictureTextures();
    PictureTextures(const PictureTextures&) = delete;
    PictureTextures& operator=(const PictureTextures&) = delete;

    // The texture of `picture` drawn `drawnWidth` by `drawnHeight` pixels, made when
    // first asked for; null when the renderer cannot make it (one log line per picture).
    const Texture* get(const PictureRef& picture, int drawnWidth, int drawnHeight);
    // The picture is on screen in the frame being painted, drawn or not.
    void touch(const PictureRef& picture);
    // Ends a painted frame: frees the textures of pictures that are gone, then those
    // shown least recently while over the budget.
    void sweep();

private:
    struct Slot {
        std::weak_ptr<const Picture> picture;
        Texture texture;
        std::size_t bytes = 0;
        std::uint64_t lastShown = 0;
        int width = 0, height = 0; // the texture's, at most the picture's
    };
    // Makes the slot's texture `width` by `height` (the picture's size or less).
    void make(Slot& slot, const Picture& picture, int width, int height);
    void destroy(Slot& slot);
    // While over the budget with `incoming` more bytes, frees the textures shown least
    // recently, none of this frame.
    void evictIdle(std::size_t incoming);

    SDL_Renderer* m_renderer;
    std::unordered_map<const Picture*, Slot> m_slots;
    std::uint64_t m_frame = 1;
};

} // namespace engine
