// Scene switches wait for the end of the frame; persistent singletons survive them and
// later copies remove themselves.
#include "engine/core/component.h"
#include "engine/core/engine.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// The first one to awake keeps `instance` and outlives scene switches. The statics are shared by
// every engine in the process, so a test has to reset them first.
struct Singleton : Component {
    static inline Singleton* instance = nullptr;
    static inline int awakened = 0;
    void awake() override
    {
        ++awakened;
        // The early return matters: without it a later copy would take over `instance` and make
        // itself persistent.
        if (instance && instance != this) {
            object().destroy();
            return;
        }
        instance = this;
        object().markPersistent();
    }
    void onDestroy() override
    {
        // A later copy gets onDestroy too; the check keeps it from clearing the pointer to the
        // first one.
        if (instance == this)
            instance = nullptr;
    }
};

struct Switcher : Component {
    std::string target;
    bool* sawAfterRequest = nullptr;
    void update() override
    {
        if (target.empty())
            return;
        engine().loadScene(target);
        // The request never cuts this operation short.
        *sawAfterRequest = engine().sceneName() != target;
        // Cleared so that the request is made once and not on every update.
        target.clear();
    }
};

void sceneWithSingleton(Engine& e)
{
    auto& o = e.createObject("Controller");
    o.setTag("GameController");
    o.addComponent<Singleton>();
}

} // namespace

TEST(Scenes, SwitchAppliesAtTheEndOfTheFrame)
{
    Engine engine;
    Switcher* switcher = nullptr;
    bool sawOldSceneAfterRequest = false;
    engine.scenes().add("A", [&](Engine& e) {
        switcher = &e.createObject("S").addComponent<Switcher>();
        switcher->sawAfterRequest = &sawOldSceneAfterRequest;
    });
    engine.scenes().add("B", [](Engine& e) { e.createObject("InB"); });
    engine.startScene("A");
    switcher->target = "B";
    engine.step(0.1);
    EXPECT_TRUE(sawOldSceneAfterRequest);
    EXPECT_EQ(engine.sceneName(), "B");
    EXPECT_NE(engine.findObject("InB"), nullptr);
    EXPECT_EQ(engine.findObject("S"), nullptr);

    // Scene 0 is A, the first one added. A request made between frames also waits for the next
    // step, so the name is still B right after it.
    engine.loadScene(0);
    EXPECT_EQ(engine.sceneName(), "B");
    engine.step(0.1);
    EXPECT_EQ(engine.sceneName(), "A");
}

// With one scene added, both an unknown name and the index 7 leave A running.
TEST(Scenes, UnknownSceneIsLoggedAndIgnored)
{
    Engine engine;
    engine.scenes().add("A", [](Engine&) {});
    engine.startScene("A");
    engine.loadScene("Nowhere");
    engine.loadScene(7);
    engine.step(0.1);
    EXPECT_EQ(engine.sceneName(), "A");
}

TEST(Scenes, PersistentSingletonSurvivesAndLaterCopiesGo)
{
    Singleton::instance = nullptr;
    Singleton::awakened = 0;
    {
        // The inner block destroys the engine before the last check, which shows that a persistent
        // object gets its onDestroy as well.
        Engine engine;
        engine.scenes().add("A", sceneWithSingleton);
        engine.scenes().add("B", sceneWithSingleton);
        engine.startScene("A");
        Singleton* first = Singleton::instance;
        ASSERT_NE(first, nullptr);
        engine.loadScene("B");
        engine.step(0.1);
        // The first step ends with the switch to B; the second gives the new scene a whole frame.
        // The copy built in B did awake, hence the count of 2, but only the first remains.
        engine.step(0.1);
        EXPECT_EQ(Singleton::instance, first);
        EXPECT_EQ(engine.findAllWithTag("GameController").size(), 1u);
        EXPECT_EQ(Singleton::awakened, 2);
    }
    EXPECT_EQ(Singleton::instance, nullptr);
}
