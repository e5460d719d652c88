#pragma once
// The backend of the headless runner and the tests: draws nothing. Every measuring
// query (bounds, text heights) is answered by the components themselves, so they
// answer the same as in the window.
#include "engine/render/render_backend.h"

namespace engine {

class HeadlessBackend final : public RenderBackend {
public:
    void render(Engine&) override { ++m_frames; }
    bool screenshot(const std::filesystem::path& file) override;
    long frames() const { return m_frames; }

private:
    long m_frames = 0;
};

} // namespace engine
