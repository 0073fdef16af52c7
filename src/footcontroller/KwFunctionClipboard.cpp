/*
 * Keeps one copied switch half and one copied override, and turns a paste or reset into parameter
 * edits sent through the switch editor. A function paste writes each field separately and then
 * remembers the parameter it wrote last; takePasteEcho is to be asked about incoming replies and
 * recognises that parameter once. An override paste goes through the editor's setOverride and has
 * no such watch.
 */
#include "footcontroller/KwFunctionClipboard.h"

#include "controls/DropDownCtrl.h"
#include "footcontroller/KwSwitchEditor.h"
#include "footcontroller/KwSwitchParameters.h"
#include "platform/gui/PromptService.h"
#include "protocol/MidiProcessing.h"

namespace
{
constexpr auto boxTitle = "KR5-Edit";
constexpr int lastDefinition = 23;

void tell (const juce::String& text)
{
    PromptService::showMessage (PromptService::Icon::warning, boxTitle, text);
}
} // namespace

//==============================================================================
void KwFunctionClipboard::copyFunction (bool tap)
{
    function = CopiedSwitchFunction::of (editor.getHalfValues (tap));
}

void KwFunctionClipboard::pasteFunction (bool tap)
{
    using namespace KwSwitchParameters;
    using namespace SwitchEditorSupport;

    if (! function.valid)
    {
        tell ("Function clipboard has no data.");
        return;
    }

    // Layout and switch are read once, so all writes of this paste address the same target.
    const auto layout = editor.getCurrentLayout(), s = editor.getCurrentSwitch();
    write (parameterOf (tap, categorySlot, layout, s), (float) function.category);
    write (parameterOf (tap, functionSlot, layout, s), (float) function.function);
    write (parameterOf (tap, displaySlot, layout, s), (float) function.display);

    const auto label = function.customLabel.trim().substring (0, labelLength);
    const auto firstCharacter = parameterOf (tap, customSlot, layout, s);

    // All label positions are written, also those past the text, so that no characters of a longer
    // earlier label remain: "Solo" sends four character codes and then zeros.
    for (int c = 0; c < labelLength; ++c)
        write (firstCharacter + c, c < label.length() ? (float) label[c] : 0.0f);

    for (int i = 0; i < SwitchFunctionValues::numValues; ++i)
        write (parameterOf (tap, firstValueSlot + i, layout, s), (float) function.values[(size_t) i]);

    // The watched parameter must be the one the loop above wrote last; if the order of writes
    // changes, this has to follow. There is a single watch, so a second paste before the echo
    // replaces the first one's.
    pasteWatch = { true, KwSwitchEditor::footControllerObject,
                   parameterOf (tap, firstValueSlot + SwitchFunctionValues::numValues - 1, layout, s) };
}

void KwFunctionClipboard::resetFunction (bool tap)
{
    using namespace SwitchEditorSupport;

    // Switches count from 0 in the editor and from 1 in the question, so switch 0 is asked about
    // as "switch 1".
    const auto question = juce::String::formatted (tap ? "Reset tap function for switch %d?" : "Reset hold function for switch %d?",
                                                   editor.getCurrentSwitch() + 1);

    if (! PromptService::confirm (PromptService::Icon::warning, boxTitle, question))
        return;

    // The parameter numbers come from the drop-downs themselves, so a slot without a drop-down, or
    // with one that is bound to no parameter, is skipped.
    for (auto slot : { (int) categorySlot, (int) functionSlot, (int) displaySlot, 4, 5, 6, 7, 8, 9 })
        if (auto* dropDown = editor.getFunctionDropDown (tap, slot); dropDown != nullptr && dropDown->getParamId() != QELEffectParam::noParam)
            editor.setParameter (ParamEdit { dropDown->getEffectId(), dropDown->getParamId(), paramKindResetValue, 0.0f }, false,
                                 nullptr);
}

void KwFunctionClipboard::write (int parameterId, float value)
{
    editor.setParameter (ParamEdit { (juce::uint16) KwSwitchEditor::footControllerObject, (juce::uint16) parameterId,
                                     paramKindSetValue, value },
                         false, nullptr);
}

bool KwFunctionClipboard::takePasteEcho (int objectId, int parameterId) noexcept
{
    // Object and parameter must both match, and other replies leave the watch armed. A match
    // disarms it, so later replies for the same parameter are treated as ordinary ones.
    if (! pasteWatch.armed || objectId != pasteWatch.objectId || parameterId != pasteWatch.parameterId)
        return false;

    pasteWatch.armed = false;
    return true;
}

//==============================================================================
void KwFunctionClipboard::copyOverride()
{
    overrideValue = editor.getSwitchValues (editor.getCurrentSwitch()).perPresetOverride.value;
}

void KwFunctionClipboard::pasteOverride()
{
    // Only "none" (-1) and the 24 per-preset switches are overrides; the empty mark is not.
    if (overrideValue < -1 || overrideValue > lastDefinition)
    {
        tell ("Per-Preset Override clipboard has no data.");
        return;
    }

    // A copied -1 passes the range check above and is handed on like a switch number, which is how
    // a paste can clear an override.
    editor.setOverride (overrideValue);
}
