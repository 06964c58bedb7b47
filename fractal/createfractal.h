#pragma once

#include "fieldkernel.h"
#include "statusfeedback.h"
#include "viewstate.h"

constexpr int kSamples = 151;          // sample points per axis
constexpr int kRowsPerProgressStep = 6; // one progress bar character per six rows

// The sample step of a view window, taken from its real extent for both axes.
inline double SampleStep(double reMin, double reMax)
{
    return (reMax - reMin) / kSamples;
}

// Sample i (0..150) along an axis that starts at `first`.
inline double SampleAt(double first, double step, int i)
{
    return first + i * step;
}

// Whether the samples along an axis, computed as a field computes them, strictly increase:
// false once the window is too narrow for the spacing of doubles there, or not finite.
bool SamplesIncrease(double first, double step);

// Samples the view window on the 151 x 151 grid and stores the rounded heights in the
// HeightField, showing the creation lamp and progress bar meanwhile. The kernel changes only
// the speed, never a height nor the order of the feedback: the progress update for rows
// 6k..6k+5 comes after rows 0..6k-1 are stored and before any of them is.
void CreateFractal(ViewState& state, StatusFeedback& feedback, const FieldKernel& kernel = BestKernel());
