// Fingers in numbered slots, the first one standing for the mouse (see
// touch_slots.h).
#include "touch_slots.h"

// A lifted finger's id stays in id_, so used_ must be checked as well or a freed slot would match.
int TouchSlots::Find(long id) const {
    for (int i = 0; i < kSlots; ++i)
        if (used_[i] && id_[i] == id) return i;
    return -1;
}

int TouchSlots::Down(long id, float x, float y) {
    int slot = Find(id);
    // Searched only when the id holds no slot yet; a repeated Down for a held finger keeps its
    // slot and just moves it.
    for (int i = 0; slot < 0 && i < kSlots; ++i)
        if (!used_[i]) slot = i;
    if (slot < 0) return -1;
    used_[slot] = true;
    id_[slot] = id;
    x_[slot] = x;
    y_[slot] = y;
    return slot;
}

int TouchSlots::Move(long id, float x, float y) {
    int slot = Find(id);
    if (slot < 0) return -1;
    x_[slot] = x;
    y_[slot] = y;
    return slot;
}

int TouchSlots::Up(long id) {
    int slot = Find(id);
    if (slot >= 0) used_[slot] = false;
    return slot;
}

void TouchSlots::Clear() { used_.fill(false); }
