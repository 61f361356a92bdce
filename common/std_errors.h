// The standard errors our readers raise, with the texts users and tools know them by.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <vector>

[[noreturn]] inline void ThrowInvalidSubscript() { throw std::out_of_range("invalid vector subscript"); }
[[noreturn]] inline void ThrowVectorTooLong() { throw std::length_error("vector too long"); }

// Bounds-tested element access.
template <class T>
const T& CheckedAt(const std::vector<T>& items, std::size_t index) {
    if (index >= items.size()) ThrowInvalidSubscript();
    return items[index];
}

// resize() that refuses a size beyond what the vector can hold.
template <class T>
void CheckedResize(std::vector<T>& items, std::size_t count) {
    if (count > items.max_size()) ThrowVectorTooLong();
    items.resize(count);
}
