/*
 * Folds the canvas groups on an object and its ancestors into one answer: alphas multiply, while a
 * single group with a flag off is enough to refuse interaction or taps. Nothing is cached, so each
 * call walks up to the root.
 */
#include "engine/ui/canvas_group.h"

#include "engine/core/object.h"

#include <nlohmann/json.hpp>

namespace engine {

void CanvasGroup::describe(nlohmann::ordered_json& out) const { out["alpha"] = alpha; }

float CanvasGroup::effectiveAlpha(const Object& object)
{
    // Groups of 0.5 and 0.8 give 0.4; with no group the result stays 1.
    float a = 1;
    for (const Object* o = &object; o; o = o->parent())
        if (auto* g = o->getComponent<CanvasGroup>())
            a *= g->alpha;
    return a;
}

bool CanvasGroup::effectiveInteractable(const Object& object)
{
    for (const Object* o = &object; o; o = o->parent())
        if (auto* g = o->getComponent<CanvasGroup>(); g && !g->interactable)
            return false;
    return true;
}

bool CanvasGroup::effectiveBlocksRaycasts(const Object& object)
{
    for (const Object* o = &object; o; o = o->parent())
        if (auto* g = o->getComponent<CanvasGroup>(); g && !g->blocksRaycasts)
            return false;
    return true;
}

} // namespace engine
