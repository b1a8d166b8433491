// The deck library (see deck_library.h): the list, the remembered choice,
// removal by identity, and the one job at a time.
#include "deck_library.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>
#include <thread>
#include <utility>

#include "../framework/files/state_file.h"
#include "deck_travel.h"

namespace {

// The choice is kept under a hidden name, which no deck folder can have.
constexpr const char* kChoiceFile = kChoiceFileName;
// This name is not hidden, so a deck's folder may bear it; it is read or deleted only after
// IsPlainFile has said that it is a file.
constexpr const char* kOldChoiceFile = "chosen";

// Remember ends the identity with a newline, which must go before it is compared with a deck's.
// Only the end is trimmed.
std::string Trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
    return s;
}

bool IsPlainFile(const std::string& path) {
    struct stat st;
    // lstat does not follow a link, so a link counts as no plain file, whatever it points to.
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

#if defined(__cpp_exceptions) && !defined(__EMSCRIPTEN__)
// Runs one job at a time on a thread of its own. Start and the destructor both join first, because
// replacing or destroying a std::thread that is still joinable ends the program.
class Threaded : public JobRunner {
public:
    ~Threaded() override { Wait(); }
    bool Start(std::function<void()> work, std::string& problem) override {
        Wait();
        try {
            thread_ = std::thread(std::move(work));
        } catch (const std::system_error& e) {
            problem = "the game could not start making it (" + std::string(e.what()) + ")";
            return false;
        }
        return true;
    }
    void Wait() override {
        if (thread_.joinable()) thread_.join();
    }

private:
    std::thread thread_;
};
#endif

// The work is over before Start returns, so there is nothing to wait for, and the job's outcome is
// ready at once.
class Inline : public JobRunner {
public:
    bool Start(std::function<void()> work, std::string&) override {
        work();
        return true;
    }
    void Wait() override {}
};

// A replacement cut short is finished before the decks are read; nearly
// always there is none.
void FinishCutShort(const std::string& folder) {
    if (ReplacingCutShort(folder)) FinishReplacing(folder);
}

}  // namespace

// The browser build has neither threads nor exceptions: its jobs run at once.
std::unique_ptr<JobRunner> ThreadRunner() {
#if defined(__cpp_exceptions) && !defined(__EMSCRIPTEN__)
    return std::make_unique<Threaded>();
#else
    return std::make_unique<Inline>();
#endif
}
std::unique_ptr<JobRunner> InlineRunner() { return std::make_unique<Inline>(); }

DeckLibrary::DeckLibrary(std::string folder, Importer importer, std::unique_ptr<JobRunner> runner)
    : folder_(std::move(folder)), importer_(std::move(importer)), runner_(std::move(runner)) {}

// A running job holds `this` and the address of cancel_, so it must have ended before the members
// go.
DeckLibrary::~DeckLibrary() { Cancel(); }

// Rebuilds the list from disk. Pointers from Chosen and indexes from Find are no longer valid
// afterwards.
void DeckLibrary::Refresh() {
    FinishCutShort(folder_);
    decks_.clear();
    for (DeckInfo& deck : ListDecks(folder_))
        if (deck.ok) decks_.push_back(std::move(deck));
    // A chosen deck another took the place of: that one is chosen now. One
    // removed from elsewhere is no longer chosen.
    if (!chosen_.empty() && Find(chosen_) < 0) {
        // A finished replacement has moved the choice in the file, so the file is asked again. If
        // it names no listed deck the choice is dropped in memory only; nothing is written here.
        const std::string remembered = Trimmed(ReadStateFile(folder_ + "/" + kChoiceFile));
        chosen_ = Find(remembered) >= 0 ? remembered : std::string();
    }
}

// Unlike decks_, this includes decks that cannot be played, and it reads the disk at each call.
std::vector<DeckInfo> DeckLibrary::ListAll() const {
    FinishCutShort(folder_);
    return ListDecks(folder_);
}

std::string DeckLibrary::Named(const std::string& name) const {
    const std::vector<DeckInfo> all = ListAll();
    const std::string folder = DeckNamed(all, name);
    for (const DeckInfo& deck : all)
        if (!folder.empty() && deck.folderName == folder) return deck.id;
    return {};
}

std::string DeckLibrary::SameDeck(const std::string& identity) const {
    return Find(identity) >= 0 ? identity : std::string();
}

