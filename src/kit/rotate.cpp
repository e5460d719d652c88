#include "kit/rotate.h"

#include "engine/core/engine.h"

namespace novel {

void Rotate::start()
{
    // The spinning objects sit at the top level, where local and world angles agree.
    angle = transform().localEulerAngles();
}

void Rotate::update()
{
    angle.y += 100.f * float(engine().clock().deltaTime());
    transform().setLocalEulerAngles(angle);
    engine().markDirty();
}

} // namespace novel
