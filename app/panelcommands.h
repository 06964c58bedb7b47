#pragma once

#include <QKeySequence>
#include <QList>
#include <string>

#include "commandhost.h"
#include "panellayout.h"

// The panel's thirteen commands in one table: the hot area that runs each, the keys that run it
// whatever has the focus, and what is said after it has run. The window makes its hot areas and
// shortcuts from here, assistive technology's slider steps run the same entries, and the
// README's key list follows it.
struct PanelCommand {
    const panel::HotArea* area;
    QList<QKeySequence> keys;
    void (*run)(CommandHost& host);
    std::string (*said)(const ViewState& state); // nullptr: nothing to say
};

const QList<PanelCommand>& PanelCommands();

// The entry of a hot area's command.
const PanelCommand& CommandOf(const panel::HotArea& area);
