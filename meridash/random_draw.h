// A borrowed random source: the shell passes its std::random_device, tests pass scripted values.
// Holds no copy of the source and allocates nothing.
#pragma once

#include <cstdint>

class RandomDraw {
public:
    template <class Source>
    RandomDraw(Source& source)  // NOLINT: implicit on purpose, like a function reference
        : source_(&source), draw_([](void* s) { return static_cast<std::uint32_t>((*static_cast<Source*>(s))()); }) {}

    std::uint32_t operator()() const { return draw_(source_); }

private:
    void* source_;
    std::uint32_t (*draw_)(void*);
};
