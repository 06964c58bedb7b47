#include "createfractal.h"

#include "deepwindow.h"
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

int32_t FixedLimit(const ViewState& state)
{
    return state.Depth.limit != 0 ? state.Depth.limit : int32_t{state.Quality};
}

std::optional<DepthField> SampleStateField(const ViewState& state, const DepthProgress& progress)
{
    if (!state.Deep.Empty()) {
        const std::optional<DeepWindow> deep = DeepWindowOf(state.Deep);
        if (!deep) {
            return std::nullopt;
        }
        if (!state.Depth.automatic) {
            return SampleDeepField(*deep, FixedLimit(state), progress);
        }
        std::optional<DepthChoice> choice =
            ChooseDeepDepth(*deep, kAutoDepthPasses, kDepthLimitMax, progress);
        if (!choice) {
            return std::nullopt;
        }
        return std::move(choice->field);
    }
    const PlaneWindow window = PlaneWindow::Of(state);
    if (!state.Depth.automatic) {
        return SampleDepthField(window, FixedLimit(state), progress);
    }
    std::optional<DepthChoice> choice =
        ChooseDepth(window, kAutoDepthPasses, kDepthLimitMax, progress);
    if (!choice) {
        return std::nullopt;
    }
    return std::move(choice->field);
}

std::optional<int32_t> CreateField(ViewState& state, StatusFeedback& feedback,
                                   const DepthProgress& progress)
{
    if (state.Depth.AsPanel() && state.Deep.Empty()) {
        CreateFractal(state, feedback);
        state.FieldLimit = state.Quality;
        // Which samples stay at the limit: the same iteration, told per sample.
        if (const std::optional<DepthField> field =
                SampleDepthField(PlaneWindow::Of(state), state.FieldLimit)) {
            StoreAtLimit(*field, state.AtLimit);
            StorePasses(*field, state.FieldPasses);
        }
        return state.FieldLimit;
    }
    feedback.BeginBusy(Lamp::Create);
    const std::optional<DepthField> field = SampleStateField(state, progress);
    if (field) {
        StoreHeights(DepthHeights(*field, state.Depth.relief, state.LinearMode), state.HeightField);
        StoreAtLimit(*field, state.AtLimit);
        StorePasses(*field, state.FieldPasses);
    }
    feedback.EndBusy(Lamp::Create);
    feedback.ClearProgress(Bar::CreateProgress);
    if (!field) {
        return std::nullopt;
    }
    state.FieldLimit = field->limit;
    return field->limit;
}
