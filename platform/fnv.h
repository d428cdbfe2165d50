#pragma once
// FNV-1a, 64 bits: a quick digest of bytes for caches and change checks. Not for
// anything an adversary chooses to collide.
#include <cstddef>
#include <cstdint>

namespace platform {

inline constexpr uint64_t kFnvOffset = 14695981039346656037ull;
inline constexpr uint64_t kFnvPrime = 1099511628211ull;

// Folds `size` bytes at `data` into the digest `h` (start from kFnvOffset).
inline uint64_t Fnv1a(uint64_t h, const void* data, size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * kFnvPrime;
  return h;
}

}  // namespace platform
