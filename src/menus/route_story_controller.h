#pragma once
// A route's story menu: the main story, his point of view and the epilogue open their
// chapter lists; the secret ending and the first chapter start play directly. One
// implementation for every route, driven by the route's row of kStoryMenus.
#include "engine/core/component.h"
#include "menus/story_menu_tables.h"

#include <string>

namespace engine {
class Engine;
}

namespace novel {

class RouteStoryController : public engine::Component {
public:
    explicit RouteStoryController(const StoryMenuRow& route) : m_route(route) {}

    engine::Object* gameControllerObject = nullptr;
    engine::Object* MainStoryButton = nullptr;
    engine::Object* HisPovButton = nullptr;
    engine::Object* EpilogueButton = nullptr;
    engine::Object* SecretButton = nullptr;
    std::string goBackSceneName;

    void start() override;
    void update() override;

    void OnClickMainChapter1();
    void OnClickMainStoryOpen();
    void OnClickHisPOVOpen();
    void OnClickEpilogueOpen();
    void OnClickSecretPlay();
    void onBackClick();

    const StoryMenuRow& route() const { return m_route; }

private:
    void openList(std::string_view scene);
    const StoryMenuRow& m_route;
};

void buildRouteStoryScene(engine::Engine& e, const StoryMenuRow& route);

} // namespace novel
