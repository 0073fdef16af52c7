/*
 * Builds the control bar from the skin section "ControlUnitSkin" and keeps it in step with the
 * device. The constructor makes the helper objects first and then reads the skin, since building
 * widgets already calls on some of them. Change messages enter through changeListenerCallback:
 * device events switch the controls off and on and start follow-up work, and widget changes go on
 * to the actions helper. Replies to parameter requests come in through onParamValueText and
 * onParamIntegerValue. The helpers work on the bar's own widgets and status, which setConnected
 * empties when the link goes down.
 */
#include "ControlUnitContent.h"

#include "AmpInfoPopup.h"
#include "ControlBarHost.h"
#include "ControlUnitActions.h"
#include "ControlUnitDisplay.h"
#include "ControlUnitEntries.h"
#include "ControlUnitFileDrop.h"
#include "ControlUnitMenus.h"
#include "ControlUnitPresetFiles.h"
#include "commands/Ded3CommandTarget.h"
#include "device/KR5DeviceManager.h"
#include "controls/factory/ControlManager.h"
#include "effects/EffectInstanceRecord.h"
#include "effects/KR5EffectManager.h"
#include "protocol/MidiProcessing.h"
#include "settings/KR5GlobalConfiguration.h"
#include "settings/LanguageTextFile.h"
#include "skin/KR5SkinManager.h"
#include "skin/SkinValues.h"

namespace
{
namespace Event = DeviceEvent;

/** Start events that disable the bar's controls until their operation ends. */
constexpr int disablingEvents[] = { Event::queryDeviceVersionStarted, Event::initializationStarted,
                                    Event::libraryLoadStarted, Event::queryAllParamDefinitionsStarted,
                                    Event::refreshPresetNamesStarted, Event::refreshCabinetNamesStarted,
                                    Event::savePresetStarted, Event::fileSnapshotStarted, Event::exportToSysExStarted,
                                    Event::getPresetDataStarted, Event::exportToTemplatesStarted,
                                    Event::pastePresetStarted, Event::importPresetBundleStarted,
                                    Event::exportPresetBundleStarted, Event::changeSceneStarted,
                                    Event::swapScenesStarted, Event::setChannelStarted,
                                    Event::batchSetParameterStarted };

/** End events after which the bar's controls are enabled again, and the failure event, which a
    failed operation posts in place of its end event. */
constexpr int enablingEvents[] = { Event::operationFailed, Event::initializationEnded, Event::libraryLoadEnded,
                                   Event::queryAllParamDefinitionsEnded, Event::refreshPresetNamesEnded,
                                   Event::refreshCabinetNamesEnded, Event::savePresetEnded, Event::fileSnapshotEnded,
                                   Event::exportToSysExEnded, Event::getPresetDataEnded, Event::exportToTemplatesEnded,
                                   Event::pastePresetEnded, Event::importPresetBundleEnded,
                                   Event::exportPresetBundleEnded, Event::changeSceneEnded, Event::swapScenesEnded,
                                   Event::setChannelEnded, Event::batchSetParameterEnded };

/** End events after which the next refresh takes the status as new. */
constexpr int statusResetEvents[] = { Event::pastePresetEnded, Event::swapScenesEnded };

/** The commands whose tooltips the bar's widgets show. */
enum TooltipCommand
{
    // Widgets without a command pass this, and commandTooltip answers it with an empty text.
    noCommand = 0,
    saveSnapshotCommand = 1000,
    renamePresetCommand = 1108,
    savePresetCommand = 1118,
    presetNumberCommand = 1122,
    nextPresetCommand = 1123,
    previousPresetCommand = 1124,
    tunerCommand = 1301,
    renameSceneCommand = 2401,
    sceneNumberCommand = 2402,
    quickBuildCommand = 2405,
    blockInformationCommand = 2512
};

constexpr int maxNameLength = 31, maxPresetDigits = 4, maxSceneChars = 3, maxTempoDigits = 3;

/** A button of the bar is a stop of the window's keyboard walk, but a click leaves the keyboard
    focus where it was, so that the grid keeps its keys after a click on the bar. */
void makeTabStop (juce::Button& button)
{
    button.setWantsKeyboardFocus (true);
    button.setMouseClickGrabsKeyboardFocus (false);
}

void setLabelText (QELLabelComponent* label, const juce::String& text)
{
    if (label != nullptr)
        label->setText (text, juce::dontSendNotification);
}
} // namespace

// Takes whichever service singletons exist already and creates none, so a service may be null and
// is tested where it is used.
ControlUnitContent::ControlUnitContent (ControlBarHost* hostToUse)
    : ControlUnitContent (hostToUse, Services { MidiProcessing::getInstanceWithoutCreating(),
                                                KR5EffectManager::getInstanceWithoutCreating(),
                                                KR5GlobalConfiguration::getInstanceWithoutCreating(),
                                                KR5DeviceManager::getInstanceWithoutCreating() })
{
}

