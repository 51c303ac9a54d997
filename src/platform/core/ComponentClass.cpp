/*
 * Counts up from 0 atomically, so concurrent callers get different numbers.
 */
#include "platform/core/ComponentClass.h"

int ComponentClass::next() {
    static std::atomic<int> count{0};
    return count++;
}
