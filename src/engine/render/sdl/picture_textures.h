#pragma once
// Textures made from engine pictures, once per picture and renderer. The cache holds
// pictures weakly: a picture nobody keeps any more loses its texture at the next sweep.
#include "engine/render/picture_ref.h"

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

    // The texture of `picture`, made when first asked for; null when the renderer
    // cannot make it (one log line per picture).
    const Texture* get(const PictureRef& picture);
    // Frees the textures of pictures that are gone.
    void sweep();

private:
    struct Slot {
        std::weak_ptr<const Picture> picture;
        Texture texture;
    };
    SDL_Renderer* m_renderer;
    std::unordered_map<const Picture*, Slot> m_slots;
};

} // namespace engine