ControlUnitContent::ControlUnitContent (ControlBarHost* hostToUse, const Services& deviceServices)
    : Z3ComponentComm (deviceServices),
      host (hostToUse),
      devices (deviceServices.devices),
      settings (deviceServices.settings),
      commandTarget (Ded3CommandTarget::getInstanceWithoutCreating()),
      texts (LanguageTextFile::getInstanceWithoutCreating()),
      skin (KR5SkinManager::getInstanceWithoutCreating()),
      display (std::make_unique<ControlUnitDisplay> (*this)),
      entries (std::make_unique<ControlUnitEntries> (*this)),
      menus (std::make_unique<ControlUnitMenus> (*this)),
      actions (std::make_unique<ControlUnitActions> (*this)),
      presetFiles (std::make_unique<ControlUnitPresetFiles> (*this)),
      fileDrop (std::make_unique<ControlUnitFileDrop> (*this))
{
    // The status is cleared before the skin is read, because building the scene buttons already
    // runs a display update.
    status.clear();
    readSkin();

    setUnscaledBounds (designX, designY, designWidth, designHeight);
    setBounds (designX, designY, designWidth, designHeight);
    // The bubble starts as a hidden child of the bar; showBubble moves it to the window when it is
    // first needed there.
    addChildComponent (bubble);

    // Gives the bar its look without a device. The controls stay disabled until a device event or
    // a change of the communication state enables them.
    display->updateCpuDisplay (0.0f);
    showConnectionImages();
    setConnectedDeviceText (true, {});
    display->updateToolButtons();
    setControlsEnabled (false);
}

ControlUnitContent::~ControlUnitContent()
{
    // The menu bar goes before the bar's children.
    menus.reset();
}

void ControlUnitContent::setCommStateSource (juce::ChangeBroadcaster* window, std::function<bool()> readFlag)
{
    // Only remembers the source and how to read its flag; the bar is not registered as a listener
    // here. The pointer serves for comparison in changeListenerCallback.
    commStateSource = window;
    readCommStateFlag = std::move (readFlag);
}

//==============================================================================
void ControlUnitContent::readSkin()
{
    auto* section = skin != nullptr ? skin->getSection ("ControlUnitSkin") : nullptr;

    // Without a skin or this section the bar simply has no widgets, which is why the code below
    // and the helpers test widget pointers for null.
    if (section == nullptr)
        return;

    // The order of the elements in the skin matters: children added later lie on top, and
    // slotSceneButton has to come before btnScene, because buildSceneButtons uses its deltas at
    // once.
    for (auto* element : section->getChildWithTagNameIterator ("Widget"))
        readWidget (*element);

    // The snapshot arrow sits right behind the snapshot button, the save LED inside the save button.
    if (widgets.labelSnapshotArrow != nullptr && widgets.btnSnapshot != nullptr)
        widgets.labelSnapshotArrow->toBehind (widgets.btnSnapshot.get());

    // The LED gets its parent only here, after the loop, so the skin may list the LED and the
    // button in either order.
    if (widgets.ledSave != nullptr && widgets.btnSave != nullptr)
        widgets.btnSave->addAndMakeVisible (*widgets.ledSave);
}

juce::String ControlUnitContent::commandTooltip (int commandId) const
{
    return commandTarget != nullptr && commandId != noCommand ? buildCommandTooltip (*commandTarget, commandId) : juce::String();
}

// Callers use the returned label without a null test, unlike the results of the other make
// functions, which are null when the skin element yields no widget.
std::unique_ptr<QELLabelComponent> ControlUnitContent::makeLabel (const juce::XmlElement& element, bool visible)
{
    LabelStyle style;
    QELLabelComponent::readSkinProps (skin, &element, style);
    auto label = QELLabelComponent::createFromProps (style);
    label->setName (element.getStringAttribute ("name"));

    if (visible)
        addAndMakeVisible (*label);
    else
        addChildComponent (*label);

    return label;
}

std::unique_ptr<QELPaintedButton> ControlUnitContent::makePaintedButton (const juce::XmlElement& element, int tooltipCommand,
                                                                         bool visible)
{
    auto button = QELPaintedButton::createFromSkin (skin, &element, false);

    if (button == nullptr)
        return nullptr;

    button->setName (element.getStringAttribute ("name"));
    makeTabStop (*button);

    if (const auto tooltip = commandTooltip (tooltipCommand); tooltip.isNotEmpty())
        button->setTooltip (tooltip);

    // Painted buttons report through change messages, which changeListenerCallback passes to
    // handleWidgetChange. One without this registration would look normal but do nothing.
    button->addChangeListener (this);

    if (visible)
        addAndMakeVisible (*button);
    else
        addChildComponent (*button);

    return button;
}

std::unique_ptr<QELDrawableButton> ControlUnitContent::makeDrawableButton (const juce::XmlElement& element, int tooltipCommand)
{
    // A drawable button is given the bar as its listener instead, and its clicks arrive in
    // buttonClicked.
    auto button = QELDrawableButton::createFromSkin (skin, &element, element.getStringAttribute ("name"), this, false);

    if (button == nullptr)
        return nullptr;

    makeTabStop (*button);

    if (const auto tooltip = commandTooltip (tooltipCommand); tooltip.isNotEmpty())
        button->setTooltip (tooltip);

    addAndMakeVisible (*button);
    return button;
}

