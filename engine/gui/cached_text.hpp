// A text made from a few numbers, made again only when one of them changes:
// a HUD draws its counters every pass, and they change a few times a second
// at most, while formatting them costs more than the rest of the pass.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <type_traits>

namespace tl {

template <size_t N>
class CachedText {
public:
    // The text `make()` gives for these numbers: made on the first call and
    // whenever a number differs from the last call's. A float is compared by
    // its bits, so -0 and 0 (printed differently) are two numbers.
    template <class Make, class... V>
    const std::string& operator()(Make&& make, V... values) {
        static_assert(sizeof...(V) == N, "one number for each of the text's numbers");
        const std::array<uint64_t, N> key{bits(values)...};
        if (!made_ || key != key_) {
            key_ = key;
            text_ = make();
            made_ = true;
        }
        return text_;
    }

private:
    template <class V>
    static uint64_t bits(V v) {
        static_assert(std::is_integral_v<V> || std::is_same_v<V, float>, "whole numbers and floats");
        if constexpr (std::is_same_v<V, float>)
            return std::bit_cast<uint32_t>(v);
        else
            return static_cast<uint64_t>(static_cast<int64_t>(v));
    }

    std::array<uint64_t, N> key_{};
    std::string text_;
    bool made_ = false;
};

}  // namespace tl
