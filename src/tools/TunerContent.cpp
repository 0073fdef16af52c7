/*
 * Runs the tuner page: a dimmed overlay with a box that shows note, frequency, cents and string as
 * the device reports them, or the tuner's settings in their place. The constructors build the page
 * hidden from the skin; showPanel() pauses the other polling and switches the tuner on, and
 * hidePanel() reverses both. While the page is visible, poll() requests either readings or
 * settings. Replies come back through the onParam callbacks, which update the reading fields, the
 * labels and the settings controls, and paint() draws the scale and arrows from the last cents
 * value.
 */
#include "tools/TunerContent.h"

#include "controls/DropDownCtrl.h"
#include "device/Ded3DeviceManager.h"
#include "device/DeviceCapabilities.h"
#include "device/KR5DeviceManager.h"
#include "effects/EffectInstanceRecord.h"
#include "effects/KR5EffectLayoutManager.h"
#include "controls/factory/ControlManager.h"
#include "platform/MillisecondClock.h"
#include "protocol/SysExFunctions.h"
#include "settings/Ded3GlobalConfiguration.h"
#include "skin/KR5SkinManager.h"
#include "skin/SkinValues.h"
#include "tools/LayoutPageControls.h"
#include "widgets/QELControlField.h"
#include "widgets/QELDrawableButton.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/QELPaintedButton.h"

#include <cmath>

namespace
{
// The dimming colour is about half transparent, so what lies behind the page stays visible but
// darker.
constexpr juce::uint32 dimColour = 0x7F000000, boxColour = 0xFF444444, innerColour = 0xFF2D2D2D;
constexpr float cornerSize = 6.0f;
// Five ticks for 50 cents on each side put the ticks 10 cents apart.
constexpr int centTicksPerSide = 5, centsPerSide = 50, centreTickOverhang = 4;
// Within this many whole cents of the centre both arrows are lit. Readings are truncated first, so
// 2.9 still counts as 2.
constexpr int inTuneCents = 2;
constexpr int listParamKind = 1;

// Rows 0 to 2 are chosen by the device's note name style; the last row serves devices without that
// parameter. Column 0 is A, so the note index counts semitones up from A.
const char* const noteNames[4][12] = {
    { "A ", "Bb", "B ", "C ", "C#", "D ", "Eb", "E ", "F ", "F#", "G ", "Ab" },
    { "A ", "Bb", "B ", "C ", "Db", "D ", "Eb", "E ", "F ", "Gb", "G ", "Ab" },
    { "A ", "A#", "B ", "C ", "C#", "D ", "D#", "E ", "F ", "F#", "G ", "G#" },
    { "A", "Bb", "B", "C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab" },
};

/** The integer part of a reading (toward zero), kept in the int range. */
int integerPart (float value) noexcept
{
    // Converting NaN, an infinity or a number beyond the int range to int is undefined in C++, so
    // the first two become 0 and the rest is limited to a billion either way. A reading of -2.7
    // gives -2.
    if (! std::isfinite (value))
        return 0;

    return (int) juce::jlimit (-1.0e9f, 1.0e9f, std::trunc (value));
}

juce::Point<float> parsePoint (const juce::String& text)
{
    const auto area = parseFloatRectangle (text);
    return { area.getX(), area.getY() };
}
} // namespace

//==============================================================================
TunerContent::TunerContent()
    : skin (KR5SkinManager::getInstanceWithoutCreating()),
      controlFactory (KR5ControlManager::getInstanceWithoutCreating()),
      layoutManager (KR5EffectLayoutManager::getInstanceWithoutCreating())
{
    buildPage();
}

// Takes the given services in place of the global instances. The page is built last, as it needs
// the skin.
TunerContent::TunerContent (const Services& servicesToUse)
    : Z3ComponentComm (servicesToUse.comm),
      skin (servicesToUse.skin),
      controlFactory (servicesToUse.controls),
      layoutManager (servicesToUse.layouts)
{
    buildPage();
}

TunerContent::~TunerContent()
{
    // Done in the destructor's body, while the settings field and the other members still exist.
    deleteSettingsControls();
}

//==============================================================================
void TunerContent::buildPage()
{
    setBounds (0, 0, 1280, 932);
    setUnscaledBounds (0, 0, 1280, 932);
    buildWidgets();
    setVisible (false);
}

