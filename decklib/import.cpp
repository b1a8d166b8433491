// Picture files to a deck (see import.h).
#include "import.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <new>
#include <thread>

#include "pairs_file.h"
#include "start_thread.h"
#include "card_words.h"
#include "deck_zip.h"
#include "../framework/pictures/picture_file.h"

namespace {

// Trailing slashes go first, so "photos/trip/" gives "trip". Where that leaves nothing usable, as
// for ".", ".." or "/", the path is resolved on disk and the last part of the result taken. The
// answer is empty when the path cannot be resolved or is the root.
std::string LastPart(const std::string& path) {
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    const auto slash = p.find_last_of('/');
    std::string last = slash == std::string::npos ? p : p.substr(slash + 1);
    if (last == "." || last == ".." || last.empty() || last == "/") {
        // "." or "..": the folder's own name.
        std::error_code ec;
        const std::filesystem::path real = std::filesystem::canonical(path, ec);
        last = ec ? std::string() : real.filename().string();
    }
    return last;
}

// What cameras, phones, photo editors and file managers leave beside
// pictures (sidecars, thumbnails' databases, folder settings), known by the
// name alone; hidden files, such as .DS_Store and .nomedia, never count.
bool PlainlyNotAPicture(const std::string& name) {
    static const char* const kExtensions[] = {"xmp", "json", "aae", "thm", "txt", "ini", "db",  "dop",
                                              "pp3", "xml",  "lrv", "md5", "nfo", "url", "lnk", "log"};
    const auto dot = name.find_last_of('.');
    // A dot in first place marks a hidden file, not an extension. PlanImport drops such names
    // itself when it lists a folder.
    if (dot == std::string::npos || dot == 0) return false;
    const std::string ext = AsciiLower(name.substr(dot + 1));
    for (const char* e : kExtensions)
        if (ext == e) return true;
    return false;
}

bool EndsWithCsv(const std::string& name) { return name.size() >= 4 && AsciiLower(name.substr(name.size() - 4)) == ".csv"; }

bool IsPairsFileName(const std::string& name) { return AsciiLower(name) == kPairsFileName; }

// The cores an import works on: every one, up to four.
unsigned Cores() { return std::max(1u, std::min(4u, std::thread::hardware_concurrency())); }

void NotePassedOver(ImportPlan& plan, int count) {
    if (count == 1) plan.notes.push_back("1 other file that is not a picture was passed over.");
    if (count > 1) plan.notes.push_back(std::to_string(count) + " other files that are not pictures were passed over.");
}

// An empty problem means that prepared can be used, except after a cancel: a job that never ran
// leaves both members empty. Callers therefore look at cancel before they use a result.
struct Loaded {
    PreparedPicture prepared;
    std::string problem;
};

// This also runs on helper threads, where an exception that got out would end the whole program.
// Running out of memory is therefore turned into the problem of this one picture, and the others
// go on.
Loaded LoadOne(const std::string& path, MemoryBudget& budget, const std::atomic<bool>* cancel) {
    Loaded out;
    try {
        int minW, minH;
        LargestPhoto(minW, minH);
        ReadOptions read;
        read.budget = &budget;
        read.cancel = cancel;
        Picture upright = ReadUprightPicture(path, minW, minH, out.problem, read);
        if (out.problem.empty()) out.prepared = PreparePicture(upright);
    } catch (const std::bad_alloc&) {
        out.problem = kNoMemory;
    }
    return out;
}

// job(0) to job(count - 1) on every core, up to four; a thread that cannot
// start leaves its share to the others, and at the least to this one.
template <typename Job>
std::vector<Loaded> OnEveryCore(std::size_t count, const std::atomic<bool>* cancel, Job job) {
    const unsigned cores = Cores();
    std::vector<Loaded> loaded(count);
    // Each index is handed out once, so no two threads write the same element of `loaded`, which
    // has its full size from the start. That makes a lock needless and keeps the results in index
    // order, whichever thread finishes first.
    std::atomic<std::size_t> ticket{0};
    auto work = [&] {
        for (std::size_t i; (i = ticket++) < count && !(cancel && cancel->load());) loaded[i] = job(i);
    };
    // The calling thread works too, so 3 jobs on 4 cores start 2 helpers. Zero jobs are handled
    // apart because 0 - 1 would wrap round to a huge number of threads.
    const std::size_t helpers = count == 0 ? 0 : std::min<std::size_t>(cores, count) - 1;
    std::vector<std::thread> threads(helpers);
    for (std::thread& t : threads)
        if (!StartThread(t, work)) break;
    work();
    // The helpers use ticket, loaded and job by reference, so all of them must end before this
    // function returns. Those after a failed start were never running and are not joinable.
    for (std::thread& t : threads)
        if (t.joinable()) t.join();
    return loaded;
}

std::vector<Loaded> LoadAll(const std::vector<std::string>& paths, MemoryBudget& budget,
                            const std::atomic<bool>* cancel) {
    return OnEveryCore(paths.size(), cancel, [&](std::size_t i) { return LoadOne(paths[i], budget, cancel); });
}

// A pairs file bigger than this is not a list of twenty pairs.
constexpr std::size_t kMaxPairsFileBytes = 1 << 20;

// Reads the whole file, lets ReadPairs choose the pairs, prepares each distinct side once, then
// puts the pairs together again in file order for WriteDeck. A failure before that returns a
// report with its problem set and the notes gathered so far.
DeckReport ImportPairs(ImportPlan plan, DeckRequest request) {
    DeckReport report;
    report.notes = std::move(plan.notes);
    std::string text;
    if (FILE* f = std::fopen(plan.pairsFile.c_str(), "rb")) {
        char buffer[16384];
        std::size_t got;
        // Reading stops once the text has passed the limit, so at most one buffer more than the
        // limit is ever held. The size check below then refuses the file; one of exactly the limit
        // is accepted.
        while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0 && text.size() <= kMaxPairsFileBytes)
            text.append(buffer, got);
        const bool failed = std::ferror(f);
        std::fclose(f);
        if (failed) report.problem = "No deck was made: the pairs file cannot be read.";
    } else {
        report.problem = "No deck was made: the pairs file " + QuotedName(plan.pairsFile) + " cannot be read (" +
                         std::strerror(errno) + ").";
    }
    if (report.problem.empty() && text.size() > kMaxPairsFileBytes)
        report.problem = "No deck was made: the pairs file is over 1 MB, which is not a list of pairs.";
    if (!report.problem.empty()) return report;

