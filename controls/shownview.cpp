#include "shownview.h"

void ShownSettings::Created(const ViewState& state)
{
    m_quality = state.Quality;
    m_linearMode = state.LinearMode;
}

void ShownSettings::Compiled(const ViewState& state)
{
    m_elevated = state.Elevated;
}

View ShownSettings::Of(const ViewState& state) const
{
    View view = ViewOf(state);
    view.Quality = m_quality;
    view.LinearMode = m_linearMode != 0 ? kTrue16 : kFalse16;
    view.Elevated = m_elevated != 0 ? kTrue16 : kFalse16;
    return view;
}