std::string DeckLibrary::FolderOf(const std::string& id) const {
    if (const int at = Find(id); at >= 0) return decks_[static_cast<std::size_t>(at)].folderName;
    // Stops here so that an empty identity cannot match an unplayable deck that has none.
    if (id.empty()) return {};
    for (const DeckInfo& deck : ListAll())  // one that cannot be played
        if (deck.id == id) return deck.folderName;
    return {};
}

DeckReplacement DeckLibrary::ReplacementFor(const std::string& id) const {
    const int at = Find(id);
    if (at < 0) return {};
    const DeckInfo& deck = decks_[static_cast<std::size_t>(at)];
    return {deck.folderName, deck.id, deck.name};
}

// Puts the deck `newId` in the place of `oldId` under the given name. Both must be playable decks
// in the list and no job may be under way. The list is read again even on failure.
bool DeckLibrary::Replace(const std::string& oldId, const std::string& newId, const std::string& name) {
    DeckReplacement old = ReplacementFor(oldId);
    const int at = Find(newId);
    if (old.folder.empty() || at < 0 || busy_) return false;
    old.name = name;
    std::string problem;
    const bool done = ReplaceDeckFolder(folder_, decks_[static_cast<std::size_t>(at)].folderName, old, problem);
    Refresh();
    return done;
}

int DeckLibrary::Find(const std::string& id) const {
    // An empty identity stands for no choice and must match no deck.
    if (id.empty()) return -1;
    for (int i = 0; i < Count(); ++i)
        if (decks_[i].id == id) return i;
    return -1;
}

// Settles the remembered choice in one of three ways: by identity, by folder name, or as gone,
// when it is kept in rememberedGone_ and cleared on disk.
void DeckLibrary::Start() {
    rememberedGone_.clear();
    // A replacement cut short moves the choice with it: finished first.
    FinishCutShort(folder_);
    std::string remembered = Trimmed(ReadStateFile(folder_ + "/" + kChoiceFile));
    const std::string old = folder_ + "/" + kOldChoiceFile;
    const bool oldFile = IsPlainFile(old);
    if (remembered.empty() && oldFile) remembered = Trimmed(ReadStateFile(old));
    // Cleared before Refresh so that Refresh leaves the choice alone and the cases below can be
    // told apart.
    chosen_.clear();
    Refresh();
    if (remembered.empty()) return;
    if (Find(remembered) >= 0) {
        chosen_ = remembered;
        if (oldFile) Remember();  // moved to where it can collide with nothing
    } else if (const auto it = std::find_if(decks_.begin(), decks_.end(),
                                            [&](const DeckInfo& d) { return d.folderName == remembered; });
               it != decks_.end()) {
        chosen_ = it->id;  // remembered by its folder's name, as older games did
        Remember();
    } else {
        rememberedGone_ = remembered;
        Remember();  // forgotten, so it is said once
    }
}

// The pointer leads into decks_ and holds only until the next Refresh.
const DeckInfo* DeckLibrary::Chosen() const {
    const int i = chosen_.empty() ? -1 : Find(chosen_);
    return i >= 0 ? &decks_[i] : nullptr;
}

std::string DeckLibrary::ChosenId() const { return Chosen() ? chosen_ : std::string(); }

bool DeckLibrary::Choose(const std::string& id) {
    if (Find(id) < 0) return false;
    chosen_ = id;
    Remember();
    return true;
}

void DeckLibrary::Forget() {
    if (chosen_.empty()) return;
    chosen_.clear();
    Remember();
}

void DeckLibrary::Remember() {
    // The new file is written before the old one goes: if the game stops in between, both are
    // there and Start prefers the new one.
    WriteStateFileAtomically(folder_ + "/" + kChoiceFile, chosen_.empty() ? std::string() : chosen_ + "\n");
    const std::string old = folder_ + "/" + kOldChoiceFile;
    if (IsPlainFile(old)) ::unlink(old.c_str());
}

RenameResult DeckLibrary::Rename(const std::string& id, const std::string& name) {
    // FolderOf also finds decks that cannot be played, so those can be renamed, and removed, as
    // well.
    const std::string folder = FolderOf(id);
    RenameResult result;
    if (folder.empty())
        result.problem = "the deck is gone";
    else
        result = RenameDeckFolder(folder_, folder, name);
    Refresh();
    return result;
}

