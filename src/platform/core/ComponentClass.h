#pragma once
// ComponentClass: a small number for each component class, given as addComponent<T>() makes one, and
// for each type T asked for, whether a component of that class is a T.
// Why: getComponent<T>() walks an object's components many times a frame, and a dynamic_cast that
// fails compares type names (strcmp) at each step up the class tree. The answer for a pair of classes
// never changes, so it is worked out once by dynamic_cast and read from a table afterwards.
// Threads: the table's entries are relaxed atomics, so a look-up off the main thread is safe; two
// threads may both work out the same answer, which is the same answer.

#include <atomic>

namespace ComponentClass {

// Classes numbered past this are answered by dynamic_cast each time.
constexpr int kTableSize = 512;

int next();

template <class T>
int of() {
    static const int id = next();
    return id;
}

// `component` as a T, or null; `classId` is the number of its own (most derived) class.
template <class T, class C>
T* as(C* component, int classId) {
    if constexpr (requires { static_cast<T*>(component); }) {
        if (classId >= 0 && classId < kTableSize) {
            static std::atomic<signed char> known[kTableSize];  // 0 not yet asked, 1 is a T, -1 is not
            signed char answer = known[classId].load(std::memory_order_relaxed);
            if (answer == 0) {
                answer = dynamic_cast<T*>(component) ? 1 : -1;
                known[classId].store(answer, std::memory_order_relaxed);
            }
            return answer > 0 ? static_cast<T*>(component) : nullptr;
        }
    }
    return dynamic_cast<T*>(component);
}

}  // namespace ComponentClass
