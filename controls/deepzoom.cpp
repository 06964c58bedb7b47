#include "deepzoom.h"

#include "deepwindow.h"
#include "field.h"

bool ZoomsDeep(const ViewState& state, bool doublesCanShow)
{
    return !state.Deep.Empty() || (!doublesCanShow && GoesDeep(state.Depth));
}

bool ZoomDeep(ViewState& state, double sx, double sy, double scale)
{
    const std::optional<DeepWindow> window = state.Deep.Empty()
                                                 ? DeepOfDoubles(PlaneWindow::Of(state), scale)
                                                 : DeepWindowOf(state.Deep);
    if (!window) {
        return false;
    }
    const DeepWindow next = ZoomedAround(*window, sx, sy, scale);
    if (!AtLeastDeepest(next)) {
        return false;
    }
    const PlaneWindow doubles = NearestDoubles(next);
    doubles.ApplyTo(state);
    state.Deep = scale > 1 && ShowableWindow(doubles) ? DeepText{} : TextOf(next);
    return true;
}
