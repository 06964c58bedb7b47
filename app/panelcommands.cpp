#include "panelcommands.h"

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

} // namespace

const QList<PanelCommand>& PanelCommands()
{
    static const QList<PanelCommand> commands{
        {&panel::kExit, QKeySequence::keyBindings(QKeySequence::Quit), lblExit_Click, nullptr},
        {&panel::kCalcMode, {Qt::Key_L}, lblCalcMode_Click, CalculationText},
        {&panel::kCodeAltitude, {Qt::Key_E}, lblCodeAltitude_Click, MappingText},
        {&panel::kQualityPlus, {Qt::Key_PageUp}, lblQualityPlus_Click, QualityText},
        {&panel::kQualityMinus, {Qt::Key_PageDown}, lblQualityMinus_Click, QualityText},
        {&panel::kZoomIn,
         {Qt::Key_Plus, Qt::Key_Equal, Qt::KeypadModifier | Qt::Key_Plus},
         lblZoomIn_Click,
         DistanceText},
        {&panel::kZoomOut,
         {Qt::Key_Minus, Qt::KeypadModifier | Qt::Key_Minus},
         lblZoomOut_Click,
         DistanceText},
        {&panel::kDown, {Qt::Key_Down}, lblDown_Click, HeightText},
        {&panel::kUp, {Qt::Key_Up}, lblUp_Click, HeightText},
        {&panel::kRotateRight, {Qt::Key_Right}, lblRotateRight_Click, AngleText},
        {&panel::kRotateLeft, {Qt::Key_Left}, lblRotateLeft_Click, AngleText},
        {&panel::kCreate,
         {Qt::ControlModifier | Qt::Key_Return, Qt::ControlModifier | Qt::Key_Enter},
         lblCreate_Click,
         Created},
        {&panel::kRender, {Qt::Key_F5}, lblRender_Click, Rendered},
    };
    return commands;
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