void TunerContent::buildWidgets()
{
    auto* section = skin != nullptr ? skin->getSection ("TunerDialog") : nullptr;

    // Without the skin section no widget is made, not even the settings field, which is why the
    // other methods test each widget for null.
    if (section == nullptr)
        return;

    // Skin positions are relative to the box, while children and painting use page coordinates, so
    // each position is moved by the box's corner.
    const auto origin = getBoxBounds().getPosition();

    forEachSkinWidget (*section, [&] (const juce::String& name, const juce::XmlElement* widget)
    {
        if (name == "fieldTuner")
        {
            readFieldProperties (widget, tunerField);
            tunerField.bounds.translate ((float) origin.x, (float) origin.y);
        }
        else if (name == "tunerMarkers")
        {
            // A colour the skin leaves out keeps its default.
            if (isSkinAttributeSet (*widget, "centColor"))
                markers.centColour = parseSkinColour (widget->getStringAttribute ("centColor"));

            if (isSkinAttributeSet (*widget, "indicatorColor"))
                markers.indicatorColour = parseSkinColour (widget->getStringAttribute ("indicatorColor"));

            markers.centWidth = (float) widget->getDoubleAttribute ("centWidth", markers.centWidth);
            // The skin format spells this attribute so.
            markers.indicatorWidth = (float) widget->getDoubleAttribute ("idicatorWidth", markers.indicatorWidth);
        }
        else if (name == "arrowFlat")
        {
            readArrow (*widget, flatArrow);
        }
        else if (name == "arrowSharp")
        {
            readArrow (*widget, sharpArrow);
        }
        else if (name == "labelNote")
        {
            noteLabel = createLabel (*widget);
        }
        else if (name == "labelString")
        {
            stringLabel = createLabel (*widget);
        }
        else if (name == "labelFNot")
        {
            frequencyLabel = createLabel (*widget);
        }
        else if (name == "labelCentValue")
        {
            centsLabel = createLabel (*widget);
        }
        else if (name == "labelUseOffsets")
        {
            offsetsLabel = createLabel (*widget);

            // Hidden until the device reports offsets other than 0.
            if (offsetsLabel != nullptr)
                offsetsLabel->setVisible (false);
        }
        else if (name == "labelTitle")
        {
            titleLabel = createLabel (*widget);

            // The title takes its place from the page layout and not from the skin.
            if (titleLabel != nullptr)
                titleLabel->setBounds (getTitleBounds());
        }
        else if (name == "btnClose")
        {
            closeButton = QELDrawableButton::createFromSkin (skin, widget, name, this, false);

            if (closeButton != nullptr)
            {
                closeButton->setTopLeftPosition (closeButton->getPosition() + origin);
                closeButton->setTooltip ("Close");
                addAndMakeVisible (*closeButton);
            }
        }
        else if (name == "btnSettings")
        {
            QELPaintedButtonStyle style;
            QELPaintedButton::readSkinProps (skin, widget, style);
            settingsButton = QELPaintedButton::createFromProps (style);

            if (settingsButton != nullptr)
            {
                settingsButton->setTopLeftPosition (settingsButton->getPosition() + origin);
                settingsButton->setToggleable (true);
                // The button flips its own state before the listener is called, so buttonClicked()
                // can read the new state from it.
                settingsButton->setClickingTogglesState (true);
                settingsButton->addListener (this);
                addAndMakeVisible (*settingsButton);
            }
        }
    });

    // The settings cover the display; the controls are built into the field when Settings is on.
    ControlFieldProperties fieldProps;
    fieldProps.bounds = getSettingsFieldBounds();
    fieldProps.field.fillColor = juce::Colour (innerColour);
    settingsField = QELControlField::createFromProps (fieldProps);
    // Added without being made visible; setSettingsShown() controls that.
    addChildComponent (*settingsField);
}

std::unique_ptr<QELLabelComponent> TunerContent::createLabel (const juce::XmlElement& widget)
{
    LabelStyle style;
    QELLabelComponent::readSkinProps (skin, &widget, style);
    style.x += getBoxBounds().getX();
    style.y += getBoxBounds().getY();

    auto label = QELLabelComponent::createFromProps (style);
    // Clicks on a label go to what lies beneath it.
    label->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (*label);
    return label;
}

