#include "core/persistent_objects.h"

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"

namespace novel {

namespace {

PersistentObjectsMaker& maker()
{
    static PersistentObjectsMaker installed;
    return installed;
}

} // namespace

void setPersistentObjectsMaker(PersistentObjectsMaker make)
{
    maker() = std::move(make);
}

void addPersistentObjects(engine::Engine& engine)
{
    if (maker())
        maker()(engine);
}

engine::AudioSource* findMusicPlayer(engine::Engine& engine)
{
    engine::Object* object = engine.findWithTag(kMusicControllerTag);
    return object ? object->getComponent<engine::AudioSource>() : nullptr;
}

} // namespace novel
