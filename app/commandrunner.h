#pragma once

#include <QObject>
#include <functional>
#include <map>

#include "commandtable.h"

class Announcer;
class QAction;
class QWidget;

// Runs the commands of the table as user actions. Each command is one QAction on the window,
// with its shortcuts; its single keys come from the window's key events (after the screen
// reader and the focused control have left them), and the mouse's back and forward buttons,
// over the window or its 3D view, trigger Back and Forward. Every way in triggers the action,
// and every run is the same: begin a user action, run the command, say its words, and give the
// keys back to the window where a dialog may have taken them.
class CommandRunner : public QObject {
    Q_OBJECT

public:
    // `outcome` turns a command's words into what is said (a cancelled field says so instead).
    CommandRunner(QWidget& window, CommandContext context, Announcer& announcer,
                  std::function<void()> beginUserAction,
                  std::function<QString(const QString&)> outcome);

    QAction& Action(const Command& command) const { return *m_actions.at(&command); }
    void Trigger(const Command& command) const;
    void Trigger(const panel::HotArea& area) const { Trigger(CommandOf(area)); }
    // Runs the command whose single key the event is; false when there is none.
    bool RunSingleKey(const QKeyEvent& event) const;
    // Also takes the mouse's back and forward buttons over `watched` (the 3D view's window).
    void Watch(QObject& watched);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Run(const Command& command);

    QWidget& m_window;
    CommandContext m_context;
    Announcer& m_announcer;
    std::function<void()> m_beginUserAction;
    std::function<QString(const QString&)> m_outcome;
    std::map<const Command*, QAction*> m_actions;
};
