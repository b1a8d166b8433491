// Decks of your own as a library: the list of decks on disk, the choice of
// one (remembered beside them), removal, and making a deck as a job. No
// drawing and no game object: the deck box reads it and asks it to act.
// Every deck is named by its identity (DeckInfo::id, the one its deck files
// carry), never by the name it shows, its folder or its place in the list,
// which change under a question's feet.
// One job at a time; it can be cancelled, and a cancelled job leaves no deck.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "deck_maker.h"

// Where a deck-making job runs: a thread of its own in the game, the
// calling thread in tests and in the browser, which has no threads.
class JobRunner {
public:
    virtual ~JobRunner() = default;
    // Starts `work`. False with a reason when it cannot start.
    virtual bool Start(std::function<void()> work, std::string& problem) = 0;
    // Returns once the work started last has ended.
    virtual void Wait() = 0;
};
std::unique_ptr<JobRunner> ThreadRunner();
std::unique_ptr<JobRunner> InlineRunner();

class DeckLibrary {
public:
    // Makes a deck from files and folders. Runs where the runner puts it,
    // so it must touch nothing but its arguments.
    using Importer = std::function<DeckReport(const std::vector<std::string>& paths, const DeckRequest&)>;
    // A job that makes a deck by other means (pictures a page decoded).
    using Job = std::function<DeckReport(const DeckRequest&)>;

    explicit DeckLibrary(std::string folder, Importer importer = nullptr,
                         std::unique_ptr<JobRunner> runner = ThreadRunner());
    ~DeckLibrary();  // a job still running is cancelled
    DeckLibrary(const DeckLibrary&) = delete;
    DeckLibrary& operator=(const DeckLibrary&) = delete;

    const std::string& Folder() const { return folder_; }
    bool CanImport() const { return static_cast<bool>(importer_); }

    // ---- the list ----
    void Refresh();  // from disk again; the choice follows its deck
    const std::vector<DeckInfo>& Decks() const { return decks_; }
    int Count() const { return static_cast<int>(decks_.size()); }
    int Find(const std::string& id) const;  // the deck's place now, or -1
    // Every deck folder, those that cannot be played too (with why), for a
    // list to show them all.
    std::vector<DeckInfo> ListAll() const;
    // The terminal's way of naming a deck: by the name it shows (the one in
    // the folder that name gives, where copies share it) or, failing that,
    // by its folder's name; its identity, "" for none.
    std::string Named(const std::string& name) const;
    // Is this deck here already: the deck with a deck file's identity, ""
    // for none. The one place the deck box, the terminal and the page ask it.
    std::string SameDeck(const std::string& identity) const;

    // ---- the choice ----
    // Reads the remembered choice and lists the decks. The deck it names
    // may be gone: then RememberedGone() is its id, said once by the view.
    void Start();
    const std::string& RememberedGone() const { return rememberedGone_; }
    const DeckInfo* Chosen() const;  // null: a built-in deck is in play
    std::string ChosenId() const;
    bool Choose(const std::string& id);
    void Forget();

    // ---- removal ----
    RemoveResult Remove(const std::string& id);
    // ---- one deck in another's place ----
    // What a deck made to replace deck `id` takes from it (DeckRequest::
    // replaces): its folder, identity and name; none when it is gone.
    DeckReplacement ReplacementFor(const std::string& id) const;
    // The deck `newId` in the place of `oldId` as one step
    // (ReplaceDeckFolder): it takes the name `name`, the old one's identity
    // and its place as the choice. False when either is gone.
    bool Replace(const std::string& oldId, const std::string& newId, const std::string& name);
    // ---- names ----
    RenameResult Rename(const std::string& id, const std::string& name);
    // A deck made here under a folder name that another copy of the game
    // sharing the storage (a browser's other tab) took meanwhile: moved to
    // the folder `to`, `suffix` added to its name, so that both are kept.
    RenameResult Settle(const std::string& folderName, const std::string& to, const std::string& suffix);

    // ---- making a deck ----
    bool Busy() const { return busy_; }
    // False with a reason when no job can start now.
    bool StartImport(std::vector<std::string> paths, DeckRequest request, std::string& problem);
    bool StartJob(Job job, DeckRequest request, std::string& problem);
    // The same on the calling thread, for work whose pictures are in
    // memory already (the browser's): the outcome at once.
    DeckReport RunJob(const Job& job, DeckRequest request);
    // The same a step at a time on the calling thread, one step each Pump,
    // for a thread that must keep drawing frames meanwhile (the browser's).
    bool StartWriting(PictureChoice choice, DeckRequest request, std::string& problem);
    void Pump();
    // A Pump now would do some of the stepped job's work.
    bool Pumping() const { return writing_ && !writing_->Waiting(); }
    // The ended job's report, once; the list is refreshed first.
    std::optional<DeckReport> TakeOutcome();
    // Stops the job and waits for it; a deck it made after all is removed.
    void Cancel();

private:
    void Remember();
    std::string FolderOf(const std::string& id) const;  // "" when no deck has it
    bool Claim(DeckRequest& request, std::string& problem);

    std::string folder_;
    Importer importer_;
    std::unique_ptr<JobRunner> runner_;
    std::vector<DeckInfo> decks_;
    std::string chosen_;  // the chosen deck's id; "" for a built-in deck
    std::string rememberedGone_;

    std::unique_ptr<DeckWriting> writing_;  // the stepped job
    bool busy_ = false;
    std::atomic<bool> cancel_{false};
    std::atomic<bool> done_{false};
    DeckReport report_;
};
