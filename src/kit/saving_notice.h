#pragma once
// A small notice along the top of a screen while the preference store is not
// saving: "Progress is not being saved: <reason>". It looks at the store every frame,
// so it appears when a write fails and goes once writing works again.
#include "engine/core/component.h"

#include <string>

namespace engine {
class Label;
class Object;
} // namespace engine

namespace novel {

class SavingNotice : public engine::Component {
public:
    static constexpr const char* kName = "SavingNotice";

    engine::Object* panel = nullptr; // shown only while progress is not being saved
    engine::Label* text = nullptr;

    static std::string noticeText(const std::string& reason);

    void start() override { refresh(); }
    void update() override { refresh(); }

private:
    void refresh();
    std::string m_shown;
};

// Adds the notice, hidden, centred `top` units below the top of `canvas`, above
// everything built before it.
SavingNotice& addSavingNotice(engine::Object& canvas, float top = 12);

} // namespace novel
