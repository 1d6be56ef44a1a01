// The rate a window draws at: its frame cap, or the display's own refresh rate.
#pragma once

namespace engine {

// A cap of this many frames a second means the display's own rate.
inline constexpr int kDisplayFrameRate = 0;
// What a display that reports no refresh rate is taken to run at.
inline constexpr int kFallbackFrameRate = 60;

// `cap` frames a second when it is one; for kDisplayFrameRate (or any other non-positive cap)
// the display's rate, and kFallbackFrameRate when that is unknown (reported as 0 or less).
constexpr int frameRateFor(int cap, int displayRate) {
    if (cap > 0) return cap;
    return displayRate > 0 ? displayRate : kFallbackFrameRate;
}

}  // namespace engine
