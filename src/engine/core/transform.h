#pragma once
// Position, rotation (Euler angles in degrees; 2D uses z) and scale of an object,
// relative to its parent. World values are composed through the parent chain.
#include "engine/core/math.h"

namespace engine {

class Object;

class Transform {
public:
    explicit Transform(Object& owner) : m_owner(owner) {}

    Vec3 localPosition() const { return m_localPosition; }
    void setLocalPosition(Vec3 p) { m_localPosition = p; }
    Vec3 localScale() const { return m_localScale; }
    void setLocalScale(Vec3 s) { m_localScale = s; }
    Vec3 localEulerAngles() const { return m_localEuler; }
    void setLocalEulerAngles(Vec3 e) { m_localEuler = e; }

    // World space, through the parents' position, z rotation and scale.
    Vec3 position() const;
    void setPosition(Vec3 world);
    Vec3 lossyScale() const;
    float worldRotationZ() const;

    // Maps a point from this transform's local space to world space and back.
    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;

private:
    const Transform* parentTransform() const;

    Object& m_owner;
    Vec3 m_localPosition;
    Vec3 m_localScale = Vec3::one();
    Vec3 m_localEuler;
};

} // namespace engine
