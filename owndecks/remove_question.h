// The question before a deck of yours is removed: its name, remove on the
// left, keep on the right. The keys' choice starts on keep.
#pragma once

#include <string>

#include "deck_box_host.h"
#include "name_pictures.h"

class RemoveQuestion {
public:
    void Ask(const std::string& id) {
        id_ = id;
        choice_ = 0;
    }
    void Clear() { id_.clear(); }
    bool Asked() const { return !id_.empty(); }
    const std::string& Id() const { return id_; }  // the deck asked about, by identity
    // The keys' choice: 1 remove, 0 keep.
    int Choice() const { return choice_; }
    void Choose(int choice) { choice_ = choice; }

    // Drawn for the deck named `name`; the pointer's answer: 1 remove, 0
    // keep, or kNoAnswer.
    int Draw(DeckBoxHost& host, NamePictures& names, const std::string& name);

private:
    std::string id_;
    int choice_ = 0;
};