void TunerContent::readArrow (const juce::XmlElement& widget, Arrow& arrow) const
{
    const auto origin = getBoxBounds().getPosition().toFloat();
    const char* const names[] = { "pt1", "pt2", "pt3" };

    for (int i = 0; i < 3; ++i)
        arrow.points[i] = parsePoint (widget.getStringAttribute (names[i])) + origin;

    if (isSkinAttributeSet (widget, "colorOn"))
        arrow.colourOn = parseSkinColour (widget.getStringAttribute ("colorOn"));

    if (isSkinAttributeSet (widget, "colorOff"))
        arrow.colourOff = parseSkinColour (widget.getStringAttribute ("colorOff"));

    // paint() draws an arrow only once this is set, so one missing from the skin is left out.
    arrow.valid = true;
}

//==============================================================================
void TunerContent::showPanel()
{
    // Both mode bytes are packed into one word: the low byte is sent below to enter the tuner, and
    // hidePanel() sends the high byte to leave it.
    tunerModeBytes = (juce::uint16) ((TunerMode::leave << 8) | TunerMode::enter);
    auto* devices = getDeviceManager();
    DeviceVersionInfo version;

    if (devices != nullptr && devices->getIdentity().getVersionInfo (version, false))
        setModel (version.model);

    // Must come before the note name lookup below, because it clears the result of that lookup as
    // well as the readings.
    resetReadings();

    if (devices != nullptr)
    {
        int block = 0, parameter = 0;
        // When the device has no such parameter, pollReadings() leaves out the style request and
        // the fixed row of note names is used.
        noteNameParamKnown = devices->getCapabilities().getFeatureParam5 (block, parameter);
        noteNameBlock = (juce::uint16) block;
        noteNameParameter = (juce::uint16) parameter;

        // hidePanel() switches both kinds of polling on again, so a page that has been shown must
        // be closed through it.
        devices->getWorkers().setStatusPollingEnabled (false);
        devices->getWorkers().setGridPollingEnabled (false);
    }

    setTunerActive ((juce::uint8) (tunerModeBytes & 0xFF));

    setVisible (true);
    toFront (false);

    // The reset has just set the value to 0, so the label stays hidden until a reply says
    // otherwise.
    if (offsetsLabel != nullptr)
        offsetsLabel->setVisible (offsetsValue != 0);

    setWantsKeyboardFocus (true);

    // Escape reaches keyPressed() through the keyboard focus, and JUCE expects a component to be
    // on screen before it grabs it.
    if (isShowing())
        grabKeyboardFocus();
}

void TunerContent::resetReadings()
{
    noteIndex = 0;
    frequency = 0.0f;
    stringIndex = 0;
    cents = 0.0f;
    offsetsValue = 0;
    noteNameParamKnown = false;
    noteNameBlock = noteNameParameter = 0;
    noteNameStyle = 0;
    lastSettingsPoll = 0;

    for (auto& slot : slots)
        slot.reset (0);
}

void TunerContent::hidePanel()
{
    // A repeated call ends here, so the leave byte is not sent twice.
    if (! isVisible())
        return;

    // The settings controls go first, so the next showing starts with the readings.
    setSettingsShown (false);
    setVisible (false);
    setWantsKeyboardFocus (false);
    giveAwayKeyboardFocus();

    // A page hidden before its first showing has no bytes yet; the leave byte is the same.
    setTunerActive (tunerModeBytes != 0 ? (juce::uint8) (tunerModeBytes >> 8) : TunerMode::leave);

    if (auto* devices = getDeviceManager())
    {
        devices->getWorkers().setStatusPollingEnabled (true);
        devices->getWorkers().setGridPollingEnabled (true);
    }
}

void TunerContent::requestClose()
{
    // While a setting's text entry is open, the close button, Escape and a click outside the box
    // all leave the page open.
    for (auto* control : settingsControls.getControls())
        if (control->isTextEntryActive())
            return;

    hidePanel();
}

//==============================================================================
void TunerContent::poll()
{
    if (isVisible())
    {
        const auto now = MillisecondClock::getMilliseconds();

        // The settings cover the readings, so only the visible half is polled.
        if (settingsField != nullptr && settingsField->isVisible())
            pollSettings (now);
        else
            pollReadings (now);
    }

    // Runs for a hidden page too, so that requests already under way are still attended to.
    pollRequests();
}

