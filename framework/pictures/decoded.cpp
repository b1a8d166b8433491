// The EXIF orientation tag (see decoded.h).
#include "decoded.h"

int TiffOrientation(const std::uint8_t* data, std::size_t size) {
    if (!data || size < 8) return 1;
    const bool little = data[0] == 'I' && data[1] == 'I';
    if (!little && !(data[0] == 'M' && data[1] == 'M')) return 1;
    // Neither reader checks bounds; each use below has to make sure first that its bytes lie
    // within size.
    auto u16 = [&](std::size_t at) -> unsigned {
        return little ? data[at] | (data[at + 1] << 8) : (data[at] << 8) | data[at + 1];
    };
    auto u32 = [&](std::size_t at) -> std::uint32_t {
        return little ? u16(at) | (static_cast<std::uint32_t>(u16(at + 2)) << 16)
                      : (static_cast<std::uint32_t>(u16(at)) << 16) | u16(at + 2);
    };
    if (u16(2) != 42) return 1;
    const std::uint32_t ifd = u32(4);
    // size is at least 8 here, so size - 2 cannot wrap, and the two bytes of the entry count are
    // sure to be readable.
    if (ifd < 8 || ifd > size - 2) return 1;
    const unsigned count = u16(ifd);
    for (unsigned i = 0; i < count; ++i) {
        const std::size_t entry = ifd + 2 + 12 * static_cast<std::size_t>(i);
        if (entry + 12 > size) break;
        if (u16(entry) != 0x0112) continue;
        const unsigned type = u16(entry + 2);
        // A type 3 value fills only the first two bytes of its four-byte field. Read as 32 bits in
        // a big-endian block, orientation 6 would come out as 393216.
        const std::uint32_t value = type == 3 ? u16(entry + 8) : type == 4 ? u32(entry + 8) : 0;
        return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
    }
    return 1;
}
