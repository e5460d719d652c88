/*
 * Converts between viewport, world and window coordinates for an orthographic view, and finds the
 * camera to use. Both conversions read the object's position and the engine's screen size on each
 * call, so nothing needs refreshing after a move or resize. The lookup alone keeps state between
 * calls.
 */
#include "engine/render/camera.h"

#include "engine/core/engine.h"
#include "engine/core/tree_revision.h"

namespace engine {

float Camera::aspect() const
{
    Vec2 s = engine().screenSize();
    return s.x / s.y;
}

Vec3 Camera::viewportToWorldPoint(Vec3 viewport) const
{
    Vec3 c = transform().position();
    float halfHeight = orthographicSize, halfWidth = orthographicSize * aspect();
    return {c.x + (viewport.x * 2 - 1) * halfWidth, c.y + (viewport.y * 2 - 1) * halfHeight, viewport.z};
}

Vec2 Camera::worldToScreen(Vec3 world) const
{
    Vec3 c = transform().position();
    Vec2 s = engine().screenSize();
    // With a window 1080 pixels high and a size of 5.4 this is 1080 / 10.8 = 100, so a point one
    // unit above the centre lands at y = 440.
    float unitsToPixels = s.y / (2 * orthographicSize);
    return {s.x / 2 + (world.x - c.x) * unitsToPixels, s.y / 2 - (world.y - c.y) * unitsToPixels};
}

namespace {

Camera* findMain(Engine& engine)
{
    if (auto* tagged = engine.findWithTag("MainCamera"))
        if (auto* camera = tagged->getComponent<Camera>())
            return camera;
    for (auto* root : engine.roots())
        if (auto* camera = root->getComponentInChildren<Camera>())
            return camera;
    return nullptr;
}

} // namespace

Camera* Camera::main()
{
    auto* engine = Engine::currentOrNull();
    if (!engine)
        return nullptr;
    // Asked by everything placed in the world, and found by walking the tree: the
    // answer stands while the tree keeps its shape and its tags.
    static struct {
        const Engine* engine = nullptr;
        std::uint64_t revision = 0;
        Camera* camera = nullptr;
    } last;
    // A null result is kept too, so a tree without a camera is walked once per revision.
    if (last.engine != engine || last.revision != TreeRevision::current())
        last = {engine, TreeRevision::current(), findMain(*engine)};
    return last.camera;
}

} // namespace engine