void TunerContent::pollReadings (juce::uint32 now)
{
    // The rows must follow the order of the Slot values: requests are marked here by row index,
    // while answer() completes them by Slot.
    const std::pair<int, int> addresses[numSlots] = {
        { tunerBlock, noteParameter },     { tunerBlock, frequencyParameter }, { tunerBlock, centsParameter },
        { tunerBlock, stringParameter },   { globalBlock, offsetsParameter },  { noteNameBlock, noteNameParameter },
    };

    for (int i = 0; i < numSlots; ++i)
    {
        if (i == styleSlot && ! noteNameParamKnown)
            continue;

        auto& slot = slots[(size_t) i];

        // Each reading has at most one request under way, so the pace follows the device's replies
        // and not the rate at which poll() is called.
        if (slot.isPending())
            continue;

        slot.beginRequest (now);
        requestParamNormalizedValue (addresses[i].first, addresses[i].second);
    }
}

void TunerContent::pollSettings (juce::uint32 now)
{
    auto* settings = getServices().settings;
    const auto interval = settings != nullptr ? settings->getParamPollInterval() : 0u;

    // An interval of 0, which also stands in for missing settings, turns this polling off.
    // Otherwise the interval must be exceeded: at 200 ms, a poll at 1000 is followed by one at
    // 1201 at the earliest.
    if (interval == 0 || MillisecondClock::distance (now, lastSettingsPoll) <= interval)
        return;

    auto& watched = getWatchedObjects();

    for (auto* control : settingsControls.getControls())
    {
        if (control->getParamId() == QELEffectParam::noParam || ! watched.isParamSettled (control))
            continue;

        // A drop-down of the list kind without an active modifier needs just the integer of its
        // selection; the other controls ask for the value's text.
        const auto isPlainList = control->getParamKind() == listParamKind && ! control->isModifierActive()
                                 && dynamic_cast<Z3DropDownCtrl*> (control) != nullptr;

        if (isPlainList)
            requestParamIntegerValue (control->getEffectId(), control->getParamId());
        else
            requestParamValueText (control->getEffectId(), control->getParamId());

        control->valueRequest.beginRequest (now);
    }

    // Comes after the loop, whose isParamSettled() tests consult the same watched objects.
    watched.setAllSeen();
    pollObjectValues();
    lastSettingsPoll = now;
}

//==============================================================================
void TunerContent::onParamNormalizedValue (const ParamInfo& info)
{
    const auto block = (int) info.effectId, parameter = (int) info.parameterId;

    if (block == tunerBlock && parameter == noteParameter)
    {
        answer (noteSlot, info);
        // The remainder of a negative number is negative in C++, so 12 is added before the second
        // one: -1 becomes 11, and 14 becomes 2.
        noteIndex = ((integerPart (info.value) % 12) + 12) % 12;
        showNoteName();
    }
    else if (block == tunerBlock && parameter == frequencyParameter)
    {
        answer (frequencySlot, info);
        frequency = info.value;

        if (frequencyLabel != nullptr)
            frequencyLabel->setText (juce::String::formatted ("%0.1f Hz", (double) frequency), juce::dontSendNotification);
    }
    else if (block == tunerBlock && parameter == centsParameter)
    {
        answer (centsSlot, info);
        cents = info.value;

        if (centsLabel != nullptr)
            centsLabel->setText (juce::String::formatted ("%0.1f C", (double) cents), juce::dontSendNotification);

        // The indicator and arrows are painted by the page itself, so a new cents value needs a
        // repaint; the other readings are shown by labels, which refresh themselves.
        repaint();
    }
    else if (block == tunerBlock && parameter == stringParameter)
    {
        answer (stringSlot, info);
        stringIndex = integerPart (info.value);

        // Strings are counted from 0 by the device and from 1 on screen, so 0 reads "1 String".
        if (stringLabel != nullptr)
            stringLabel->setText (juce::String::formatted ("%d String", stringIndex + 1), juce::dontSendNotification);
    }
    else if (block == globalBlock && parameter == offsetsParameter)
    {
        answer (offsetsSlot, info);
        offsetsValue = info.intValue;

        if (offsetsLabel != nullptr)
            offsetsLabel->setVisible (offsetsValue != 0);
    }
    else if (noteNameParamKnown && info.effectId == noteNameBlock && info.parameterId == noteNameParameter)
    {
        answer (styleSlot, info);
        // The new style appears with the next note reply, which sets the label's text.
        noteNameStyle = info.intValue;
    }
}

