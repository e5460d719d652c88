#pragma once
// The account and cloud-save components live on the persistent object tagged
// "GameController"; the panel reaches them there.
#include "core/persistent_objects.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"

namespace novel {

template<class T>
T* findAccountComponent(engine::Engine& engine)
{
    engine::Object* object = engine.findWithTag(kGameControllerTag);
    return object ? object->getComponent<T>() : nullptr;
}

} // namespace novel
