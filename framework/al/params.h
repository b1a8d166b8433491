// The sound channels' parameters as the mixer takes them: pan as a position,
// rate as pitch, volume as gain, each kept within what the mixer accepts. No
// AL call, so the unit tests run without a device.
#pragma once

// A pan of -1 (left) to 1 (right) as a listener-relative position on the unit
// circle in front of the listener, so the distance (and with it the gain)
// stays the same whatever the pan.
struct PanPosition {
    float x, y, z;
};
PanPosition PanToPosition(float pan);
// Rate as pitch within what the mixer accepts; a nonsense rate plays normally.
float ClampPitch(float rate);
// Volume as gain, 0 silent to 1 full.
float ClampGain(float volume);
