#pragma once

#include <functional>

#include "fieldkernel.h"
#include "planewindow.h"
#include "viewstate.h"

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

// A window the program can still show: every bound and the real extent are finite, and the
// samples strictly increase along both axes (a window narrower than about 151 spacings of the
// doubles where it lies would repeat samples). Both axes step by the real extent; imMax is
// checked only for being finite.
bool ShowableWindow(double reMin, double reMax, double imMin, double imMax);
inline bool ShowableWindow(const PlaneWindow& window)
{
    return ShowableWindow(window.reMin, window.reMax, window.imMin, window.imMax);
}

// Told the number of rows of the field stored so far.
using RowsStored = std::function<void(int rows)>;

// Samples the view window of `state` (ReMin, ImMin, ReMax; Quality and LinearMode) on the
// 151 x 151 grid and stores the rounded heights in its HeightField. The rows are stored in
// blocks of `rowsPerBlock`, each as soon as all its points are finished, and `stored` is told
// after each block; no row of a later block is stored by then. The kernel changes only the
// speed, never a height nor the order of the blocks.
void SampleField(ViewState& state, int rowsPerBlock, const RowsStored& stored,
                 const FieldKernel& kernel = BestKernel());
