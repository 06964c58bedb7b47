#pragma once

#include <QKeySequence>
#include <QList>
#include <string>

#include "commandhost.h"
#include "panellayout.h"

class QKeyEvent;

// How a key reaches what it runs. A window-wide shortcut is taken by Qt before any widget sees
// the key, and before the accessibility bridge can hand it to the screen reader; a key event goes
// to the screen reader first (which keeps the keys it uses: Orca's keypad, Orca's modifier with
// a letter), then to the focused control, then to the window.
enum class KeyRoute {
    Shortcut,          // a key with Ctrl or Alt, which screen readers leave to the program
    ScreenReaderFirst, // a single key: the window runs it as a key event nobody else took
};

struct CommandKey {
    QKeySequence key;
    KeyRoute route;
};

// The panel's thirteen commands in one table: the hot area that runs each, the keys that run it
// whatever has the focus (and how each reaches it), and what is said after it has run. The
// window makes its hot areas, shortcuts and single keys from here, assistive technology's slider
// steps run the same entries, and the README's key list follows it.
struct PanelCommand {
    const panel::HotArea* area;
    QList<CommandKey> keys;
    void (*run)(CommandHost& host);
    std::string (*said)(const ViewState& state); // nullptr: nothing to say
};

const QList<PanelCommand>& PanelCommands();

// The entry of a hot area's command.
const PanelCommand& CommandOf(const panel::HotArea& area);

// Whether a key event is the single key `key` (KeyRoute::ScreenReaderFirst). A key of the keypad
// never is: the keypad is the screen reader's, though Qt gives its keys the codes of the arrows,
// Home, Page Up and +. Shift counts only where it does not make the character itself (+ is
// typed as Shift+= on many keyboards, and is +).
bool IsSingleKey(const QKeyEvent& event, const QKeySequence& key);

// The command whose single key a key event is; nullptr if none.
const PanelCommand* CommandOfSingleKey(const QKeyEvent& event);
