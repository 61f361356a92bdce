// Reads a fuzz input as a sequence of values of the host's types: any bytes make a value, so
// records come with NaN, infinities and extreme integers. Past the end every value is zero.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

class FrameInput {
public:
    FrameInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool Empty() const { return size_ == 0; }

    std::uint8_t Byte() { return Value<std::uint8_t>(); }

    template <class T>
    T Value() {
        T value{};
        const std::size_t n = size_ < sizeof value ? size_ : sizeof value;
        std::memcpy(&value, data_, n);
        data_ += n;
        size_ -= n;
        return value;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
};
