// Splits a fuzzer's input into typed values from the front and a byte tail,
// so one input drives both the numbers and the data of a call. Running out of
// bytes gives zeros, never a read past the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    template <class T>
    T Take() {
        static_assert(std::is_trivially_copyable_v<T>);
        T value{};
        std::size_t n = sizeof(T) < size_ ? sizeof(T) : size_;
        if (n > 0) std::memcpy(&value, data_, n);
        data_ += n;
        size_ -= n;
        return value;
    }
    // Up to `max` bytes, the count taken from the input first.
    std::string TakeString(std::size_t max) {
        std::size_t n = Take<std::uint8_t>() % (max + 1);
        if (n > size_) n = size_;
        std::string s(reinterpret_cast<const char*>(data_), n);
        data_ += n;
        size_ -= n;
        return s;
    }
    const std::uint8_t* Rest() const { return data_; }
    std::size_t RestSize() const { return size_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
};
