// Pan, rate and volume as the mixer's position, pitch and gain (see
// params.h).
#include "params.h"

#include <algorithm>
#include <cmath>

PanPosition PanToPosition(float pan) {
    if (!(pan == pan)) pan = 0;  // NaN
    double p = std::clamp(static_cast<double>(pan), -1.0, 1.0);
    return {static_cast<float>(p), 0.0f, static_cast<float>(-std::sqrt(1.0 - p * p))};
}

float ClampPitch(float rate) {
    // The mixer takes pitch from 0 up; beyond a few octaves it caps anyway.
    constexpr float kMaxPitch = 255.0f;
    if (!(rate == rate)) return 1.0f;
    return std::clamp(rate, 0.0f, kMaxPitch);
}

float ClampGain(float volume) {
    if (!(volume == volume)) return 0.0f;
    return std::clamp(volume, 0.0f, 1.0f);
}