std::unique_ptr<ZibFxReadout> ControlUnitContent::makeEntry (const juce::XmlElement& element, int tooltipCommand,
                                                             int maxLength, const juce::String& allowedCharacters)
{
    auto entry = ZibFxReadout::createFromSkin (skin, &element, element.getStringAttribute ("name"), this);

    if (entry == nullptr)
        return nullptr;

    if (const auto tooltip = commandTooltip (tooltipCommand); tooltip.isNotEmpty())
        entry->setTooltip (tooltip);

    // Limits what can be typed; the committed text still has to be checked as a value, since four
    // digits can exceed the number of presets.
    entry->setInputRestrictions (maxLength, allowedCharacters);
    addAndMakeVisible (*entry);
    return entry;
}

std::unique_ptr<juce::Drawable> ControlUnitContent::makeImage (const juce::XmlElement& element, bool visible)
{
    // Skin images are made by the control manager, so without one there is no image, just as when
    // the element yields none.
    auto* controls = KR5ControlManager::getInstanceWithoutCreating();
    auto image = controls != nullptr ? controls->createSkinImage (element) : nullptr;

    if (image == nullptr)
        return nullptr;

    if (visible)
        addAndMakeVisible (*image);
    else
        addChildComponent (*image);

    return image;
}

// Handles one skin element by its name: first the two tables of widgets that need no further
// setup, then the chain of special cases. Names must match the skin's letter for letter, and an
// unknown name is ignored. If a name occurs twice, the later widget replaces the earlier one in
// its slot.
void ControlUnitContent::readWidget (const juce::XmlElement& element)
{
    const auto name = element.getStringAttribute ("name");
    const auto printable = ZibFxReadoutProperties::printableAscii();
    auto& w = widgets;

    // Each row pairs a skin name with the address of its slot, so that a button without tooltip
    // command or extra setup needs only a new row here.
    const std::pair<const char*, std::unique_ptr<QELPaintedButton>*> plainButtons[] = {
        { "btnTap", &w.btnTap },           { "btnControllers", &w.btnControllers }, { "btnSetup", &w.btnSetup },
        { "btnPerform", &w.btnPerform },   { "btnPerPresetKw", &w.btnPerPresetKw }, { "btnSetlists", &w.btnSetlists },
        { "btnFootControl", &w.btnFootControl }, { "btnSceneManager", &w.btnSceneManager }
    };

    for (const auto& [buttonName, slot] : plainButtons)
    {
        if (name == buttonName)
        {
            *slot = makePaintedButton (element, noCommand, true);
            return;
        }
    }

    const std::pair<const char*, std::unique_ptr<QELLabelComponent>*> plainLabels[] = {
        { "labelCpu", &w.labelCpu },
        { "labelConnectedStatus", &w.labelConnectedStatus },
        { "labelConnectedDevice", &w.labelConnectedDevice },
        { "labelSceneSelect", &w.labelSceneSelect }
    };

    for (const auto& [labelName, slot] : plainLabels)
    {
        if (name == labelName)
        {
            *slot = makeLabel (element, true);
            return;
        }
    }

    if (name == "svgBackground")
    {
        // The background is not added as a child. The bar's paint method draws it, which keeps it
        // beneath all widgets whatever the order in the skin.
        auto* controls = KR5ControlManager::getInstanceWithoutCreating();
        w.background = controls != nullptr ? controls->createSkinImage (element) : nullptr;
    }
    else if (name == "labelLogo")
    {
        w.labelLogo = makeLabel (element, true);
        w.labelLogo->setNotifyOnClick (true);
        w.labelLogo->addChangeListener (this);
    }
    else if (name == "btnLogo")
        w.btnLogo = makeDrawableButton (element, noCommand);
    else if (name == "svgConnected")
        w.connectedImage = makeImage (element, false);
    else if (name == "svgDisonnected")
        w.disconnectedImage = makeImage (element, true);
    else if (name == "svgInfo")
    {
        w.infoImage = makeImage (element, true);

        // A click on the icon toggles the amp information popup, which stays open for it.
        if (w.infoImage != nullptr)
        {
            w.infoImage->setName (AmpInfoPopup::launcherName);
            // The image takes the clicks itself and its inner shapes take none, so the event's
            // component is the image, as ControlUnitActions::mouseUp requires.
            w.infoImage->setInterceptsMouseClicks (true, false);
            w.infoImage->setMouseCursor (juce::MouseCursor::PointingHandCursor);
            // The actions object must already exist here, which holds because the constructor
            // makes it before calling readSkin.
            w.infoImage->addMouseListener (actions.get(), false);
        }
    }
    else if (name == "btnTuner")
        w.btnTuner = makePaintedButton (element, tunerCommand, true);
    else if (name == "btnSnapshot")
        w.btnSnapshot = makePaintedButton (element, saveSnapshotCommand, true);
    else if (name == "btnSave")
        w.btnSave = makePaintedButton (element, savePresetCommand, true);
    else if (name == "btnQuickBuild")
        w.btnQuickBuild = makePaintedButton (element, quickBuildCommand, true);
    else if (name == "btnBlockInfo")
        w.btnBlockInfo = makePaintedButton (element, blockInformationCommand, true);
    else if (name == "btnKwMasking")
    {
        w.btnKwMasking = makePaintedButton (element, noCommand, true);

        // The button keeps its own on or off state, and the actions helper reads that state after
        // the click to mask or unmask the names.
        if (w.btnKwMasking != nullptr)
            w.btnKwMasking->setClickingTogglesState (true);
    }
    else if (name == "btnCpuInfo")
        w.btnCpuInfo = makePaintedButton (element, noCommand, false);
    else if (name == "btnPresetUp")
        w.btnPresetUp = makeDrawableButton (element, nextPresetCommand);
    else if (name == "btnPresetDown")
        w.btnPresetDown = makeDrawableButton (element, previousPresetCommand);
    else if (name == "btnSceneUp")
        w.btnSceneUp = makeDrawableButton (element, noCommand);
    else if (name == "btnSceneDown")
        w.btnSceneDown = makeDrawableButton (element, noCommand);
    else if (name == "btnPresetPicker")
        w.btnPresetPicker = makeDrawableButton (element, noCommand);
    else if (name == "btnScenePicker")
        w.btnScenePicker = makeDrawableButton (element, noCommand);
    else if (name == "snapshotBubble")
        readBubbleStyle (element);
    else if (name == "labelCpuWarning")
        w.labelCpuWarning = makeLabel (element, false);
    else if (name == "labelCpuOverload")
        w.labelCpuOverload = makeLabel (element, false);
    else if (name == "labelEdited")
        w.labelEdited = makeLabel (element, false);
    else if (name == "labelSnapshotArrow")
    {
        w.labelSnapshotArrow = makeLabel (element, true);
        // The arrow is a character set in code, so any text the skin gives this label is replaced.
        w.labelSnapshotArrow->setText (juce::String::charToString ((juce::juce_wchar) snapshotArrowCharacter),
                                       juce::dontSendNotification);
        w.labelSnapshotArrow->setAlwaysOnTop (true);
        w.labelSnapshotArrow->setNotifyOnClick (true);
        w.labelSnapshotArrow->addChangeListener (this);
    }
    else if (name == "labelInfoAmp1" || name == "labelInfoAmp2")
    {
        // Both labels get the same setup; the reference picks the slot that is to be filled.
        auto& label = name == "labelInfoAmp1" ? w.labelInfoAmp1 : w.labelInfoAmp2;
        label = makeLabel (element, true);
        // The amp information popup stays open for clicks on components of this name.
        label->setName ("AmpInfoPopopLauncher");
        label->setNotifyOnClick (true);
        label->addChangeListener (this);
    }
    else if (name == "slotSceneButton")
        readShapeProperties (&element, w.slotSceneButton);
    else if (name == "slotSnapshot")
        readShapeProperties (&element, w.slotSnapshot);
    else if (name == "slotSave")
        readShapeProperties (&element, w.slotSave);
    else if (name == "slotDivider")
        readShapeProperties (&element, w.slotDivider);
    else if (name == "fieldPreset")
        readFieldProperties (&element, w.fieldPreset);
    else if (name == "fieldScene")
        readFieldProperties (&element, w.fieldScene);
    else if (name == "fieldInfo")
        readFieldProperties (&element, w.fieldInfo);
    else if (name == "btnScene")
    {
        // One element styles the whole set of scene buttons; its bounds are those of the first
        // button.
        QELPaintedButtonStyle style;
        QELPaintedButton::readSkinProps (skin, &element, style);
        buildSceneButtons (style);
    }
    else if (name == "editPresetNumber")
    {
        w.editPresetNumber = makeEntry (element, presetNumberCommand, maxPresetDigits, "0123456789");

        if (w.editPresetNumber != nullptr)
            w.editPresetNumber->enableWheelEditing();
    }
    else if (name == "editPresetName")
        w.editPresetName = makeEntry (element, renamePresetCommand, maxNameLength, printable);
    else if (name == "editSceneNumber")
    {
        // The allowed characters admit a bare number as well as one with a leading S, such as "3"
        // or "S3".
        w.editSceneNumber = makeEntry (element, sceneNumberCommand, maxSceneChars, "sS012345678");

        if (w.editSceneNumber != nullptr)
            w.editSceneNumber->enableWheelEditing();
    }
    else if (name == "editSceneName")
        w.editSceneName = makeEntry (element, renameSceneCommand, maxNameLength, printable);
    else if (name == "editTempo")
    {
        // Three digits cap a typed tempo at 999; a tapped tempo does not pass through this entry
        // and has its own limit.
        w.editTempo = makeEntry (element, noCommand, maxTempoDigits, "0123456789");

        // The inline editor opens on the number without its units.
        if (w.editTempo != nullptr)
            w.editTempo->setUnitsInText (true);
    }
    else if (name == "fileDropTarget")
        dropHighlightColour = parseSkinColour (element.getStringAttribute ("color"));
    else if (name == "ledSave" || name == "ledTempo")
    {
        auto led = QELLedComponent::createFromSkin (skin, &element, name);

        if (led == nullptr)
            return;

        led->setEnabled (false);

        if (name == "ledSave")
        {
            // The save LED lies on the save button, so it must let clicks through or that spot of
            // the button would be dead. It is not added to the bar here, because readSkin makes it
            // a child of the button.
            led->setInterceptsMouseClicks (false, false);
            w.ledSave = std::move (led);
        }
        else
        {
            addAndMakeVisible (*led);
            w.ledTempo = std::move (led);
        }
    }
    else if (name == "meterCpu")
    {
        MeterProperties props;
        QELMeter::readSkinProps (&element, props);
        w.meterCpu = QELMeter::createFromProps (props);
        addAndMakeVisible (*w.meterCpu);
    }
}

