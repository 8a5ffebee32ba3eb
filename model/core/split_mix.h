#pragma once

// splitmix64: a counter-based generator. Each value is a function of its
// key alone, so a draw depends on the seed and its place, not on the order
// in which draws are made (a shard of a band draws as the whole study does).

#include <cstdint>

namespace modal {

constexpr std::uint64_t SplitMix(std::uint64_t x)
{
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

} // namespace modal
