#pragma once

#include "fieldkernel.h"
#include "statusfeedback.h"
#include "viewstate.h"

constexpr int kRowsPerProgressStep = 6; // one progress bar character per six rows
// The length of the creation progress bar at its last update, at the last row: 25 characters.
constexpr int kCreateProgressSteps = (kSamples - 1) / kRowsPerProgressStep;

// Samples the view window into the HeightField, showing the creation lamp, the busy cursor
// and the growing progress bar meanwhile: the update for rows 6k..6k+5 comes after rows
// 0..6k-1 are stored and before any of them is.
void CreateFractal(ViewState& state, StatusFeedback& feedback,
                   const FieldKernel& kernel = BestKernel());