// Records the reply and ends the slot's request, which lets pollReadings() ask for that reading
// again. A reply handled without this call would stop its reading from being refreshed.
void TunerContent::answer (Slot slot, const ParamInfo& info)
{
    auto& tracked = slots[(size_t) slot];
    tracked.takeValue (info.intValue);
    tracked.complete ({});
}

void TunerContent::onParamIntegerValue (const ParamInfo& info)
{
    // pollSettings() asks for integers or texts depending on the control, and both sorts of reply
    // end up at the same lookup.
    updateSettingsControl (info);
}

void TunerContent::onParamValueText (const ParamInfo& info)
{
    updateSettingsControl (info);
}

void TunerContent::showNoteName()
{
    if (noteLabel != nullptr)
        noteLabel->setText (getNoteName (noteIndex, noteNameParamKnown, noteNameStyle), juce::dontSendNotification);
}

juce::String TunerContent::getNoteName (int index, bool hasNoteNameParameter, int style)
{
    // An index outside 0 to 11, or a style outside 0 to 2 when the device has the parameter, gives
    // an empty name. Index 4 is "C#" in style 2, and "Db" without the parameter.
    if (! juce::isPositiveAndBelow (index, 12))
        return {};

    if (! hasNoteNameParameter)
        return noteNames[3][index];

    if (! juce::isPositiveAndBelow (style, 3))
        return {};

    return noteNames[style][index];
}

//==============================================================================
int TunerContent::getIndicatorStep (float centsValue) noexcept
{
    // Keeps the indicator on the scale: 63.4 cents gives 50, and -12.7 gives -12.
    return juce::jlimit (-centsPerSide, centsPerSide, integerPart (centsValue));
}

// Lit for every reading from far flat up to 2 whole cents sharp. It overlaps the sharp arrow's
// range from -2 to 2, and both arrows lit together mean in tune.
bool TunerContent::isFlatArrowLit (float centsValue) noexcept
{
    return integerPart (centsValue) <= inTuneCents;
}

// The mirror image: lit from 2 whole cents flat upwards, so a reading of -3 leaves only the flat
// arrow on.
bool TunerContent::isSharpArrowLit (float centsValue) noexcept
{
    return integerPart (centsValue) >= -inTuneCents;
}

float TunerContent::getIndicatorCentre (float centsValue) const noexcept
{
    const auto& area = tunerField.bounds;
    const auto halfWidth = area.getWidth() / 2.0f;
    // Half the field's width stands for 50 cents. In a field 400 wide, a reading of 25 lies 100 to
    // the right of the centre, and the limited step keeps the result within the field's edges.
    return area.getCentreX() + (float) getIndicatorStep (centsValue) * halfWidth / (float) centsPerSide;
}

void TunerContent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (dimColour));

    g.setColour (juce::Colour (boxColour));
    g.fillRoundedRectangle (getBoxBounds().toFloat(), cornerSize);
    g.setColour (juce::Colour (innerColour));
    g.fillRoundedRectangle (getInnerBounds().toFloat(), cornerSize);

    // Without a field from the skin there is no scale to draw, but the arrows have points of their
    // own and are still painted.
    if (! tunerField.bounds.isEmpty())
    {
        paintField (g, tunerField);
        paintScale (g);
    }

    if (flatArrow.valid)
        paintArrow (g, flatArrow, isFlatArrowLit (cents));

    if (sharpArrow.valid)
        paintArrow (g, sharpArrow, isSharpArrowLit (cents));
}

void TunerContent::paintScale (juce::Graphics& g) const
{
    const auto& area = tunerField.bounds;
    const auto centre = area.getCentreX();
    // In a field 400 wide the ticks are 40 apart, the fifth on each side being centred on the
    // field's edge.
    const auto step = area.getWidth() / 2.0f / (float) centTicksPerSide;
    const auto tick = [&] (float x, float top, float height, float width)
    { g.fillRect (juce::Rectangle<float> (x - width / 2.0f, top, width, height)); };

    g.setColour (markers.centColour);

    for (int i = 1; i <= centTicksPerSide; ++i)
    {
        tick (centre - (float) i * step, area.getY(), area.getHeight(), markers.centWidth);
        tick (centre + (float) i * step, area.getY(), area.getHeight(), markers.centWidth);
    }

    // The centre tick reaches past the field by the overhang at both ends, hence twice the
    // overhang in its height.
    tick (centre, area.getY() - (float) centreTickOverhang, area.getHeight() + 2.0f * (float) centreTickOverhang,
          markers.centWidth);

    // Drawn last so that the indicator lies over the ticks.
    g.setColour (markers.indicatorColour);
    tick (getIndicatorCentre (cents), area.getY(), area.getHeight(), markers.indicatorWidth);
}