void ControlUnitContent::readBubbleStyle (const juce::XmlElement& element)
{
    auto& style = bubbleStyle;

    // Without a font attribute the style keeps the font it has, and only size and weight are then
    // taken from the element.
    if (skin != nullptr && element.hasAttribute ("font"))
        style.font = skin->getFont (element.getStringAttribute ("font"));

    // A missing size falls back to the chosen font's own height, so the font has to be set before
    // this line.
    style.font.setHeight ((float) element.getDoubleAttribute ("fontSize", style.font.getHeight()));
    style.font.setBold (element.getIntAttribute ("fontBold") != 0);
    style.textColour = parseSkinColour (element.getStringAttribute ("fontColor"));
    style.backgroundColour = parseSkinColour (element.getStringAttribute ("backgroundColor"));
    // The time is in milliseconds. A missing attribute gives 0, with which the JUCE message bubble
    // has no timeout and goes away at a mouse click.
    style.displayTimeMs = element.getIntAttribute ("bubblePopTime");
}

void ControlUnitContent::buildSceneButtons (const QELPaintedButtonStyle& style)
{
    // An unusable style leaves the scene slots null, and code that walks the scene buttons has to
    // allow for that.
    if (! style.valid)
        return;

    for (int i = 0; i < ControlUnitWidgets::numScenes; ++i)
    {
        auto button = QELPaintedButton::createFromProps (style);
        // The buttons stand four to a row. Index 5 gives column 5 % 4 = 1 and row 5 / 4 = 1, so it
        // lies one deltaX to the right of and one deltaY below the first. The bar's paint method
        // places the slots with the same formula, and the two must change together.
        const auto bounds = style.bounds.translated ((i % 4) * widgets.slotSceneButton.deltaX,
                                                     (i / 4) * widgets.slotSceneButton.deltaY);
        button->setBounds (bounds);
        // Scenes are numbered from 1 for the user and from 0 in the code, here and in the
        // commands.
        button->setParamName (juce::String (i + 1));
        button->setTitle ("Scene " + juce::String (i + 1));
        makeTabStop (*button);
        button->addChangeListener (this);
        addAndMakeVisible (*button);
        widgets.btnScene[(size_t) i] = std::move (button);
    }

    // The new buttons know nothing of the current scene yet, so the display brings them up to
    // date.
    display->updateSceneButtons();
}

