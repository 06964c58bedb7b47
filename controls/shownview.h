#pragma once

#include "view.h"

// What the screen shows. A command changes Quality and LinearMode for the next field and
// Elevated for the next surface; until those are made, the screen still shows the settings the
// field on show was created with and its surface compiled with. The window and the camera are
// shown as soon as they change.
class ShownSettings {
public:
    // A field has been created from `state`.
    void Created(const ViewState& state);
    // A surface has been compiled from `state`.
    void Compiled(const ViewState& state);

    int16_t FieldQuality() const { return m_quality; }
    // A field was cancelled: the state's window and depth go back to those of the field on
    // show. Quality and the calculation mode stay as the panel shows them, pending.
    void Restore(ViewState& state) const;

    // The view on screen: the state's window and camera with the settings shown. A view kept
    // in a file, on the clipboard or in a picture reopens to this screen.
    View Of(const ViewState& state) const;

private:
    int16_t m_quality = ViewState{}.Quality;
    Bool16 m_linearMode = ViewState{}.LinearMode;
    Bool16 m_elevated = ViewState{}.Elevated;
    DepthSettings m_depth{};
    PlaneWindow m_window{};
    DeepText m_deep{};
};
