// The field that asks for a deck's new name, where the page has no text
// field of its own: the old name shows selected, as a text field shows it,
// and the first key typed replaces it; Enter keeps the name, Escape or the
// cross lets it be. It takes the typing while it shows.
#pragma once

#include <string>
#include <utility>

#include "deck_box_host.h"
#include "name_pictures.h"

class RenameField {
public:
    void Open(const std::string& id, const std::string& name) {
        id_ = id;
        text_ = name;
        whole_ = true;
        typedAnswer_ = -1;
    }
    bool Shown() const { return !id_.empty(); }
    const std::string& Id() const { return id_; }  // the deck being renamed, by identity
    std::string Close() { return std::exchange(id_, {}); }
    const std::string& Text() const { return text_; }  // the name as typed so far

    // This tick's typing, taken whether or not the field shows, so that
    // nothing typed during a game turns up in it later.
    void Type(const std::string& typed);
    // Drawn; the answer typed or pressed: 1 keep the name, 0 cancel, or
    // kNoAnswer.
    int Draw(DeckBoxHost& host, NamePictures& names);

private:
    std::string id_;
    std::string text_;
    bool whole_ = false;    // the old name, selected: typing replaces it
    int typedAnswer_ = -1;  // typed: 1 Enter, 0 Escape
};