//==============================================================================
void ControlUnitContent::paint (juce::Graphics& g)
{
    auto& w = widgets;

    // Painting runs from back to front: background, fields, scene slots, then the single slots.
    // JUCE paints the child widgets after this method, so they cover all of it.
    if (w.background != nullptr)
        w.background->draw (g, getAlpha());

    for (auto* field : { &w.fieldPreset, &w.fieldScene, &w.fieldInfo })
        paintField (g, *field);

    const auto& slot = w.slotSceneButton;

    if (! slot.bounds.isEmpty())
    {
        g.setColour (slot.fillColor);

        // A slot is drawn for each scene position even when the skin gave no scene buttons.
        for (int i = 0; i < ControlUnitWidgets::numScenes; ++i)
            g.fillRoundedRectangle (slot.bounds.translated ((float) ((i % 4) * slot.deltaX), (float) ((i / 4) * slot.deltaY)),
                                    slot.radius);
    }

    for (auto* shape : { &w.slotSnapshot, &w.slotSave, &w.slotDivider })
        paintShape (g, *shape);

    // The highlight comes last so that it covers the bar's own painting; the child widgets still
    // appear above it.
    if (fileDrop->isFileDragHovering())
        fileDrop->paintDropHighlight (g);
}

void ControlUnitContent::applyScale (bool apply)
{
    applyScaleToComponent (*this, apply);

    // Only children that are QELResizableComponents are scaled here; the cast skips others, such
    // as the bubble while it is still a child of the bar.
    for (auto& child : getChildren())
        if (auto* scalable = dynamic_cast<QELResizableComponent*> (child))
            applyScaleToChild (*scalable, false);

    // The loop above sees direct children only, and the save LED is a child of the save button, so
    // it needs its own call.
    if (widgets.ledSave != nullptr)
        applyScaleToChild (*widgets.ledSave, false);
}

