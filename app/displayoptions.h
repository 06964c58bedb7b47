#pragma once

// How the window's pixels reach an X server; call before the QApplication exists.
//
// The panel is small and, while work runs, is repainted in many small synchronous steps (a
// lamp, a bar, a few map pixels). Through shared memory each step waits for the server to
// release the previous image; through the socket it does not, and costs a fraction. A user's
// own QT_XCB_NO_MITSHM setting is kept.
void PreferSocketImageTransfer();
