/*
 * Loads and replaces one small file as a whole string. Reading is capped at 1 MiB, and a failure
 * looks the same as an empty file. Writing fills a ".tmp" neighbour, syncs it, renames it over the
 * target and then syncs the folder; that order keeps the old content in place until the new bytes
 * are on disk.
 */
#include "state_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "assets.h"

std::string ReadStateFile(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    // The real string is about 600 bytes; anything huge is not ours.
    if (!ReadWholeFile(path, bytes, 1u << 20)) return std::string();
    return std::string(bytes.begin(), bytes.end());
}

namespace {

bool WriteAll(int fd, const std::string& s) {
    const char* p = s.data();
    std::size_t left = s.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

std::string FolderOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace

bool WriteStateFileAtomically(const std::string& path, const std::string& content) {
    std::string tmp = path + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, content) && ::fsync(fd) == 0;
    // close stands left of && so that it runs even after a failed write.
    ok = (::close(fd) == 0) && ok;
    if (!ok || ::rename(tmp.c_str(), path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    // The rename has already succeeded, so a failed folder sync does not change the result.
    int dir = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}
