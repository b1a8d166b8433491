// Folders on disk (see folders.h).
#include "folders.h"

#include <sys/stat.h>

#include <cerrno>

bool IsFolder(const std::string& path) {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool MakeFolders(const std::string& path) {
    if (IsFolder(path)) return true;
    std::size_t pos = 0;
    while (pos != std::string::npos) {
        // Starting at index 1 skips a leading slash: "/a/b" gives "/a", then the whole path once
        // find returns npos.
        pos = path.find('/', pos + 1);
        const std::string part = path.substr(0, pos);
        if (part.empty() || IsFolder(part)) continue;
        // EEXIST may also mean a plain file; the final check decides.
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return IsFolder(path);
}
