/*
 * Composes position, z rotation and scale by recursion through the parent chain, computing world
 * values anew on each call. A local point is scaled, rotated and moved, in that order, then handed
 * to the parent. The inverse starts at the root and undoes these steps backwards. Rotation about x
 * and y takes no part.
 */
#include "engine/core/transform.h"

#include "engine/core/object.h"

#include <numbers>

namespace engine {

namespace {
Vec3 rotateZ(Vec3 v, float degrees)
{
    if (degrees == 0)
        return v;
    float r = degrees * std::numbers::pi_v<float> / 180.f;
    float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}
} // namespace

const Transform* Transform::parentTransform() const
{
    auto* parent = m_owner.parent();
    return parent ? &parent->transform() : nullptr;
}

Vec3 Transform::transformPoint(Vec3 local) const
{
    Vec3 scaled {local.x * m_localScale.x, local.y * m_localScale.y, local.z * m_localScale.z};
    // With scale 2, a z angle of 90 and position (5, 0), the local point (1, 0) becomes (2, 0),
    // then (0, 2), then (5, 2).
    Vec3 inParent = rotateZ(scaled, m_localEuler.z) + m_localPosition;
    auto* parent = parentTransform();
    return parent ? parent->transformPoint(inParent) : inParent;
}

Vec3 Transform::inverseTransformPoint(Vec3 world) const
{
    auto* parent = parentTransform();
    Vec3 inParent = parent ? parent->inverseTransformPoint(world) : world;
    Vec3 unrotated = rotateZ(inParent - m_localPosition, -m_localEuler.z);
    // A zero scale has no inverse, so that axis gives 0 instead of infinity or NaN.
    auto safe = [](float v, float s) { return s == 0 ? 0.f : v / s; };
    return {safe(unrotated.x, m_localScale.x), safe(unrotated.y, m_localScale.y), safe(unrotated.z, m_localScale.z)};
}

Vec3 Transform::position() const
{
    auto* parent = parentTransform();
    return parent ? parent->transformPoint(m_localPosition) : m_localPosition;
}

void Transform::setPosition(Vec3 world)
{
    auto* parent = parentTransform();
    m_localPosition = parent ? parent->inverseTransformPoint(world) : world;
}

Vec3 Transform::lossyScale() const
{
    auto* parent = parentTransform();
    if (!parent)
        return m_localScale;
    Vec3 p = parent->lossyScale();
    return {p.x * m_localScale.x, p.y * m_localScale.y, p.z * m_localScale.z};
}

float Transform::worldRotationZ() const
{
    auto* parent = parentTransform();
    return m_localEuler.z + (parent ? parent->worldRotationZ() : 0.f);
}

} // namespace engine
