// The question when a deck file brings a deck that is here already (the
// same identity, whatever either is called): replace it on the left, keep
// both on the right; Back, or closing the box, opens nothing. The keys'
// choice starts on keep both.
#pragma once

#include <string>
#include <utility>

#include "deck_box_host.h"
#include "name_pictures.h"

class SameDeckQuestion {
public:
    // Answers besides 1 replace and 0 keep both.
    static constexpr int kNeither = 2;

    void Ask(const std::string& file, const std::string& sameAs) {
        file_ = file;
        sameAs_ = sameAs;
        choice_ = 0;
    }
    void Clear() { file_.clear(); }
    bool Asked() const { return !file_.empty(); }
    const std::string& SameAs() const { return sameAs_; }  // the deck here, by identity
    std::string TakeFile() { return std::exchange(file_, {}); }
    int Choice() const { return choice_; }
    void Choose(int choice) { choice_ = choice; }

    // Drawn for the deck here named `name`; the pointer's answer: 1
    // replace, 0 keep both, or kNoAnswer.
    int Draw(DeckBoxHost& host, NamePictures& names, const std::string& name);

private:
    std::string file_;    // the deck file, the question's
    std::string sameAs_;
    int choice_ = 0;
};
