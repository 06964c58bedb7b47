#include "commandrunner.h"

#include <QAction>
#include <QMouseEvent>
#include <QWidget>

#include "announcer.h"

CommandRunner::CommandRunner(QWidget& window, CommandContext context, Announcer& announcer,
                             std::function<void()> beginUserAction,
                             std::function<QString(const QString&)> outcome)
    : QObject(&window), m_window(window), m_context(context), m_announcer(announcer),
      m_beginUserAction(std::move(beginUserAction)), m_outcome(std::move(outcome))
{
    for (const Command& command : Commands()) {
        auto* action = new QAction(QString::fromUtf8(command.name), &window);
        QList<QKeySequence> shortcuts;
        for (const CommandKey& key : command.keys) {
            if (key.route == KeyRoute::Shortcut) {
                shortcuts << key.key;
            }
        }
        action->setShortcuts(shortcuts);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, [this, &command] { Run(command); });
        window.addAction(action);
        m_actions[&command] = action;
    }
    Watch(window);
}

void CommandRunner::Trigger(const Command& command) const
{
    Action(command).trigger();
}

bool CommandRunner::RunSingleKey(const QKeyEvent& event) const
{
    const Command* command = CommandOfSingleKey(event);
    if (command == nullptr) {
        return false;
    }
    Trigger(*command);
    return true;
}

void CommandRunner::Watch(QObject& watched)
{
    watched.installEventFilter(this);
}

bool CommandRunner::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
        if (button == Qt::BackButton || button == Qt::ForwardButton) {
            Trigger(CommandNamed(button == Qt::BackButton ? command::kBack : command::kForward));
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void CommandRunner::Run(const Command& command)
{
    m_beginUserAction();
    const QString said = m_outcome(command.run(m_context));
    if (!said.isEmpty()) {
        m_announcer.Say(said);
    }
    if (command.area == nullptr) {
        // A command of the views may have shown a dialog, which had the keys: they come back
        // here, window manager or not.
        m_window.activateWindow();
    }
}
