// Any 16-bit string through the bitmap text, at any size, rotation,
// alignment and font metrics, starting at any fill of the display list.
// Exactly one font record per drawable character (codes 33 to 159 outside a
// backslash-n pair) while the list has room, never a record past its end.
#include <cstdint>
#include <memory>
#include <string>

#include "core/myapp.h"
#include "fuzz_check.h"
#include "fuzz_input.h"

namespace {

int DrawableCount(std::u16string_view text) {
    int n = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\' && i + 1 < text.size() && text[i + 1] == u'n')
            ++i;
        else if (text[i] >= 33 && text[i] <= 159)
            ++n;
    }
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static auto app = std::make_unique<MyApp>();
    FuzzInput in(data, size);

    app->FontImg = in.Take<std::uint8_t>() % 100;
    app->ImgInfo[3 * app->FontImg] = in.Take<std::int16_t>();
    app->ImgInfo[3 * app->FontImg + 1] = in.Take<std::int16_t>();
    app->ResetDraw();
    app->SetSize(in.Take<float>(), in.Take<float>());
    app->SetRot(in.Take<float>());
    const float x = in.Take<float>(), y = in.Take<float>();
    const float alignX = in.Take<float>(), alignY = in.Take<float>();
    // Start part-way into the list, on a record boundary, to reach the cap.
    const int records = kDrawListFloats / kRecordFloats;
    const int start = in.Take<std::uint16_t>() % (records + 1);
    app->DrawLen = start * kRecordFloats;
    const bool bytes = in.Take<std::uint8_t>() & 1;

    std::u16string text;
    if (bytes) {
        std::string narrow(reinterpret_cast<const char*>(in.Rest()), in.RestSize());
        for (char c : narrow) text.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
        app->Text(x, y, std::string_view(narrow), alignX, alignY);
    } else {
        for (std::size_t i = 0; i + 1 < in.RestSize(); i += 2)
            text.push_back(static_cast<char16_t>(in.Rest()[i] | (in.Rest()[i + 1] << 8)));
        app->Text(x, y, std::u16string_view(text), alignX, alignY);
    }

    // The last record that may start is 2499 records in; the list holds 2500.
    const int room = start <= 2498 ? 2499 - start : 0;
    const int expected = std::min(DrawableCount(text), room);
    const int added = app->DrawLen / kRecordFloats - start;
    FUZZ_CHECK(app->DrawLen <= kDrawListFloats);
    FUZZ_CHECK(added == expected);
    for (int r = start; r < start + added; ++r) {
        const float* rec = &app->DrawList[r * kRecordFloats];
        FUZZ_CHECK(rec[0] == static_cast<float>(app->FontImg));
        FUZZ_CHECK(rec[6] >= 1 && rec[6] <= 127);
    }
    return 0;
}
