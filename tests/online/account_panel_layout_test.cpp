// Inside each display of the account panel, the controls lie within the panel's frame
// and none covers another (a covered control could not be tapped).
#include "online/panel_world.h"

#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

#include <gtest/gtest.h>

namespace {

using testonline::PanelWorld;

// Walks the tree depth first and lists a parent before its children. A control nested inside
// another is listed as well, so the pair is later tested for overlap like two siblings. The
// pointers belong to the scene and hold only while it lives.
void controlsUnder(engine::Object& o, std::vector<engine::Object*>& out)
{
    for (auto& child : o.children()) {
        if (child->getComponent<engine::Selectable>())
            out.push_back(child.get());
        controlsUnder(*child, out);
    }
}

TEST(AccountPanelLayout, ControlsOfEachDisplayStayInsideAndApart)
{
    PanelWorld p("");
    p.openMenu();
    engine::Object* frame = p.world->find("LoginPanel", true);
    ASSERT_NE(frame, nullptr);
    engine::Rect bounds = frame->getComponent<engine::RectTransform>()->worldRect();
    engine::Rect close = p.world->find("HideLoginPanel", true)->getComponent<engine::RectTransform>()->worldRect();
    for (const char* name : {"LoginDisplay", "ProfileDisplay", "ForgotPasswordDisplay", "RegisterDisplay"}) {
        std::vector<engine::Object*> controls;
        controlsUnder(*p.world->find(name, true), controls);
        // With an empty list the loops below would check nothing and the test would pass.
        ASSERT_FALSE(controls.empty()) << name;
        for (std::size_t i = 0; i < controls.size(); ++i) {
            engine::Rect r = controls[i]->getComponent<engine::RectTransform>()->worldRect();
            // The intersection equals the control's own rectangle only when no part of it sticks
            // out of the frame.
            EXPECT_EQ(r.intersect(bounds), r) << name << ": " << controls[i]->name() << " leaves the panel";
            // The area is compared, so a shared edge passes: an overlap 100 wide and 0 high gives
            // 0.
            EXPECT_EQ(r.intersect(close).width * r.intersect(close).height, 0.f)
                << name << ": " << controls[i]->name() << " lies under the close control";
            // Starting at i + 1 compares each pair once and never a control with itself.
            for (std::size_t k = i + 1; k < controls.size(); ++k) {
                engine::Rect o = controls[k]->getComponent<engine::RectTransform>()->worldRect();
                engine::Rect both = r.intersect(o);
                EXPECT_EQ(both.width * both.height, 0.f)
                    << name << ": " << controls[i]->name() << " overlaps " << controls[k]->name();
            }
        }
    }
}

} // namespace
