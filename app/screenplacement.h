#pragma once

class QWidget;

// Moves a top-level window so that it is centred on the primary screen. Under Wayland the
// compositor places windows and this has no effect.
void CentreOnScreen(QWidget& window);