RenameResult DeckLibrary::Settle(const std::string& folderName, const std::string& to, const std::string& suffix) {
    RenameResult result = MoveDeckFolder(folder_, folderName, to, suffix);
    Refresh();
    return result;
}

RemoveResult DeckLibrary::Remove(const std::string& id) {
    const std::string folder = FolderOf(id);
    RemoveResult result;
    if (folder.empty())
        result.problem = "the deck is already gone";
    else
        result = RemoveDeckFolder(folder_, folder);
    // Noted before Refresh, which may itself clear chosen_ once the deck is gone; the file would
    // then keep the removed identity.
    const bool wasChosen = !chosen_.empty() && chosen_ == id;
    Refresh();
    if (result.ok && wasChosen) {
        chosen_.clear();
        Remember();
    }
    return result;
}

bool DeckLibrary::StartImport(std::vector<std::string> paths, DeckRequest request, std::string& problem) {
    if (!importer_) {
        problem = "Pictures cannot be read here.";
        return false;
    }
    return StartJob(
        [importer = importer_, paths = std::move(paths)](const DeckRequest& r) { return importer(paths, r); },
        std::move(request), problem);
}

// The library is busy from now on with the job `request` describes; false
// with a reason when another job is under way.
bool DeckLibrary::Claim(DeckRequest& request, std::string& problem) {
    if (busy_) {
        problem = "Still making the last deck.";
        return false;
    }
    // Busy lasts until TakeOutcome or Cancel, not just until the job ends; done_ marks the end of
    // the work.
    busy_ = true;
    cancel_ = false;
    done_ = false;
    request.decksFolder = folder_;
    request.cancel = &cancel_;
    return true;
}

bool DeckLibrary::StartJob(Job job, DeckRequest request, std::string& problem) {
    if (!Claim(request, problem)) return false;
    std::string why;
    const bool started = runner_->Start(
        [this, job = std::move(job), request = std::move(request)] {
            // The report is stored before done_ is raised, as TakeOutcome takes the report once it
            // sees done_.
            report_ = job(request);
            done_ = true;
        },
        why);
    if (!started) {
        // The claim is given back, or the library would refuse every later job.
        busy_ = false;
        problem = "No deck was made: " + why + ".";
    }
    return started;
}

// Runs the job on the caller's thread and hands the report straight back, without a claim, so
// there is no outcome to take afterwards.
DeckReport DeckLibrary::RunJob(const Job& job, DeckRequest request) {
    if (busy_) {
        DeckReport report;
        report.problem = "Still making the last deck.";
        return report;
    }
    request.decksFolder = folder_;
    DeckReport report = job(request);
    Refresh();
    return report;
}

// Uses no runner: the writing moves on one step with each Pump, so the caller must keep pumping
// until there is an outcome.
bool DeckLibrary::StartWriting(PictureChoice choice, DeckRequest request, std::string& problem) {
    if (!Claim(request, problem)) return false;
    writing_ = std::make_unique<DeckWriting>(std::move(choice), std::move(request));
    return true;
}

void DeckLibrary::Pump() {
    // Step returns true while work is left; the report is taken only after it returns false.
    if (!writing_ || writing_->Step()) return;
    report_ = writing_->Take();
    writing_.reset();
    done_ = true;
}

std::optional<DeckReport> DeckLibrary::TakeOutcome() {
    if (!busy_ || !done_) return std::nullopt;
    // done_ is raised inside the job, so its thread may still be finishing; it is joined before
    // the report is moved out. Each outcome is given once, as busy_ is cleared here.
    runner_->Wait();
    busy_ = false;
    Refresh();
    return std::move(report_);
}

void DeckLibrary::Cancel() {
    if (!busy_) return;
    // Raised before the wait, so that a job that watches the flag can stop early.
    cancel_ = true;
    writing_.reset();  // it writes its folder last, whole: nothing is left of it
    runner_->Wait();
    busy_ = false;
    // Made in the moment before the cancel was seen: it goes too, unless
    // it took another's place, which is gone.
    if (report_.ok && !report_.folder.empty() && !report_.replaced) {
        // The report may give a whole path, while RemoveDeckFolder takes the name inside the
        // library: "decks/cats" becomes "cats".
        const auto slash = report_.folder.find_last_of('/');
        RemoveDeckFolder(folder_, slash == std::string::npos ? report_.folder : report_.folder.substr(slash + 1));
    }
    // Emptied so that a later Cancel cannot act on this report again.
    report_ = DeckReport{};
    Refresh();
}
