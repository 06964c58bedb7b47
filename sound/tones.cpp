#include "tones.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sound {

namespace {

// The limit's timbre: the odd harmonics of a square wave, the first three, band-limited well
// below half the sample rate for every height.
double LimitWave(double phase)
{
    return (std::sin(phase) + std::sin(3 * phase) / 3 + std::sin(5 * phase) / 5) / 1.2;
}

// The envelope of frame i of a tone `frames` long: a raised cosine in and out, then silence.
double Envelope(int i, int frames)
{
    const int sounding = frames - kGapFrames;
    if (i >= sounding) {
        return 0.0;
    }
    const int fromEdge = std::min(i, sounding - 1 - i);
    if (fromEdge >= kFadeFrames) {
        return 1.0;
    }
    return 0.5 - 0.5 * std::cos(std::numbers::pi * fromEdge / kFadeFrames);
}

double PanOf(int x)
{
    return static_cast<double>(x) / (kSamples - 1);
}

} // namespace

double PitchOf(int32_t height)
{
    return 200.0 * std::exp2(static_cast<double>(height) / 64.0);
}

Tone SampleTone(const ViewState& state, int x, int y)
{
    return {state.HeightField(x, y), state.AtLimit(x, y), PanOf(x)};
}

std::vector<Tone> RowTones(const ViewState& state, int y)
{
    std::vector<Tone> tones;
    for (int x = 0; x < kSamples; ++x) {
        tones.push_back(SampleTone(state, x, y));
    }
    return tones;
}

std::vector<Tone> ColumnTones(const ViewState& state, int x)
{
    std::vector<Tone> tones;
    for (int y = 0; y < kSamples; ++y) {
        tones.push_back(SampleTone(state, x, y));
    }
    return tones;
}

std::vector<float> Synthesize(const std::vector<Tone>& tones, int framesEach)
{
    std::vector<float> samples;
    samples.reserve(tones.size() * static_cast<std::size_t>(framesEach) * kChannels);
    double phase = 0.0;
    for (const Tone& tone : tones) {
        const double step = 2 * std::numbers::pi * PitchOf(tone.height) / kSampleRate;
        const double angle = std::clamp(tone.pan, 0.0, 1.0) * std::numbers::pi / 2;
        const double left = std::cos(angle), right = std::sin(angle);
        for (int i = 0; i < framesEach; ++i) {
            const double wave = tone.atLimit ? LimitWave(phase) : std::sin(phase);
            const double value = kLoudness * Envelope(i, framesEach) * wave;
            samples.push_back(static_cast<float>(value * left));
            samples.push_back(static_cast<float>(value * right));
            phase = std::fmod(phase + step, 2 * std::numbers::pi);
        }
    }
    return samples;
}

} // namespace sound
