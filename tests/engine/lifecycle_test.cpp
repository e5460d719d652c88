// onDestroy runs once for every awoken component of a destroyed object, also when the
// object is destroyed by another object's onDestroy, wherever the two sit in the tree.
// The game's singletons clear themselves in onDestroy; a skipped call would leave a
// dangling instance pointer behind.
#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;

namespace {

struct Tracked : Component {
    int* destroyed = nullptr;
    Object* victim = nullptr; // destroyed from this component's onDestroy
    void onDestroy() override
    {
        ++*destroyed;
        if (victim)
            victim->destroy();
    }
};

enum class Place { RootBefore, RootAfter, UnderRootBefore, UnderRootAfter, Persistent, KillerPersistent };

struct Order {
    const char* name;
    Place victimPlace;
};

// The killer is a scene root; the victim sits where the row says. A `Persistent`
// victim is walked before every scene root; with `KillerPersistent` the killer is.
constexpr Order kOrders[] = {
    {"victim is a root before the killer", Place::RootBefore},
    {"victim is a root after the killer", Place::RootAfter},
    {"victim is under a root before the killer", Place::UnderRootBefore},
    {"victim is under a root after the killer", Place::UnderRootAfter},
    {"victim is persistent, the killer is not", Place::Persistent},
    {"killer is persistent, the victim is not", Place::KillerPersistent},
};

} // namespace

TEST(Lifecycle, OnDestroyRunsForAnObjectDestroyedByAnotherOnDestroy)
{
    for (const Order& order : kOrders) {
        SCOPED_TRACE(order.name);
        int victimDestroyed = 0, killerDestroyed = 0;
        Engine engine;
        Object* victim = nullptr;
        Object* killer = nullptr;
        engine.scenes().add("Scene", [&](Engine& e) {
            auto makeVictim = [&]() -> Object& {
                switch (order.victimPlace) {
                case Place::UnderRootBefore:
                case Place::UnderRootAfter:
                    return e.createObject("Holder").createChild("Victim");
                default:
                    return e.createObject("Victim");
                }
            };
            bool victimFirst = order.victimPlace == Place::RootBefore || order.victimPlace == Place::UnderRootBefore ||
                order.victimPlace == Place::Persistent;
            if (victimFirst)
                victim = &makeVictim();
            killer = &e.createObject("Killer");
            if (!victimFirst)
                victim = &makeVictim();
            if (order.victimPlace == Place::Persistent)
                victim->markPersistent();
            if (order.victimPlace == Place::KillerPersistent)
                killer->markPersistent();
            victim->addComponent<Tracked>().destroyed = &victimDestroyed;
            auto& k = killer->addComponent<Tracked>();
            k.destroyed = &killerDestroyed;
            k.victim = victim;
        });
        ASSERT_TRUE(engine.startScene("Scene"));
        engine.step(1.0 / 60);

        killer->destroy();
        engine.step(1.0 / 60);
        EXPECT_EQ(killerDestroyed, 1);
        EXPECT_EQ(victimDestroyed, 1);
        EXPECT_EQ(engine.findObject("Victim"), nullptr);
        EXPECT_EQ(engine.findObject("Killer"), nullptr);
    }
}
