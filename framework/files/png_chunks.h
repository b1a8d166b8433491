// A PNG's chunks, walked from its signature to IEND without trusting the
// lengths they claim: shared by the game's own picture loader and the
// reader of players' pictures, both of which must refuse a chunk that
// claims more bytes than the file holds before a decoder sizes a buffer by
// it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Calls visit(type, body, length) for each chunk before IEND (type is its
// four bytes). False when a chunk claims more bytes than the file holds; a
// file that ends between chunks, or after IEND, is left to the decoder.
template <typename Visit>
bool WalkPngChunks(const std::uint8_t* data, std::size_t size, Visit&& visit) {
    std::size_t pos = 8;  // after the signature
    if (size < pos) return true;
    while (size - pos >= 8) {
        const std::size_t length = (static_cast<std::size_t>(data[pos]) << 24) |
                                   (static_cast<std::size_t>(data[pos + 1]) << 16) |
                                   (static_cast<std::size_t>(data[pos + 2]) << 8) | data[pos + 3];
        if (length > size - pos - 8) return false;
        const std::uint8_t* type = data + pos + 4;
        if (std::memcmp(type, "IEND", 4) == 0) break;
        visit(type, data + pos + 8, length);
        pos += 8 + length;
        if (size - pos < 4) break;
        pos += 4;  // the chunk's checksum
    }
    return true;
}
