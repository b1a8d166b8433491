// The notice that says what became of a deck: made, refused, removed,
// renamed, with a few lines of notes. It shows for a time that grows with
// what there is to read, fades out, and in the menu a press on it lets it
// go at once. Drawn over everything, where it covers no control of the
// menu.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "deck_box_host.h"
#include "name_pictures.h"

// What a notice shows: the outcome, then a few lines, then how many more.
std::vector<std::string> NoticeLines(const std::string& outcome, const std::vector<std::string>& notes,
                                     std::size_t width, std::size_t maxLines);

class DeckNotice {
public:
    void Say(const std::string& text, std::vector<std::string> notes = {});
    // Its whole text: the outcome, then each note.
    std::string Text() const;
    // One tick of its time; it waits while a deck is being made.
    void Tick(bool waiting) {
        if (ticks_ > 0 && !waiting) --ticks_;
    }
    // A press on it this tick, which lets it go.
    bool Pressed(const DeckBoxHost& host) const;
    void LetGo();
    void Draw(DeckBoxHost& host, NamePictures& names);

private:
    std::string text_;
    std::vector<std::string> notes_;
    int ticks_ = 0;
    float box_[4] = {0, 0, 0, 0};  // where it was drawn last
};
