/*
 * Gives the foot-switch editors their shared widgets, message boxes and device requests. The skin
 * names of the drop-downs turn into indices through functionIndexOf, and makeFunctionDropDown
 * relies on the same numbering to spot the custom label slot. Requests go through askTracked,
 * which ties each one to the state of its TrackedValue. The functions keep no state of their own.
 */
#include "footcontroller/SwitchEditorSupport.h"

#include "controls/DropDownCtrl.h"
#include "device/Ded3DeviceManager.h"
#include "controls/factory/ControlManager.h"
#include "params/TrackedValue.h"
#include "desktop/PromptService.h"
#include "protocol/MidiProcessing.h"
#include "skin/SkinValues.h"
#include "widgets/QELPaintedButton.h"

namespace
{
constexpr auto boxTitle = "KR5-Edit";
// One less than PPSwitchParameters::labelLength: a label of ten characters leaves the eleventh
// parameter written as 0.
constexpr int customLabelLength = 10;
constexpr auto twoBlanks = "  ";

/** The skin names of one half's drop-downs, in slot order. */
const char* const slotNames[SwitchEditorSupport::slotsPerHalf] { "Category", "Function", "Display", "Custom", "Value1",
                                                                 "Value2",   "Value3",   "Value4",  "Value5", "Value6" };
} // namespace

namespace SwitchEditorSupport
{
void warn (const juce::String& text)
{
    PromptService::showMessage (PromptService::Icon::warning, boxTitle, text);
}

bool confirm (const juce::String& question)
{
    return PromptService::confirm (PromptService::Icon::warning, boxTitle, question);
}

int functionIndexOf (const juce::String& name)
{
    for (int half = 0; half < 2; ++half)
        for (int slot = 0; slot < slotsPerHalf; ++slot)
            if (name == juce::String ("dd") + (half == 0 ? "Tap" : "Hold") + slotNames[slot])
                return half * slotsPerHalf + slot;

    return -1;
}

std::unique_ptr<Z3DropDownCtrl> makeFunctionDropDown (const juce::XmlElement& element, const DropDownProperties& style,
                                                      juce::Point<int> origin, int objectId)
{
    auto dropDown = Z3DropDownCtrl::create (style);
    dropDown->setTopLeftPosition (origin + parseIntRectangle (element.getStringAttribute ("bounds")).getPosition());
    dropDown->setEffectId ((juce::uint16) objectId);

    if (auto* caption = dropDown->getCaptionLabel())
        caption->setText (element.getStringAttribute ("label"), juce::dontSendNotification);

    // The remainder makes tap (3) and hold (13) both match customSlot. An unknown name gives -1 %
    // 10 = -1 in C++, so it stays an ordinary drop-down.
    if (functionIndexOf (element.getStringAttribute ("name")) % slotsPerHalf == customSlot)
    {
        dropDown->setFreeValueMode (1);
        dropDown->setValueInputRestrictions (customLabelLength, Ded3ControlManager::getNameCharacters());
        dropDown->setDisabledText (twoBlanks);
    }

    return dropDown;
}

bool askTracked (Z3ComponentComm& comm, int object, TrackedValue& value, bool force, bool text, int parameterId)
{
    // A forced request skips the settled check altogether; otherwise an unsettled value is left
    // untouched and false tells the caller that nothing was sent.
    if (! force && ! comm.getWatchedObjects().isSettled ((juce::uint16) object, &value))
        return false;

    // The request is opened on the value before it is sent, so the value's state is already in
    // place when the answer comes.
    value.beginRequest();

    if (text)
        comm.requestParamValueText (object, parameterId);
    else
        comm.requestParamIntegerValue (object, parameterId);

    return true;
}

void refreshPresetNamesWhenIncomplete (const Z3ComponentComm::Services& services)
{
    auto* devices = services.devices;

    if (devices == nullptr)
        return;

    DeviceVersionInfo version;
    devices->getIdentity().getVersionInfo (version, false);
    juce::StringArray names;
    devices->getNames().getPresetNames (names, false);
    DeviceSystemInfo system;
    // The system info is optional: when it can't be read, the expected count is worked out from
    // the version alone.
    const auto hasSystem = devices->getIdentity().getSystemInfo (system);
    const auto* midi = services.midi;

    // All the conditions must hold together; the running check keeps a repeated call from starting
    // a second refresh over the first.
    if (names.size() != getPresetCountForModel (version, hasSystem ? &system : nullptr) && midi != nullptr
        && midi->isConnected() && ! devices->getOperations().refreshPresetNames.isRunning())
        devices->getNames().startRefreshPresetNames();
}

void numberFocusOrder (const juce::Array<juce::Component*>& order)
{
    // Starts at 1 because JUCE treats an explicit focus order of 0 as none set. Absent components
    // use up no number: A, null, B become 1 and 2.
    int position = 1;

    for (auto* component : order)
    {
        if (component == nullptr)
            continue;

        component->setWantsKeyboardFocus (true);
        component->setExplicitFocusOrder (position++);
    }
}
std::unique_ptr<QELPaintedButton> makeColourSwatch (const juce::XmlElement& element, const QELPaintedButtonStyle& style,
                                                    juce::Point<int> origin, juce::Button::Listener& listener)
{
    auto button = QELPaintedButton::createFromProps (style);
    const auto fill = parseSkinColour (element.getStringAttribute ("fillColor"));
    button->setTopLeftPosition (origin + parseIntRectangle (element.getStringAttribute ("bounds")).getPosition());
    button->setFillColours (fill, fill);
    // The fill stays the same under the mouse, so the swatch keeps showing its true colour; only
    // border and label change.
    button->setMouseOverColours (style.borderOver, fill, style.labelOver);
    button->setTooltip (element.getStringAttribute ("name"));
    button->setButtonText ({});
    button->setClickingTogglesState (false);
    button->addListener (&listener);
    return button;
}

} // namespace SwitchEditorSupport
