// Any value, width and pad through the number text, against the rule written
// out plainly: the pad repeated width + 1 times (once for a width below 1),
// then the decimal value; of that, the last `width` characters, or all of it
// when the width is not positive.
#include <cstdint>
#include <memory>
#include <string>

#include "core/myapp.h"
#include "fuzz_check.h"
#include "fuzz_input.h"

namespace {

std::string Expected(int value, int width, const std::string& pad) {
    const std::string digits = std::to_string(value);
    if (width <= 0) return pad + digits;
    const std::size_t w = static_cast<std::size_t>(width);
    if (digits.size() >= w) return digits.substr(digits.size() - w);
    if (pad.empty()) return digits;
    // The pad characters that end up left of the digits: the tail of the
    // repeated pad, which is at least w + 1 characters long.
    const std::size_t need = w - digits.size();
    std::string padding;
    for (std::size_t i = 0; i < need; ++i) {
        const std::size_t fromEnd = need - i;  // 1 is the pad's last character
        padding.push_back(pad[(pad.size() - fromEnd % pad.size()) % pad.size()]);
    }
    return padding + digits;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static auto app = std::make_unique<MyApp>();
    FuzzInput in(data, size);
    const int value = in.Take<std::int32_t>();
    const int width = in.Take<std::int32_t>();
    const std::string pad(reinterpret_cast<const char*>(in.Rest()), in.RestSize());
    // The result of a wide field is that wide: keep it to what a test can
    // hold, but let an empty pad through at any width.
    if (!pad.empty() && width > 0 && static_cast<long long>(width) * pad.size() > (1 << 16))
        return 0;
    FUZZ_CHECK(app->rstr(value, width, pad) == Expected(value, width, pad));
    return 0;
}
