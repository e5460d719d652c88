#pragma once
// One opacity for a whole subtree, and whether it takes taps.
#include "engine/core/component.h"

namespace engine {

class Object;

class CanvasGroup : public CloneableComponent<CanvasGroup> {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;

    void describe(nlohmann::ordered_json& out) const override;

    // The product of every group's alpha from `object` up to the root.
    static float effectiveAlpha(const Object& object);
    static bool effectiveInteractable(const Object& object);
    static bool effectiveBlocksRaycasts(const Object& object);
};

} // namespace engine
