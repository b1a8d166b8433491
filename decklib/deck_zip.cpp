// A deck file's zip with libzip (see deck_zip.h).
#include "deck_zip.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "deck_travel.h"
#include "../framework/files/assets.h"
#include "../framework/files/folders.h"

namespace {

// Turns a deck into the bytes of a zip and back, and moves those bytes to and from disk. Reading
// checks the file's size, loads it whole and lets ReadDeckFileFrom take the entries through
// ZlibUnpacker. Writing goes from DeckFileOf through WriteDeckFile, which builds the zip in
// memory, to WriteWhole, which puts it in place in one step. The exports judge success by an empty
// problem, and ExportDeckInto also needs errno from WriteWhole to tell a taken name from a real
// failure.
bool IsJpeg(const std::vector<std::uint8_t>& bytes) {
    return bytes.size() > 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

// Entries unpacked with zlib, never past what the caller asks for: an entry
// that would unpack to gigabytes stops at its listed size.
class ZlibUnpacker : public ZipUnpacker {
public:
    explicit ZlibUnpacker(const std::vector<std::uint8_t>& zip) : zip_(zip) {}

    // True means that up to atMost bytes came out, not that the entry had just that size: a longer
    // one is cut there, a shorter one leaves `into` shorter.
    bool Unpack(std::size_t, const ZipEntry& e, std::size_t atMost, std::vector<std::uint8_t>& into) override {
        // Subtracting instead of adding keeps huge values from wrapping round. With a zip of 1000
        // bytes and an entry at 900, a packed size of 200 is more than the 100 left and is
        // refused.
        if (e.dataOffset > zip_.size() || e.compressed > zip_.size() - e.dataOffset) return false;
        const std::uint8_t* packed = zip_.data() + e.dataOffset;
        const std::size_t packedSize = static_cast<std::size_t>(e.compressed);
        if (e.method == 0) {
            into.assign(packed, packed + std::min(packedSize, atMost));
            return true;
        }
        if (e.method != Z_DEFLATED) return false;
        z_stream z{};
        // Negative window bits mean raw deflate, which is how zip entries are packed; with a
        // positive value zlib would look for a header of its own and fail.
        if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return false;
        into.resize(atMost);
        z.next_in = const_cast<Bytef*>(packed);
        z.avail_in = static_cast<uInt>(packedSize);
        z.next_out = into.data();
        z.avail_out = static_cast<uInt>(atMost);
        int result = Z_OK;
        // Goes on until the output is full, the stream ends or an error comes. Input that runs out
        // early gives Z_BUF_ERROR, which is refused below. With atMost 0 inflate is not called and
        // the result stays Z_OK.
        while (z.avail_out > 0 && (result = inflate(&z, Z_NO_FLUSH)) == Z_OK) {
        }
        inflateEnd(&z);
        if (result != Z_OK && result != Z_STREAM_END) return false;
        // Cuts off what was not filled: with atMost 500 and 120 left over, 380 bytes stay.
        into.resize(atMost - z.avail_out);
        return true;
    }

private:
    // Not a copy: the zip's bytes must outlive the unpacker.
    const std::vector<std::uint8_t>& zip_;
};

}  // namespace

DeckFileRead ReadDeckFile(const std::vector<std::uint8_t>& bytes) {
    ZlibUnpacker unpacker(bytes);
    return ReadDeckFileFrom(bytes, unpacker);
}

bool WriteDeckFile(const DeckFileManifest& manifest, const std::map<std::string, std::vector<std::uint8_t>>& entries,
                   std::vector<std::uint8_t>& out, std::string& problem) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    // On success the zip takes over the source; on failure it is still ours and is freed below.
    zip_t* zip = target ? zip_open_from_source(target, ZIP_TRUNCATE, &error) : nullptr;
    zip_error_fini(&error);
    if (!zip) {
        if (target) zip_source_free(target);
        problem = "the deck file cannot be made";
        return false;
    }
    // A second reference, because zip_close gives up the zip's own and the finished bytes are read
    // from the source after that. Each way out from here frees it once.
    zip_source_keep(target);
    const std::string json = DeckJson(manifest);
    bool ok = true;
    // libzip does not copy the data and reads it only in zip_close, so json and entries must live
    // until then. A source that was added belongs to the zip; one that was refused is freed here.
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
    // JPEG is packed already, so deflating it again would gain next to nothing. The map gives the
    // entries in order of name, so their order is the same each time.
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
    // Asked only after the close, when the size is final. Fewer bytes read than that size count as
    // a failure.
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

namespace {

bool ReadDeckFileBytes(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& problem) {
    struct stat st;
    // Only regular files: opening a pipe, for one, could wait forever.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        problem = "it cannot be read";
        return false;
    }
    if (static_cast<std::uint64_t>(st.st_size) > kDeckFileMaxBytes) {
        problem = "it is larger than a deck can be";
        return false;
    }
    // The limit is given again, since the file may have grown after its size was looked at.
    if (!ReadWholeFile(path, bytes, kDeckFileMaxBytes)) {
        problem = "it cannot be read";
        return false;
    }
    return true;
}

// Why a file in `folder` could not be written, from errno.
std::string WriteProblem(const std::string& folder, int error) {
    if (error == ENOSPC || error == EDQUOT) return "the disk is full where it goes (" + folder + ")";
    if (error == EACCES || error == EPERM || error == EROFS) return "the folder " + folder + " cannot be written to";
    return "the file could not be written in " + folder + " (" + std::strerror(error) + ")";
}

// Writes `bytes` as `path` whole: a hidden file beside it, made with the
// mode the player's umask gives a new file, synced, then renamed into
// place. With `replace` false a file already at `path` stays, and false
// comes back with errno EEXIST.
bool WriteWhole(const std::string& path, const std::vector<std::uint8_t>& bytes, bool replace, std::string& problem) {
    const auto slash = path.find_last_of('/');
    // A bare file name has no slash and goes in the current folder, ".".
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        problem = path + " is a folder";
        errno = EISDIR;
        return false;
    }
    std::string temp;
    int fd = -1;
    // Only a taken name is worth another try, with a new random one; any other error would come
    // again.
    for (int tries = 0; fd < 0 && tries < 100; ++tries) {
        // In the same folder as the target, because neither rename nor link can cross from one
        // file system to another.
        temp = folder + "/.velkdeck-" + NewDeckId().substr(0, 12);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        problem = WriteProblem(folder, errno);
        return false;
    }
    std::size_t done = 0;
    int error = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that takes nothing sets no errno, so it is told as a full disk.
            error = n < 0 ? errno : ENOSPC;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (!error && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && !error) error = errno;
    if (!error) {
        // Not replacing: the file is linked in under its name, which fails
        // where one is there already, whatever came meanwhile.
        const int moved = replace ? ::rename(temp.c_str(), path.c_str()) : ::link(temp.c_str(), path.c_str());
        if (moved != 0) error = errno;
    }
    // A link leaves the file with two names, so the hidden one goes even on success. After a
    // successful rename it is gone already.
    if (error || !replace) ::unlink(temp.c_str());
    if (error) {
        // A taken name leaves problem empty, the sign for ExportDeckInto to try the next number.
        if (error != EEXIST) problem = WriteProblem(folder, error);
        // Set again, as unlink and the making of the message may have changed it.
        errno = error;
        return false;
    }
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

// The deck in `deckFolder` as a deck file's bytes.
bool DeckFileBytes(const std::string& deckFolder, std::vector<std::uint8_t>& zip, std::string& problem) {
    DeckFileParts parts = DeckFileOf(deckFolder);
    problem = parts.problem;
    // Nothing is zipped when the parts already have a problem.
    return problem.empty() && WriteDeckFile(parts.manifest, parts.entries, zip, problem);
}

// What an export answers: the file it wrote, or why there is none.
ExportResult Shared(const std::string& path, std::size_t bytes) {
    ExportResult out;
    out.ok = true;
    out.path = path;
    out.bytes = bytes;
    return out;
}

ExportResult NotShared(const std::string& problem) {
    ExportResult out;
    out.problem = "The deck cannot be shared: " + problem + ".";
    return out;
}

}  // namespace