    PairsFile pairs = ReadPairs(text, plan.pictures);
    report.notes.insert(report.notes.end(), pairs.notes.begin(), pairs.notes.end());
    if (!pairs.problem.empty()) {
        report.problem = pairs.problem;
        return report;
    }
    // Each side once, however many pairs show it: the pictures decoded and
    // the words set together, on every core (Pango and fontconfig take a
    // layout a thread).
    const std::string folder = plan.pairsFile.substr(0, plan.pairsFile.find_last_of('/') + 1);
    // The position of a side here is also its position in `loaded`, so this list must not change
    // once the jobs are built on it. ReadPairs caps the number of pairs, which keeps the linear
    // searches short.
    std::vector<PairSide> sides;
    for (const DeckPair& pair : pairs.pairs)
        for (const PairSide* side : {&pair.a, &pair.b})
            if (std::find(sides.begin(), sides.end(), *side) == sides.end()) sides.push_back(*side);
    MemoryBudget budget(kPictureMemory);
    std::vector<Loaded> loaded = OnEveryCore(sides.size(), request.cancel, [&](std::size_t i) {
        // ReadPairs marks a side as a picture only when its text equals a name listed in the
        // folder, so joining the two cannot lead out of it. For a spreadsheet given alone that
        // list is empty and every side is set as words.
        if (sides[i].picture) return LoadOne(folder + sides[i].text, budget, request.cancel);
        Loaded out;
        try {
            out.prepared = PrepareWords(sides[i].text, out.problem);
        } catch (const std::bad_alloc&) {
            out.problem = kNoMemory;
        }
        return out;
    });
    // This must come before the results are used: sides that were never prepared have no problem
    // text and would pass as good faces.
    if (request.cancel && request.cancel->load()) return CancelledDeck();