//==============================================================================
void ControlUnitContent::setControlsEnabled (bool shouldBeEnabled)
{
    // There is no early return for an unchanged state, so a repeated call still rebuilds the menus
    // and sets the widgets again.
    auto& w = widgets;

    for (auto* button : w.getToolButtons())
        if (button != nullptr)
            button->setEnabled (shouldBeEnabled);

    for (auto& button : w.btnScene)
        if (button != nullptr)
            button->setEnabled (shouldBeEnabled);

    for (auto* button : w.getStepButtons())
        if (button != nullptr)
            button->setEnabled (shouldBeEnabled);

    for (auto* entry : w.getEntries())
        if (entry != nullptr)
            entry->setEnabled (shouldBeEnabled);

    for (auto* label : { w.labelInfoAmp1.get(), w.labelInfoAmp2.get() })
        if (label != nullptr)
            label->setEnabled (shouldBeEnabled);

    menus->rebuildMenus();
    controlsEnabled = shouldBeEnabled;
}

void ControlUnitContent::showBubble (const juce::String& text, juce::Component* target)
{
    // The target is null when the skin lacks the widget, and then no message is shown.
    if (target == nullptr)
        return;

    bubbleText = text;
    juce::AttributedString attributed;
    attributed.append (text, bubbleStyle.font, bubbleStyle.textColour);
    attributed.setJustification (juce::Justification::centred);
    // A bubble is opaque, whatever alpha the skin gives its colour.
    bubble.setColour (juce::BubbleComponent::backgroundColourId, bubbleStyle.backgroundColour.withAlpha (1.0f));

    // The window holds the bubble, so that it may stand over the bar's edge, where the bar
    // leaves no room between its controls.
    auto* holder = getTopLevelComponent();

    // A component without a parent is its own top-level component, so the holder is never null.
    // Adding the bubble to it also takes it away from its former parent.
    if (bubble.getParentComponent() != holder)
        holder->addChildComponent (bubble);

    // The bubble lays the text out in lines of balanced lengths at most 256 wide.
    bubble.showAt (target, attributed, bubbleStyle.displayTimeMs, true, false);

    // It points at the target from the first side where it stays inside the window and covers
    // none of the bar's other controls; where every side is taken, from below or above.
    const auto coversAControl = [this, target]
    {
        // The bubble's bounds are relative to the window, so they are converted to the bar's
        // coordinates before being compared with the bar's children.
        const auto area = getLocalArea (bubble.getParentComponent(), bubble.getBounds());

        // Buttons, labels and children that take the keyboard focus count as controls. Hidden ones
        // do not, nor does the target, which the bubble may touch.
        for (auto* child : getChildren())
            if (child != &bubble && child != target && child->isVisible()
                && (dynamic_cast<juce::Button*> (child) != nullptr || dynamic_cast<juce::Label*> (child) != nullptr
                    || child->getWantsKeyboardFocus())
                && child->getBounds().intersects (area))
                return true;

        return false;
    };

    constexpr int distanceFromTarget = 2, arrowLength = 6;

    // The order is the order of preference: the first side that passes both tests ends the search
    // and leaves the bubble there.
    for (const auto placement : { juce::BubbleComponent::above, juce::BubbleComponent::below,
                                  juce::BubbleComponent::left, juce::BubbleComponent::right })
    {
        // Allowing one side at a time forces the bubble there, so that setPosition cannot choose
        // another and the test below judges exactly this side.
        bubble.setAllowedPlacement (placement);
        bubble.setPosition (target, distanceFromTarget, arrowLength);

        if (holder->getLocalBounds().contains (bubble.getBounds()) && ! coversAControl())
            return;
    }

    // With two sides allowed JUCE picks between them itself, and with its default distance and
    // arrow length instead of the tight ones above.
    bubble.setAllowedPlacement (juce::BubbleComponent::below | juce::BubbleComponent::above);
    bubble.setPosition (target);
}

//==============================================================================
void ControlUnitContent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // The device manager is tested first, since its messages need the event code rather than a
    // widget's change kind.
    if (devices != nullptr && source == devices)
    {
        // A JUCE change message carries nothing but its sender, so the code of the event is
        // fetched from the manager.
        handleDeviceEvent (devices->getEvents().getEventCode());
        return;
    }

    // This is true for any parameter widget, so only other broadcasters reach the test below.
    if (actions->handleWidgetChange (source))
        return;

    // The source may send changes for other reasons too; the flag tells whether this one concerns
    // the communication state.
    if (source == commStateSource && readCommStateFlag != nullptr && readCommStateFlag())
        setControlsEnabled (! isCommPaused());
}

bool ControlUnitContent::isCommPaused() const
{
    auto* midi = getServices().midi;
    // Without a MIDI service the communication counts as running, not as paused.
    return midi != nullptr && midi->isCommPaused();
}

