// Fingers on a touch screen in numbered slots. A finger keeps its slot while
// it is down and takes the lowest free one when it lands, so the first finger
// is slot 0 (which the backends treat as the mouse). A slot keeps its last
// position after its finger lifts: a tap that comes and goes between two
// updates must still be found where it was.
#pragma once

#include <array>

class TouchSlots {
public:
    static constexpr int kSlots = 10;

    // Slot of a new finger, or -1 when every slot is taken.
    int Down(long id, float x, float y);
    // Slot of a finger that moved, or -1 when it is not one of ours.
    int Move(long id, float x, float y);
    // Slot freed by a lifted finger, or -1.
    int Up(long id);
    void Clear();

    bool Held(int slot) const { return Valid(slot) && used_[slot]; }
    float X(int slot) const { return Valid(slot) ? x_[slot] : 0.0f; }
    float Y(int slot) const { return Valid(slot) ? y_[slot] : 0.0f; }

private:
    static bool Valid(int slot) { return slot >= 0 && slot < kSlots; }
    int Find(long id) const;
    std::array<bool, kSlots> used_{};
    std::array<long, kSlots> id_{};
    std::array<float, kSlots> x_{}, y_{};
};