// Reads and checks a deck file without writing anything. A file that cannot be read answers
// through the same problem field as one that is no proper deck.
DeckFileRead PeekDeckFile(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    DeckFileRead out;
    if (!ReadDeckFileBytes(path, bytes, out.problem)) return out;
    return ReadDeckFile(bytes);
}

DeckReport ImportDeckFile(const std::string& path, DeckRequest request) {
    DeckReport report;
    std::vector<std::uint8_t> bytes;
    std::string problem;
    if (!ReadDeckFileBytes(path, bytes, problem)) {
        report.problem = "The deck file cannot be opened: " + problem + ".";
        return report;
    }
    return MakeDeckFromFile(ReadDeckFile(bytes), std::move(request));
}

ExportResult ExportDeckFile(const std::string& deckFolder, const std::string& path) {
    std::vector<std::uint8_t> zip;
    std::string problem;
    // The returned bool is not needed here: a failure shows in problem, which the next line reads.
    if (DeckFileBytes(deckFolder, zip, problem)) WriteWhole(path, zip, true, problem);
    if (!problem.empty()) return NotShared(problem);
    return Shared(path, zip.size());
}

ExportResult ExportDeckInto(const std::string& deckFolder, const std::string& folder) {
    if (!MakeFolders(folder)) return NotShared("the folder " + folder + " cannot be made");
    std::vector<std::uint8_t> zip;
    std::string problem;
    if (!DeckFileBytes(deckFolder, zip, problem)) return NotShared(problem);
    // Under the deck's name, numbered where that is taken: never over a
    // file that is there.
    const std::string base = SafeFolderName(LoadDeckInfo(deckFolder).name);
    // With the base "Animals" the tries are "Animals", "Animals (2)", "Animals (3)" and so on,
    // each with the extension. The zip is made once, before the loop.
    for (int n = 1; n <= kMaxShareNumber; ++n) {
        const std::string path =
            folder + "/" + base + (n == 1 ? "" : " (" + std::to_string(n) + ")") + kDeckFileExtension;
        struct stat st;
        // Only saves writing the whole file for nothing. What really keeps an existing file is the
        // link in WriteWhole, which also notices one that came after this look.
        if (::lstat(path.c_str(), &st) == 0) continue;
        if (WriteWhole(path, zip, false, problem)) return Shared(path, zip.size());
        // EEXIST means that the name was taken in between, so the next number is tried. Other
        // errors have filled problem and would meet the next number too.
        if (errno != EEXIST) break;
    }
    // Still empty only when the loop ran out of numbers.
    if (problem.empty())
        problem = "the folder " + folder + " holds " + std::to_string(kMaxShareNumber) + " files of that name already";
    return NotShared(problem);
}