void ControlUnitContent::handleDeviceEvent (int code)
{
    // Start events need nothing else, so they leave before the switch.
    if (DeviceEventSlot::isEventOneOf (code, disablingEvents))
    {
        setControlsEnabled (false);
        return;
    }

    // A case that ends in break goes on to the two tables below; one that returns skips them and
    // must do everything itself.
    switch (code)
    {
        case Event::queryDeviceVersionEnded:
            updateDeviceInfo();
            // This event is not in enablingEvents, so the controls, disabled by the matching start
            // event, are enabled here, after the device information is up to date.
            setControlsEnabled (true);
            return;

        case Event::queryDeviceNameEnded:
            // The name is only part of the text beside the link state, so neither the status nor
            // the controls are touched.
            setConnectedDeviceText (false, {});
            return;

        case Event::initializationEnded:
            secondAmp = devices != nullptr && devices->hasSecondAmp();

            // findAmpInfoPopup does not make the popup just to update it; one opened later reads
            // the device itself.
            if (auto* popup = host != nullptr ? host->findAmpInfoPopup() : nullptr)
                popup->updateDeviceInfo();

            break;

        case Event::queryAllParamDefinitionsEnded:
            if (auto* popup = host != nullptr ? host->findAmpInfoPopup() : nullptr)
                popup->updateDeviceInfo();

            break;

        // For these four events the device's part is done, and the bar now saves, exports or opens
        // the dialog. That happens before the controls are enabled again below.
        case Event::fileSnapshotEnded:        presetFiles->saveSnapshot(); break;
        case Event::exportToSysExEnded:       presetFiles->exportPresetFile (false); break;
        case Event::exportToTemplatesEnded:   presetFiles->exportPresetFile (true); break;
        case Event::exportPresetBundleEnded:  presetFiles->openBundleExport(); break;

        case Event::savePresetEnded:
        {
            juce::String text;

            // Without the language file or this text the save still counts as finished; just the
            // bubble is left out.
            if (texts != nullptr && texts->getText (presetSavedTextId, text))
                showBubble (text, widgets.btnSave.get());

            break;
        }

        default:
            break;
    }

    if (DeviceEventSlot::isEventOneOf (code, statusResetEvents))
        status.clear();

    if (DeviceEventSlot::isEventOneOf (code, enablingEvents))
        setControlsEnabled (true);
}

//==============================================================================
void ControlUnitContent::setConnected (bool linkUp)
{
    // Repeated reports of the same link state are ignored, so they cannot wipe the status of a
    // running connection.
    if (linkUp == connected)
        return;

    connected = linkUp;
    // Identification belongs to one connection, so it is withdrawn when the link goes down and
    // also when it comes up.
    deviceIdentified = false;

    // When the link comes up, only the images and the status text change. The controls wait for
    // the device's events.
    if (! linkUp)
    {
        cancelOutstandingRequests();
        // From here on setConnectedDeviceText can no longer build a text from the version of the
        // device that has gone.
        versionValid = false;
        status.clear();
        status.preset = {};
        display->updateCpuDisplay (0.0f);
        // The tempo belongs to the device that went away.
        tempo = beatPeriodMs = 0;
        ControlUnitDisplay::setEntryText (widgets.editTempo.get(), {});
        setConnectedDeviceText (true, {});
        // The display is refreshed only after the status has been emptied, so that these updates
        // start from the cleared state.
        display->updatePresetDisplay();
        display->updateSceneButtons();
        display->updateToolButtons();
        display->updateAmpInfoLabels();
        setControlsEnabled (false);
    }

    showConnectionImages();
}

void ControlUnitContent::setDeviceIdentified (bool identified)
{
    if (identified == deviceIdentified)
        return;

    deviceIdentified = identified;
    showConnectionImages();
}

void ControlUnitContent::showConnectionImages()
{
    auto& w = widgets;

    // Both images are needed: when the skin lacks one of them, the status text is left as it is
    // too.
    if (w.connectedImage == nullptr || w.disconnectedImage == nullptr)
        return;

    w.connectedImage->setVisible (connected);
    w.disconnectedImage->setVisible (! connected);

    // Until the device on the link is identified, the link state says so.
    const auto* text = ! connected ? "Disconnected!" : deviceIdentified ? "Connected!" : "Connected: identifying the device...";
    setLabelText (w.labelConnectedStatus.get(), text);
}

void ControlUnitContent::updateDeviceInfo()
{
    // versionInfo may be used only while versionValid is true, and both are set together here.
    versionValid = devices != nullptr && devices->getIdentity().getVersionInfo (versionInfo, false);

    if (versionValid)
        setModel (versionInfo.model);

    setConnectedDeviceText (false, {});
    deviceInfoUpdated();

    DeviceSystemInfo system;
    const auto hasSystem = devices != nullptr && devices->getIdentity().getSystemInfo (system);
    // The system information is optional: without it the count rests on the version alone. An
    // unknown version gives 0, and a negative count is raised to 0.
    const auto count = versionValid ? juce::jmax (0, (int) getPresetCountForModel (versionInfo, hasSystem ? &system : nullptr)) : 0;
    const auto offset = settings != nullptr ? (int) settings->getPresetNumberOffset() : 0;

    // The entry accepts the numbers the user sees, which are shifted by the offset. With 512
    // presets, offset 0 allows 0 to 511 and offset 1 allows 1 to 512.
    if (auto* entry = widgets.editPresetNumber.get())
        entry->setNumericInput (false, false, true, (float) offset, (float) (count + offset - 1));
}