void TunerContent::paintArrow (juce::Graphics& g, const Arrow& arrow, bool lit) const
{
    juce::Path triangle;
    triangle.addTriangle (arrow.points[0], arrow.points[1], arrow.points[2]);
    g.setColour (lit ? arrow.colourOn : arrow.colourOff);
    g.fillPath (triangle);
}

//==============================================================================
void TunerContent::mouseDown (const juce::MouseEvent& event)
{
    // Only a click on the page itself counts, not one that came from a child component, and it
    // must fall on the dimmed area around the box.
    if (event.eventComponent == this && ! getBoxBounds().contains (event.getPosition()))
        requestClose();
}

bool TunerContent::keyPressed (const juce::KeyPress& key)
{
    // Other keys are reported as unused, so that JUCE offers them to the parent components.
    if (key.getKeyCode() != juce::KeyPress::escapeKey)
        return false;

    requestClose();
    return true;
}

void TunerContent::buttonClicked (juce::Button* button)
{
    if (button == nullptr)
        return;

    if (button == closeButton.get())
        requestClose();
    else if (button == settingsButton.get())
        setSettingsShown (settingsButton->getToggleState());
}

void TunerContent::applyScale (bool apply)
{
    applyScaleToComponent (*this, apply);
}

//==============================================================================
void TunerContent::setSettingsShown (bool shouldShow)
{
    // The controls exist only while the settings are shown and are built anew each time, from the
    // layout page for the device's current version.
    if (shouldShow)
        buildSettingsControls();
    else
        deleteSettingsControls();

    if (settingsField != nullptr)
        settingsField->setVisible (shouldShow);

    // hidePanel() also comes through here, so the button has to be brought into line; without a
    // notification this does not lead back to buttonClicked().
    if (settingsButton != nullptr)
        settingsButton->setToggleState (shouldShow, juce::dontSendNotification);
}

void TunerContent::buildSettingsControls()
{
    // The old controls and the objects watched for them are dropped before any early return, so a
    // failed build leaves an empty field and not stale controls.
    settingsControls.clear();
    getWatchedObjects().clear();

    DeviceVersionInfo version;

    if (auto* devices = getDeviceManager())
        devices->getIdentity().getVersionInfo (version, true);

    const auto* page = LayoutPageControls::findPage (layoutManager, settingsBlockType, {}, version.major, version.minor);

    if (page == nullptr || controlFactory == nullptr || settingsField == nullptr)
        return;

    // A layout page that names no block of its own, with id 0, is bound to the tuner block.
    const auto effectId = page->effectId != 0 ? (int) page->effectId : tunerBlock;
    settingsControls.build (*page, effectId, version.major, version.minor, *controlFactory, *layoutManager,
                            getWatchedObjects(), { settingsField.get(), {}, getScale() });
}

void TunerContent::deleteSettingsControls()
{
    settingsControls.clear();
}

//==============================================================================
void TunerContent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* control = settingsControls.findSender (source);

    // Changes from senders that are not among the current settings controls are ignored.
    if (control == nullptr)
        return;

    // A new source (parameter 0) changes which objects the other settings follow.
    if (control->getParamId() == 0)
        getWatchedObjects().resetAll();

    // Some changes call for no write, and makeWrite() then returns nothing. No undo manager is
    // passed, so these edits do not enter an undo history here.
    if (const auto write = LayoutPageControls::makeWrite (*control, getServices().effects))
        setParameter (write->edit, write->coalesce, nullptr);
}

void TunerContent::updateSettingsControl (const ParamInfo& info)
{
    // A reply that arrives after the settings were closed finds no control and is dropped.
    if (auto* control = settingsControls.find (info.effectId, info.parameterId))
        LayoutPageControls::showReply (*control, info);
}
