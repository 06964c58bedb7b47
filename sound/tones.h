#pragma once

// The landscape as sound: a row or a column of the field as a run of short tones, one per
// sample, in order, and the height under the crosshair as one longer tone. Pitch rises with
// height (200 Hz at height 0, an octave per 64), samples at the limit have a timbre of their
// own (odd harmonics, a hollow sound, over the sine of an escaping sample), and stereo pan
// follows x, from left to right. Pure functions: tones in, 48 kHz stereo samples out.

#include <cstdint>
#include <vector>

#include "viewstate.h"

namespace sound {

constexpr int kSampleRate = 48000;
constexpr int kChannels = 2; // left, right, interleaved
// A tone of a played row or column: 8 ms, of which the last 0.5 ms are silent, so that every
// tone is heard (and counted) as one; 151 of them take 1.2 s.
constexpr int kRowToneFrames = kSampleRate * 8 / 1000;
// The tone of the height under the moving crosshair: 40 ms.
constexpr int kCrosshairToneFrames = kSampleRate * 40 / 1000;
// Each tone fades in and out over 1 ms (no clicks) and ends in 0.5 ms of silence.
constexpr int kFadeFrames = kSampleRate / 1000;
constexpr int kGapFrames = kSampleRate / 2000;
// The peak amplitude of a tone (of 1.0 full scale).
constexpr double kLoudness = 0.5;

// The pitch of a height, in Hz: 200 * 2^(h / 64), from 200 Hz at 0 to about 3165 Hz at 255.
double PitchOf(int32_t height);

struct Tone {
    int32_t height = 0;
    bool atLimit = false; // the sample did not escape: the limit's timbre
    double pan = 0.5;     // 0 all left, 1 all right; equal power between
};

// The tones of row y of the field on show, x = 0..150 from left to right, each panned by its x.
std::vector<Tone> RowTones(const ViewState& state, int y);
// The tones of column x, y = 0..150, all panned by that x.
std::vector<Tone> ColumnTones(const ViewState& state, int x);
// The tone of sample (x, y), panned by its x.
Tone SampleTone(const ViewState& state, int x, int y);

// The samples of `tones` one after another, `framesEach` frames each, as interleaved stereo
// floats: the phase runs on from tone to tone, so that equal heights make one steady pitch.
std::vector<float> Synthesize(const std::vector<Tone>& tones, int framesEach);

} // namespace sound