    PictureChoice choice;
    choice.pairs = true;
    choice.notes = std::move(report.notes);
    for (const DeckPair& pair : pairs.pairs) {
        const std::string where = "Line " + std::to_string(pair.line);
        PreparedPicture faces[2];
        bool usable = true;
        // The loop ends at the first side that failed, so a pair gets one note even when both
        // sides are bad.
        for (int i = 0; i < 2 && usable; ++i) {
            const PairSide& side = i == 0 ? pair.a : pair.b;
            const Loaded& l = loaded[static_cast<std::size_t>(std::find(sides.begin(), sides.end(), side) - sides.begin())];
            const std::string& problem = l.problem;
            // Copied, not moved, since another pair may show the same side.
            if (problem.empty()) faces[i] = l.prepared;
            if (!problem.empty()) {
                choice.notes.push_back(where + ": " + QuotedName(side.text) + " is " + problem + ".");
                usable = false;
            }
            faces[i].label = side.text;
        }
        if (usable) choice.AddPair(std::move(faces[0]), std::move(faces[1]), pair.line);
    }
    request.threads = static_cast<int>(std::min(2u, Cores()));
    request.name = plan.name;
    return WriteDeck(std::move(choice), request);
}

}  // namespace

// Decides from names and file types alone, without opening a picture. It tries one folder, then
// one .csv file, then a list of loose files. The caller must look at problem first and pairsFile
// next, because a plan with a pairs file leaves files empty.
ImportPlan PlanImport(const std::vector<std::string>& paths) {
    ImportPlan plan;
    struct stat st;
    if (paths.size() == 1 && ::stat(paths[0].c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        const std::string folder = paths[0];
        plan.name = LastPart(folder);
        DIR* dir = ::opendir(folder.c_str());
        if (!dir) {
            plan.problem = "No deck was made: the folder " + CleanName(folder) + " cannot be read (" +
                           std::strerror(errno) + ").";
            return plan;
        }
        std::vector<std::string> names;
        while (dirent* e = ::readdir(dir)) {
            const std::string name = e->d_name;
            if (name.empty() || name[0] == '.') continue;  // ., .., and hidden files
            names.push_back(name);
        }
        ::closedir(dir);
        // readdir promises no order, and this order becomes the order of the deck: "2.jpg" comes
        // before "10.jpg".
        std::sort(names.begin(), names.end(), NaturalLess);
        // back() needs a path that is not empty; stat has succeeded on this one, which it does not
        // for an empty path.
        const std::string base = folder.back() == '/' ? folder : folder + "/";
        // The name is compared without its case, so several files can match where the file system
        // tells case apart. The last one in sorted order is used.
        for (const std::string& name : names)
            if (IsPairsFileName(name) && ::stat((base + name).c_str(), &st) == 0 && S_ISREG(st.st_mode))
                plan.pairsFile = base + name;
        if (!plan.pairsFile.empty()) {
            // Files of the folder itself: a link that leads elsewhere is
            // not one of them, since a cell never reaches outside.
            for (const std::string& name : names)
                if (::lstat((base + name).c_str(), &st) == 0 && S_ISREG(st.st_mode) && !IsPairsFileName(name))
                    plan.pictures.push_back(name);
            return plan;
        }
        int passedOver = 0;
        for (const std::string& name : names) {
            const std::string path = base + name;
            if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
                plan.notes.push_back(QuotedName(name) + " is a folder inside the folder, so it was not read.");
                continue;
            }
            if (PlainlyNotAPicture(name)) {
                ++passedOver;
                continue;
            }
            // files and labels grow together, since ImportDeck finds the label of a file by the
            // same index.
            plan.files.push_back(path);
            plan.labels.push_back(CleanName(name));
        }
        NotePassedOver(plan, passedOver);
        if (plan.files.empty())
            plan.problem = passedOver > 0 ? "No deck was made: the folder " + CleanName(folder) + " holds no pictures."
                                          : "No deck was made: the folder " + CleanName(folder) + " holds no files.";
        return plan;
    }
    if (paths.size() == 1 && EndsWithCsv(paths[0]) && ::stat(paths[0].c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        // A spreadsheet alone: word pairs, named after the file.
        plan.pairsFile = paths[0];
        const std::string last = LastPart(paths[0]);
        // The path ends in ".csv" with no slash after it, so its last part has at least those four
        // characters to cut: "Animals.CSV" names the deck "Animals".
        plan.name = last.substr(0, last.size() - 4);
        return plan;
    }
    int passedOver = 0;
    for (const std::string& path : paths) {
        // Only folders are taken out here. A path that stat cannot find stays in the list, and
        // LoadOne tries it like the others.
        if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            plan.notes.push_back(QuotedName(path) +
                                 " is a folder among files, so it was not read: give one folder alone, or picture files.");
            continue;
        }
        // Only the last part is judged, so a dot in a folder's name, as in "old.db/cat", is not
        // taken for an extension.
        if (PlainlyNotAPicture(LastPart(path))) {
            ++passedOver;
            continue;
        }
        plan.files.push_back(path);
        plan.labels.push_back(CleanName(path));
    }
    NotePassedOver(plan, passedOver);
    if (plan.files.empty()) plan.problem = "No deck was made: no picture files were given.";
    return plan;
}

