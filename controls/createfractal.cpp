#include "createfractal.h"

#include "field.h"

void CreateFractal(ViewState& state, StatusFeedback& feedback, const FieldKernel& kernel)
{
    feedback.BeginBusy(Lamp::Create);
    feedback.ShowProgress(Bar::CreateProgress, 0);
    SampleField(
        state, kRowsPerProgressStep,
        [&feedback](int rows) {
            if (rows < kSamples) { // the bar of the next rows, before they are computed
                feedback.ShowProgress(Bar::CreateProgress, rows / kRowsPerProgressStep);
            }
        },
        kernel);
    feedback.EndBusy(Lamp::Create);
    feedback.ClearProgress(Bar::CreateProgress);
}
