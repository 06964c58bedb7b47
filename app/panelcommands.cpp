#include "panelcommands.h"

#include <QKeyEvent>
#include <stdexcept>

#include "commands.h"
#include "narration.h"

namespace {

std::string Created(const ViewState& state)
{
    return "created, " + WindowText(state);
}

std::string Rendered(const ViewState& state)
{
    return "rendered, " + MappingText(state);
}

// The keys of a row: single keys, which reach the screen reader first, and shortcuts.
CommandKey Single(QKeyCombination key)
{
    return {QKeySequence(key), KeyRoute::ScreenReaderFirst};
}

CommandKey Shortcut(QKeyCombination key)
{
    return {QKeySequence(key), KeyRoute::Shortcut};
}

QList<CommandKey> Shortcuts(QKeySequence::StandardKey standard)
{
    QList<CommandKey> keys;
    for (const QKeySequence& key : QKeySequence::keyBindings(standard)) {
        keys.append({key, KeyRoute::Shortcut});
    }
    return keys;
}

} // namespace

const QList<PanelCommand>& PanelCommands()
{
    // No key of the keypad: its keys are the screen reader's (Orca's desktop layout reviews the
    // screen with them).
    static const QList<PanelCommand> commands{
        {&panel::kExit, Shortcuts(QKeySequence::Quit), lblExit_Click, nullptr},
        {&panel::kCalcMode, {Single(Qt::Key_L)}, lblCalcMode_Click, CalculationText},
        {&panel::kCodeAltitude, {Single(Qt::Key_E)}, lblCodeAltitude_Click, MappingText},
        {&panel::kQualityPlus, {Single(Qt::Key_PageUp)}, lblQualityPlus_Click, QualityText},
        {&panel::kQualityMinus, {Single(Qt::Key_PageDown)}, lblQualityMinus_Click, QualityText},
        {&panel::kZoomIn,
         {Single(Qt::Key_Plus), Single(Qt::Key_Equal)},
         lblZoomIn_Click,
         DistanceText},
        {&panel::kZoomOut, {Single(Qt::Key_Minus)}, lblZoomOut_Click, DistanceText},
        {&panel::kDown, {Single(Qt::Key_Down)}, lblDown_Click, HeightText},
        {&panel::kUp, {Single(Qt::Key_Up)}, lblUp_Click, HeightText},
        {&panel::kRotateRight, {Single(Qt::Key_Right)}, lblRotateRight_Click, AngleText},
        {&panel::kRotateLeft, {Single(Qt::Key_Left)}, lblRotateLeft_Click, AngleText},
        {&panel::kCreate,
         {Shortcut(Qt::ControlModifier | Qt::Key_Return),
          Shortcut(Qt::ControlModifier | Qt::Key_Enter)},
         lblCreate_Click,
         Created},
        {&panel::kRender, {Single(Qt::Key_F5)}, lblRender_Click, Rendered},
    };
    return commands;
}

bool IsSingleKey(const QKeyEvent& event, const QKeySequence& key)
{
    if (key.count() != 1 || (event.modifiers() & Qt::KeypadModifier)) {
        return false;
    }
    Qt::KeyboardModifiers modifiers = event.modifiers();
    const QString text = event.text();
    if (!text.isEmpty() && !text.front().isLetter()) {
        modifiers &= ~Qt::ShiftModifier; // Shift made the character: Shift+= is +
    }
    return key[0] == QKeyCombination(modifiers, static_cast<Qt::Key>(event.key()));
}

const PanelCommand* CommandOfSingleKey(const QKeyEvent& event)
{
    for (const PanelCommand& command : PanelCommands()) {
        for (const CommandKey& key : command.keys) {
            if (key.route == KeyRoute::ScreenReaderFirst && IsSingleKey(event, key.key)) {
                return &command;
            }
        }
    }
    return nullptr;
}

const PanelCommand& CommandOf(const panel::HotArea& area)
{
    for (const PanelCommand& command : PanelCommands()) {
        if (command.area == &area) {
            return command;
        }
    }
    throw std::logic_error("a hot area without its command");
}
