#pragma once
// How much of a file's metadata is kept: enough for any camera's data and a large XMP packet,
// never so much that a hostile file costs more than a few megabytes.

#include <cstddef>

inline constexpr std::size_t kMaxExifBytes = std::size_t(1) << 20;
inline constexpr std::size_t kMaxXmpBytes = std::size_t(1) << 20;
inline constexpr std::size_t kMaxIccBytes = std::size_t(4) << 20;
// Everything of one picture together, the colour profile included.
inline constexpr std::size_t kMaxMetadataBytes = std::size_t(6) << 20;
// Comments, texts and other segments, each.
inline constexpr std::size_t kMaxPieces = 256;
