// A deck file's zip with libzip (see deck_zip.h).
#include "deck_zip.h"

#include <zip.h>

#include <memory>

namespace {

// Reads a deck file's zip from memory into a manifest and the entries it names, and writes the two
// back as a zip in memory. Reading goes in stages that lean on each other: the listing is gathered
// and vetted, deck.json is unpacked and parsed, then the named entries are unpacked; the first
// failure sets the problem text and ends the read. Writing adds deck.json and the entries, closes
// the archive into a memory source and copies that out. While reading, the two owners release
// libzip's handles on every return.
struct ZipClose {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct FileClose {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

constexpr std::uint32_t kUnixTypeMask = 0170000, kUnixLink = 0120000;

// Goes by the leading bytes, not the entry's name.
bool IsJpeg(const std::vector<std::uint8_t>& bytes) {
    return bytes.size() > 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

}  // namespace

DeckFileRead ReadDeckFile(const std::vector<std::uint8_t>& bytes) {
    DeckFileRead out;
    if (bytes.size() > kDeckFileMaxBytes) {
        out.problem = "it is larger than a deck can be";
        return out;
    }
    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves the bytes with the caller: libzip neither copies nor frees them, so they must
    // outlive the zip. Once the open succeeds the zip owns the source; after a failed open it is
    // still ours to free.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    std::unique_ptr<zip_t, ZipClose> zip(source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr);
    zip_error_fini(&error);
    if (!zip) {
        if (source) zip_source_free(source);
        out.problem = "it is not a zip, or it is cut short";
        return out;
    }
    const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
    if (count < 0 || static_cast<std::uint64_t>(count) > kDeckFileMaxEntries) {
        out.problem = "it holds more files than a deck has";
        return out;
    }
    std::vector<ZipEntry> listing;
    std::map<std::string, zip_uint64_t> index;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        const zip_uint64_t at = static_cast<zip_uint64_t>(i);
        if (zip_stat_index(zip.get(), at, ZIP_FL_ENC_GUESS, &st) != 0 || !(st.valid & ZIP_STAT_NAME) ||
            !(st.valid & ZIP_STAT_SIZE) || !(st.valid & ZIP_STAT_COMP_SIZE)) {
            out.problem = "it is damaged";
            return out;
        }
        ZipEntry e;
        e.name = st.name;
        // A folder is listed with a closing slash. Without it, "art/" is indexed as "art", so a
        // manifest that names "art" is told it is a folder rather than that it is absent.
        e.directory = !e.name.empty() && e.name.back() == '/';
        if (e.directory) e.name.pop_back();
        e.size = st.size;
        e.compressed = st.comp_size;
        e.encrypted = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
        e.plainlyPacked = !(st.valid & ZIP_STAT_COMP_METHOD) || st.comp_method == ZIP_CM_STORE ||
                          st.comp_method == ZIP_CM_DEFLATE;
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        // Unix keeps the file mode in the upper 16 bits: a mode of 0120777 masked with 0170000
        // leaves 0120000, a link. Other systems use these bits differently, so they are not looked
        // at.
        if (zip_file_get_external_attributes(zip.get(), at, 0, &system, &attributes) == 0 && system == ZIP_OPSYS_UNIX)
            e.symlink = ((attributes >> 16) & kUnixTypeMask) == kUnixLink;
        // Each pass adds exactly one entry to the listing, so this number is the position both in
        // the zip and in the listing.
        index[e.name] = at;
        listing.push_back(std::move(e));
    }
    if (std::string why = VetListing(listing); !why.empty()) {
        out.problem = why;
        return out;
    }
    // Unpacks one entry by name; on failure it has already set the problem, so callers just
    // return.
    auto read = [&](const std::string& name, std::vector<std::uint8_t>& into) {
        const auto it = index.find(name);
        if (it == index.end()) {
            out.problem = "deck.json names \"" + name + "\", which is not in it";
            return false;
        }
        const ZipEntry& e = listing[it->second];
        if (e.directory) {
            out.problem = "deck.json names \"" + name + "\", which is a folder";
            return false;
        }
        std::unique_ptr<zip_file_t, FileClose> file(zip_fopen_index(zip.get(), it->second, 0));
        if (!file) {
            out.problem = "\"" + name + "\" in it cannot be read";
            return false;
        }
        // One byte more than listed: a file that unpacks longer than the zip
        // says is caught without unpacking the rest.
        into.resize(static_cast<std::size_t>(e.size) + 1);
        // A read may give fewer bytes than asked, hence the loop. For a listed size of 100 the
        // buffer holds 101: an honest entry gives 100 and then 0, while a longer one fills all 101
        // and VetEntry sees 101 against 100.
        zip_int64_t got = 0;
        while (got < static_cast<zip_int64_t>(into.size())) {
            const zip_int64_t n = zip_fread(file.get(), into.data() + got, into.size() - static_cast<std::size_t>(got));
            if (n < 0) {
                out.problem = "\"" + name + "\" in it is damaged";
                return false;
            }
            if (n == 0) break;
            got += n;
        }
        into.resize(static_cast<std::size_t>(got));
        if (std::string why = VetEntry(name, into, e.size); !why.empty()) {
            out.problem = why;
            return false;
        }
        return true;
    };
    std::vector<std::uint8_t> manifest;
    if (index.find(kDeckFileManifest) == index.end()) {
        out.problem = "it has no deck.json";
        return out;
    }
    // Checked before the read, which sets aside memory for the listed size. The lookup above has
    // shown that the name is there, so the brackets add nothing to the index.
    if (listing[index[kDeckFileManifest]].size > kDeckFileMaxManifestBytes) {
        out.problem = "its deck.json is too large";
        return out;
    }
    if (!read(kDeckFileManifest, manifest)) return out;
    if (!ParseDeckJson(std::string_view(reinterpret_cast<const char*>(manifest.data()), manifest.size()), out.manifest,
                       out.problem))
        return out;
    std::vector<std::string> named{out.manifest.thumbnail};
    for (const DeckFilePair& p : out.manifest.pairs)
        for (const DeckFileFace* f : {&p.a, &p.b})
            if (!f->entry.empty()) named.push_back(f->entry);
    // The brackets create the map entry before the read has succeeded, so a failure clears the
    // whole map: a result with a problem carries no entries.
    for (const std::string& name : named)
        if (!read(name, out.entries[name])) {
            out.entries.clear();
            return out;
        }
    return out;
}

bool WriteDeckFile(const DeckFileManifest& manifest, const std::map<std::string, std::vector<std::uint8_t>>& entries,
                   std::vector<std::uint8_t>& out, std::string& problem) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* zip = target ? zip_open_from_source(target, ZIP_TRUNCATE, &error) : nullptr;
    zip_error_fini(&error);
    if (!zip) {
        if (target) zip_source_free(target);
        problem = "the deck file cannot be made";
        return false;
    }
    // Closing or discarding the zip drops its hold on the source; this extra one keeps the
    // finished bytes readable afterwards, and each path below must free it.
    zip_source_keep(target);
    const std::string json = DeckJson(manifest);
    bool ok = true;
    // libzip keeps only a pointer to the data and reads it in zip_close, so the JSON text and the
    // entries must live until then. An added source belongs to the zip; one that was not added is
    // freed here.
    auto add = [&](const std::string& name, const void* data, std::size_t size, bool store) {
        zip_source_t* s = zip_source_buffer(zip, data, size, 0);
        const zip_int64_t at = s ? zip_file_add(zip, name.c_str(), s, ZIP_FL_ENC_UTF_8) : -1;
        if (at < 0) {
            if (s) zip_source_free(s);
            ok = false;
            return;
        }
        zip_set_file_compression(zip, static_cast<zip_uint64_t>(at), store ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 9);
    };
    add(kDeckFileManifest, json.data(), json.size(), false);
    for (const auto& [name, bytes] : entries) add(name, bytes.data(), bytes.size(), IsJpeg(bytes));
    if (ok && zip_close(zip) != 0) ok = false;  // a zip that did not close stays open
    else if (ok) zip = nullptr;
    if (!ok) {
        if (zip) zip_discard(zip);
        zip_source_free(target);
        problem = "the deck file cannot be made";
        return false;
    }
    zip_stat_t st;
    zip_stat_init(&st);
    // Only after the close does the source hold the finished archive, so its size is asked for
    // here.
    ok = zip_source_stat(target, &st) == 0 && zip_source_open(target) == 0;
    if (ok) {
        out.resize(static_cast<std::size_t>(st.size));
        ok = zip_source_read(target, out.data(), out.size()) == static_cast<zip_int64_t>(out.size());
        zip_source_close(target);
    }
    zip_source_free(target);
    if (!ok) problem = "the deck file cannot be made";
    return ok;
}