DeckReport ImportDeck(const std::vector<std::string>& paths, DeckRequest request) {
    auto cancelled = [cancel = request.cancel] { return cancel && cancel->load(); };
    if (cancelled()) return CancelledDeck();
    // This applies to a deck file given alone; among other paths it goes through PlanImport like
    // any loose file.
    if (paths.size() == 1 && IsDeckFileName(paths[0])) return ImportDeckFile(paths[0], std::move(request));
    ImportPlan plan = PlanImport(paths);
    if (!plan.problem.empty()) {
        DeckReport report;
        report.notes = std::move(plan.notes);
        report.problem = plan.problem;
        return report;
    }
    if (!plan.pairsFile.empty()) return ImportPairs(std::move(plan), std::move(request));
    request.name = plan.name;
    PictureChoice choice;
    choice.notes = std::move(plan.notes);
    const unsigned cores = Cores();
    // However many threads decode, together they hold at most this much
    // (see memory_budget.h).
    MemoryBudget budget(kPictureMemory);
    request.threads = static_cast<int>(std::min(2u, cores));
    std::size_t next = 0;
    while (next < plan.files.size() && !choice.Full()) {
        // Each round reads only as many files as there are faces missing. With 20 wanted and 25
        // files, the first round reads 20; if 3 of them are not kept, the second reads 3 and the
        // last 2 are never opened.
        const std::size_t batch =
            std::min(static_cast<std::size_t>(kFaceCount) - choice.kept.size(), plan.files.size() - next);
        std::vector<Loaded> loaded = LoadAll(
            std::vector<std::string>(plan.files.begin() + static_cast<std::ptrdiff_t>(next),
                                     plan.files.begin() + static_cast<std::ptrdiff_t>(next + batch)),
            budget, request.cancel);
        // Pictures left undone by a cancel carry no problem, so they must not reach choice.
        if (cancelled()) return CancelledDeck();
        // Results are taken in file order, not in the order the threads finished, so the same
        // files give the same order of faces on each run.
        for (std::size_t i = 0; i < batch; ++i) {
            if (!loaded[i].problem.empty()) {
                choice.Skip(plan.labels[next + i], loaded[i].problem);
            } else {
                loaded[i].prepared.label = plan.labels[next + i];
                choice.Add(std::move(loaded[i].prepared));
            }
        }
        next += batch;
    }
    // Counts the files never opened because the deck was full; it is zero when the list ran out
    // first.
    choice.LeaveOut(static_cast<int>(plan.files.size() - next));
    return WriteDeck(std::move(choice), request);
}
