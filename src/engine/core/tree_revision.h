#pragma once
// A count of the changes to the shape of the object trees: objects made, shown, hidden,
// destroyed or freed, tagged, components added or switched on or off, and the fields
// that decide whether an element takes taps or which canvas lies on top. What is worked
// out from that shape alone (the UI hit index, what a rectangle is laid out in, whether
// an object is active in the hierarchy, the main camera) is kept until the count moves.
// One count for the process, on the main thread: a change in one engine only costs
// another engine some work again.
#include <cstdint>

namespace engine {

class TreeRevision {
public:
    static std::uint64_t current() { return s_value; }
    static void bump() { ++s_value; }

private:
    static inline std::uint64_t s_value = 1;
};

// A plain value whose every change moves the revision; it reads and assigns as the value.
template<class T>
class RevisedField {
public:
    RevisedField(T value = T()) : m_value(value) {}
    RevisedField(const RevisedField&) = default;
    RevisedField& operator=(const RevisedField& other) { return *this = other.m_value; }
    RevisedField& operator=(T value)
    {
        if (!(value == m_value)) {
            m_value = value;
            TreeRevision::bump();
        }
        return *this;
    }
    operator T() const { return m_value; }

private:
    T m_value;
};

} // namespace engine
