// Any bytes as a deck file: read without a crash, a hang or memory past the
// limits, and when taken, a deck within its bounds whose every named
// picture came with it and stays inside the deck, and whose faces decode
// to pictures of a sane size or refuse the deck.
#include <cstdint>
#include <vector>

#include "decklib/deck_file.h"
#include "decklib/deck_travel.h"
#include "decklib/sheets.h"
#include "decklib/deck_zip.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const DeckFileRead read = ReadDeckFile(std::vector<std::uint8_t>(data, data + size));
    if (!read.problem.empty()) {
        FUZZ_CHECK(read.entries.empty());
        return 0;
    }
    const DeckFileManifest& m = read.manifest;
    FUZZ_CHECK(m.pairs.size() >= static_cast<std::size_t>(kMinPictures));
    FUZZ_CHECK(m.pairs.size() <= static_cast<std::size_t>(kFaceCount));
    FUZZ_CHECK(IsDeckId(m.id) && !m.name.empty());
    std::uint64_t total = 0;
    for (const auto& [name, bytes] : read.entries) {
        FUZZ_CHECK(SafeEntryName(name));
        FUZZ_CHECK(bytes.size() <= kDeckFileMaxEntryBytes);
        total += bytes.size();
    }
    FUZZ_CHECK(total <= kDeckFileMaxTotalBytes);
    for (const DeckFilePair& p : m.pairs)
        FUZZ_CHECK(read.entries.count(p.a.entry) == 1 && (m.faces == 1 || read.entries.count(p.b.entry) == 1));
    // What was read is written again and read back the same.
    std::vector<std::uint8_t> again;
    std::string problem;
    FUZZ_CHECK(WriteDeckFile(m, read.entries, again, problem));
    const DeckFileRead back = ReadDeckFile(again);
    FUZZ_CHECK(back.problem.empty() && back.entries == read.entries && DeckJson(back.manifest) == DeckJson(m));
    // The faces, as a deck is made of them.
    const DeckFromFile from = ChoiceFromDeckFile(read);
    if (from.problem.empty()) {
        FUZZ_CHECK(!from.choice.kept.empty() && from.choice.kept.size() <= m.pairs.size());
        for (const PreparedPicture& p : from.choice.kept) FUZZ_CHECK(!p.faces[2].Empty());
    }
    return 0;
}