void ControlUnitContent::setConnectedDeviceText (bool useGiven, const juce::String& text)
{
    juce::String shown;

    // Either the given text is shown as it is, even when empty, or the text is built from the
    // version and the device's name.
    if (useGiven)
    {
        shown = text;
    }
    else if (versionValid && devices != nullptr)
    {
        juce::String modelName, firmware;

        // If the version has no description, the label is emptied, even when the device has a
        // name.
        if (versionInfo.getDescription (modelName, firmware, nullptr))
        {
            shown = devices->getIdentity().getDeviceName();

            if (shown.isNotEmpty())
                shown << ": ";

            // A device named "Stage" of model "M" with firmware "2.0" shows as "Stage: M FW: 2.0";
            // without a name it shows as "M FW: 2.0".
            shown << modelName << " FW: " << firmware;
        }
    }

    setLabelText (widgets.labelConnectedDevice.get(), shown);
}

//==============================================================================
bool ControlUnitContent::isInterestedInFileDrag (const juce::StringArray& files)
{
    return fileDrop->isInterestedInFileDrag (files);
}

void ControlUnitContent::fileDragEnter (const juce::StringArray&, int, int)
{
    // The position is not passed on, as the whole bar is a single drop target; for the same reason
    // fileDragMove has nothing to do.
    fileDrop->fileDragEnter();
}

void ControlUnitContent::fileDragMove (const juce::StringArray&, int, int) {}

void ControlUnitContent::fileDragExit (const juce::StringArray&)
{
    fileDrop->fileDragExit();
}

void ControlUnitContent::filesDropped (const juce::StringArray& files, int, int)
{
    fileDrop->filesDropped (files);
}

void ControlUnitContent::buttonClicked (juce::Button* button)
{
    // Only plain JUCE button clicks arrive here; painted buttons go through
    // changeListenerCallback.
    actions->handleButtonClick (button);
}

//==============================================================================
// The replies of the bar's requests: the amp type names, the tempo, the display offset and the
// bank size.
void ControlUnitContent::onParamValueText (const ParamInfo& info)
{
    const auto block = (int) info.effectId, parameter = (int) info.parameterId;

    // The amp types and the tempo are answers the bar shows itself, so they return early and are
    // not stored with the effects below.
    if ((block == amp1Block || block == amp2Block) && parameter == ampTypeParameter)
    {
        auto& item = block == amp1Block ? tracked.amp1Name : tracked.amp2Name;
        // The tracked item takes the raw value, while the status keeps the readable name.
        item.takeValue (info.intValue);
        (block == amp1Block ? status.amp1Name : status.amp2Name) = info.text;
        return;
    }

    if (block == controlBlock && parameter == tempoParameter)
    {
        tracked.tempo.takeValue (info.intValue);
        // The text is set on each reply, even when the tempo is the same, so the entry again shows
        // what the device reports.
        ControlUnitDisplay::setEntryText (widgets.editTempo.get(), info.text.toUpperCase());

        // Losing the link sets the tempo to 0, so the first tempo of the next device counts as a
        // change even if it equals the old one.
        if (info.intValue != tempo)
        {
            tempo = info.intValue;

            // The beat length is in whole milliseconds and rounds down: 120 gives 500, and 140
            // gives 428. A tempo of 0 would divide by zero, so it leaves the last beat length in
            // place.
            if (tempo != 0)
                beatPeriodMs = 60000 / tempo;
        }

        return;
    }

    auto* effects = getServices().effects;

    if (effects == nullptr)
        return;

    int channel = 0;

    // If the block's channel is not known, the value is stored under channel 0, whatever the
    // failed call left in the variable.
    if (devices == nullptr || ! devices->getRecords().getBlockChannel (block, channel))
        channel = 0;

    effects->storeParamInfo (channel, info);
}

void ControlUnitContent::onParamIntegerValue (const ParamInfo& info)
{
    if (info.effectId != globalBlock)
        return;

    if (info.parameterId == displayOffsetParameter)
    {
        tracked.displayOffset.takeValue (info.intValue);

        // The setting holds 16 bits, so only the lower 16 bits of the reply are kept.
        // updateDeviceInfo uses this offset for the range of the preset number entry.
        if (settings != nullptr)
            settings->setPresetNumberOffset ((juce::uint16) (info.intValue & 0xFFFF));
    }
    else if (info.parameterId == bankSizeParameter)
    {
        // The tracked item takes the reply even when there are no settings to store it in, as for
        // the display offset above.
        tracked.bankSize.takeValue (info.intValue);

        if (settings != nullptr)
            settings->setPresetsPerBank ((juce::uint16) (info.intValue & 0xFFFF));
    }
}
