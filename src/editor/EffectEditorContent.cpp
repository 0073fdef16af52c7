/*
 * Builds the block editor panel from the skin, paints its fields and tears its page down again.
 * Construction creates the collaborators first, then the widgets, which register the router as
 * their listener, then the page buttons, and ends with no block and everything disabled. Device
 * replies pass straight through to the value part or the library part. The page's controls live in
 * one owned list that enabling, picker closing and clearing all walk, so a control deleted
 * elsewhere must also leave that list. The linked cab picker is tracked by parameter ids and is
 * separate from the drop-downs' own pickers.
 */
#include "EffectEditorContent.h"

#include "EffectEditorControlMouse.h"
#include "EffectEditorDispatch.h"
#include "EffectEditorEdits.h"
#include "EffectEditorEventRouter.h"
#include "EffectEditorGraphs.h"
#include "EffectEditorHeader.h"
#include "EffectEditorHost.h"
#include "EffectEditorLibrary.h"
#include "EffectEditorMenus.h"
#include "EffectEditorPages.h"
#include "EffectEditorPoll.h"
#include "EffectEditorValues.h"
#include "commands/Ded3CommandTarget.h"
#include "controls/DropDownCtrl.h"
#include "controls/GlobalBlockCtrl.h"
#include "controls/ParamValueBubble.h"
#include "controls/PelvoxControl.h"
#include "device/KR5DeviceManager.h"
#include "effects/EffectCatalogue.h"
#include "controls/factory/ControlManager.h"
#include "controls/factory/PageLayoutReader.h"
#include "effects/KR5EffectLayoutManager.h"
#include "effects/KR5EffectManager.h"
#include "files/blocklib/BlockLibraryManager.h"
#include "protocol/BlockTypes.h"
#include "protocol/MidiProcessing.h"
#include "settings/KR5GlobalConfiguration.h"
#include "skin/KR5ImageDepot.h"
#include "skin/KR5SkinManager.h"
#include "skin/SkinValues.h"
#include "tools/MidiRemotePanel.h"
#include "tools/PickerWindow.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/QELPaintedButton.h"

namespace
{
// Serves both the type and the block library drop-down.
constexpr int typePickerThreshold = 25;
// JUCE's xMid (4) plus yMid (32): the icon is centred and, without a stretch flag, keeps its
// proportions.
constexpr int centredPlacement = 36;

/** The x, y and size of a label moved right by n times its width. */
void stepRight (QELLabelComponent& label, int steps)
{
    // A label at x 100 and 80 wide goes to x 340 for 3 steps. The second call reads getX() afresh,
    // so the step counts once only as long as setUnscaledBounds() leaves the component where it
    // is.
    label.setUnscaledBounds (label.getX() + steps * label.getWidth(), label.getY(), label.getWidth(), label.getHeight());
    label.setTopLeftPosition (label.getX() + steps * label.getWidth(), label.getY());
}
} // namespace

const char* const EffectEditorContent::nameCharacters =
    " 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz~!@#$%^&*()_+-=`{}|[]\\\";:<>?./',";

const char* const EffectEditorContent::readingDefinitionsText =
    "Reading Block Definitions.\n\nThis occurs when saved definitions do not match those in the connected device.\n";

// Collects the services that exist at this moment. None is created here, so each pointer may be
// null and is tested before use.
EffectEditorContent::EffectEditorContent (EffectEditorHost* hostToUse)
    : EffectEditorContent (hostToUse, Services { MidiProcessing::getInstanceWithoutCreating(),
                                                 KR5EffectManager::getInstanceWithoutCreating(),
                                                 KR5GlobalConfiguration::getInstanceWithoutCreating(),
                                                 KR5DeviceManager::getInstanceWithoutCreating() })
{
}

// Members are initialised in the order of their declaration in the class, not of this list. The
// service pointers come before the collaborators there, so a collaborator's constructor may read
// them through the panel, but collaborators declared after it are still null.
EffectEditorContent::EffectEditorContent (EffectEditorHost* hostToUse, const Services& deviceServices)
    : Z3ComponentComm (deviceServices),
      host (hostToUse),
      deviceManager (deviceServices.devices),
      commandTarget (Ded3CommandTarget::getInstanceWithoutCreating()),
      controlManager (KR5ControlManager::getInstanceWithoutCreating()),
      layoutManager (KR5EffectLayoutManager::getInstanceWithoutCreating()),
      imageDepot (KR5ImageDepot::getInstanceWithoutCreating()),
      blockLibrary (KR5BlockLibraryManager::getInstanceWithoutCreating()),
      skinManager (KR5SkinManager::getInstanceWithoutCreating()),
      settings (deviceServices.settings),
      controlMouse (std::make_unique<EffectEditorControlMouse> (*this)),
      poll (std::make_unique<EffectEditorPoll> (*this)),
      valueReplies (std::make_unique<EffectEditorValues> (*this)),
      header (std::make_unique<EffectEditorHeader> (*this)),
      router (std::make_unique<EffectEditorEventRouter> (*this)),
      pages (std::make_unique<EffectEditorPages> (*this)),
      edits (std::make_unique<EffectEditorEdits> (*this)),
      dispatch (std::make_unique<EffectEditorDispatch> (*this)),
      graphs (std::make_unique<EffectEditorGraphs> (*this)),
      menus (std::make_unique<EffectEditorMenus> (*this)),
      libraryView (std::make_unique<EffectEditorLibrary> (*this))
{
    // Needs the pages object, and comes before any block is shown so that the first amp block
    // already finds page index 1 remembered.
    if (settings != nullptr && settings->get (Setting::defaultAmpIdeal))
        pages->rememberedPage[(size_t) BlockType::amplifier] = 1;

    setUnscaledBounds (designX, designY, designWidth, designHeight);
    setBounds (designX, designY, designWidth, designHeight);

    // The order matters: the page buttons and skin widgets must exist before setControlsEnabled(),
    // which reaches only what has been created by then.
    loadSkin();
    pages->createPageButtons();
    header->setCurrentBlock (0);
    setControlsEnabled (false);
}

EffectEditorContent::~EffectEditorContent()
{
    // Library entries changed in this session reach their files before anything goes away.
    if (blockLibrary != nullptr)
        blockLibrary->saveModifiedEntries();

    // Runs in the destructor's body because it still uses the pages part, the widgets and the
    // host, which must all be alive.
    clearControls();

    header->clearBlockIcon();
    header->closeSceneNameEdits();
    // The item list holds plain pointers, which a juce::Array does not delete by itself.
    PickerWindow::clearLists (pickerItems, pickerBanks);
}

//==============================================================================
void EffectEditorContent::loadSkin()
{
    // Without a skin the panel stays empty but usable: the code below tests each widget pointer
    // before touching it.
    auto* root = skinManager != nullptr ? skinManager->getSkinXml() : nullptr;

    if (root == nullptr)
        return;

    // Elements are read in skin order, and each new child goes in front of the earlier ones, so
    // that order also decides which widget covers which.
    if (auto* section = root->getChildByName ("EffectEditorSkin"))
        for (auto* element : section->getChildWithTagNameIterator ("Widget"))
            readWidget (*element);

    readPageLayouts (*root);

    // Added after the skin's widgets, so it starts in front of them. It stays invisible until
    // something shows it.
    if (auto* bubbleSection = root->getChildByName ("ParamValueBubble"))
    {
        ParamValueBubbleStyle style;
        readParamValueBubbleProperties (skinManager, bubbleSection, style);
        widgets.valueBubble = ParamValueBubble::create (style);
        addChildComponent (*widgets.valueBubble);
    }
}

void EffectEditorContent::readPageLayouts (const juce::XmlElement& skinRoot)
{
    auto* list = skinRoot.getChildByName ("PageLayouts");

    if (layoutManager == nullptr || list == nullptr)
        return;

    for (auto* element : list->getChildWithTagNameIterator ("PageLayout"))
    {
        // Moves the layout into a pointer of the base type the manager takes by reference.
        // Whatever the manager leaves in it is deleted at the end of this pass.
        std::unique_ptr<PageLayout> layout (readPageLayout (element).release());
        layoutManager->addPageLayout (layout); // one of an id already listed is dropped
    }
}

std::unique_ptr<Z3PageLayout> EffectEditorContent::readPageLayout (const juce::XmlElement* element) const
{
    if (element == nullptr || skinManager == nullptr)
        return {};

    // The leading :: is needed: inside the class the plain name finds this member, which hides the
    // free function.
    return ::readPageLayout (*skinManager, *element);
}

// The panel becomes the label's parent, but a JUCE parent does not own its children; the caller
// must keep the returned pointer for the label to live on.
std::unique_ptr<QELLabelComponent> EffectEditorContent::makeLabel (const juce::XmlElement& element, bool visible)
{
    LabelStyle style;
    QELLabelComponent::readSkinProps (skinManager, &element, style);
    auto label = QELLabelComponent::createFromProps (style);

    // A label added without being made visible stays hidden until other code shows it, as the
    // preset overview's labels do.
    if (visible)
        addAndMakeVisible (*label);
    else
        addChildComponent (*label);

    return label;
}

// Returns null without a control manager or when that makes no label, so callers test the result
// before setting more on it.
std::unique_ptr<QELLabelComponent> EffectEditorContent::makeIconLabel (const juce::XmlElement& element)
{
    if (controlManager == nullptr)
        return {};

    auto label = controlManager->createIconLabel (nullptr);

    if (label == nullptr)
        return {};

    // Only the position comes from the skin; the size stays as the control manager made it.
    const auto x = element.getIntAttribute ("positionX"), y = element.getIntAttribute ("positionY");
    label->setUnscaledBounds (x, y, label->getWidth(), label->getHeight());
    label->setTopLeftPosition (x, y);
    label->setAccessibilityLabel (element.getStringAttribute ("accessibilityLabel"));
    label->setTitle (element.getStringAttribute ("accessibilityLabel"));
    // Clicks reach the router as change messages, so the router must already exist when the skin
    // is read.
    label->addChangeListener (router.get());
    addAndMakeVisible (*label);
    return label;
}

void EffectEditorContent::makeNameEditable (QELLabelComponent& label)
{
    // The three flags are: no edit on a single click, edit on a double click, and keep the typed
    // text when the focus is lost.
    label.setEditable (false, true, false);
    label.setInputRestrictions (maxNameLength, nameCharacters);
    label.addListener (router.get());
}

// Matches the element's name against the widgets the panel knows; an element with another name is
// ignored. A repeated single widget replaces the earlier one, whose destructor takes it off the
// panel.
void EffectEditorContent::readWidget (const juce::XmlElement& element)
{
    const auto name = element.getStringAttribute ("name");

    if (name == "fieldBlockIcon")
        readFieldProperties (&element, fieldBlockIcon);
    else if (name == "blockIcon")
    {
        blockIconBounds = parseIntRectangle (element.getStringAttribute ("bounds"));
        // The same size as the icon but with its origin at 0, 0, so in the icon's own coordinates:
        // bounds of 10, 20, 64, 48 give 0, 0, 64, 48.
        blockIconDrawableArea = { 0, 0, blockIconBounds.getWidth(), blockIconBounds.getHeight() };
        widgets.blockIcon = std::make_unique<juce::ImageComponent>();
        widgets.blockIcon->setImagePlacement (juce::RectanglePlacement (centredPlacement));
        widgets.blockIcon->setBounds (blockIconBounds);
        widgets.blockIcon->setWantsKeyboardFocus (false);
        addChildComponent (*widgets.blockIcon);
    }
    else if (name == "blockName")
    {
        widgets.blockName = makeLabel (element, true);
        widgets.blockName->setWantsKeyboardFocus (false);
    }
    else if (name == "labelPerformWarning")
    {
        widgets.labelPerformWarning = makeLabel (element, false);
        auto& label = *widgets.labelPerformWarning;
        // Centres the label across the panel and ignores the skin's x: a width of 300 gives 640 -
        // 150 = 490. The y is kept.
        const auto x = designWidth / 2 - label.getWidth() / 2;
        label.setUnscaledBounds (x, label.getY(), label.getWidth(), label.getHeight());
        label.setTopLeftPosition (x, label.getY());
    }
    else if (name == "labelInstructions")
        widgets.labelInstructions = makeLabel (element, false);
    else if (name == "labelPresetNumber")
        widgets.labelPresetNumber = makeLabel (element, false);
    else if (name == "labelPresetName")
    {
        widgets.labelPresetName = makeLabel (element, false);
        makeNameEditable (*widgets.labelPresetName);
    }
    else if (name == "labelSceneNumber" || name == "labelSceneName")
    {
        // One skin element describes the label of the first scene; the other seven are made from
        // it.
        const auto isName = name == "labelSceneName";
        auto& labels = isName ? widgets.labelSceneName : widgets.labelSceneNumber;

        for (int i = 0; i < EffectEditorWidgets::numScenes; ++i)
        {
            auto label = makeLabel (element, false);
            // With a skin x of 0 and a width of 160, the eight labels start at 0, 160 and so on up
            // to 1120.
            stepRight (*label, i);

            if (isName)
                makeNameEditable (*label);
            else
            {
                label->addChangeListener (router.get());
                label->setNotifyOnClick (true); // a press selects the scene
            }

            labels[(size_t) i] = std::move (label);
        }
    }
    else if (name == "fieldChannels")
        readFieldProperties (&element, widgets.fieldChannels);
    else if (name == "btnChannel")
    {
        QELPaintedButtonStyle style;
        QELPaintedButton::readSkinProps (skinManager, &element, style);
        // The skin holds one style for all channel buttons; the header part makes the buttons from
        // it.
        header->createChannelButtons (style);
    }
    else if (name == "labelChannel")
        widgets.labelChannel = makeLabel (element, true);
    else if (name == "labelChannelArrow")
        widgets.labelChannelArrow = makeIconLabel (element);
    else if (name == "labelBlockArrow")
    {
        widgets.labelBlockArrow = makeIconLabel (element);

        if (widgets.labelBlockArrow != nullptr)
            widgets.labelBlockArrow->setTooltip (element.getStringAttribute ("tooltip"));

        // Both colours are reset to grey first, so an attribute the skin leaves out gives the
        // default and the other one still applies.
        normalTextColour = performTextColour = 0xff888888;

        if (element.hasAttribute ("normalTextColor"))
            normalTextColour = parseSkinColour (element.getStringAttribute ("normalTextColor")).getARGB();

        if (element.hasAttribute ("performTextColor"))
            performTextColour = parseSkinColour (element.getStringAttribute ("performTextColor")).getARGB();
    }
    else if (name == "labelBlockLibArrow")
    {
        widgets.labelBlockLibArrow = makeIconLabel (element);

        if (widgets.labelBlockLibArrow != nullptr)
            widgets.labelBlockLibArrow->setName (element.getStringAttribute ("accessibilityLabel"));
    }
    else if (name == "dropdownType" || name == "dropdownBlockLib")
    {
        // The two library colours come from this element only; the rest of the branch is the same
        // for both drop-downs.
        if (name == "dropdownBlockLib")
        {
            colorLibraryMatch = parseSkinColour (element.getStringAttribute ("colorLibraryMatch")).getARGB();
            colorLibraryChange = parseSkinColour (element.getStringAttribute ("colorLibraryChange")).getARGB();
        }

        DropDownProperties props;
        readDropDownProperties (skinManager, &element, props);
        auto dropDown = Z3DropDownCtrl::create (props);
        dropDown->setHasFocusOutline (true);
        dropDown->setName (element.getStringAttribute ("accessibilityLabel"));
        dropDown->setPickerThreshold (typePickerThreshold);
        // Registered before the drop-down becomes visible, so no choice of the user can go by
        // unheard.
        dropDown->addChangeListener (router.get());

        if (name == "dropdownBlockLib")
            dropDown->setNoValuesReason ("Nothing to choose: the block library holds no block of this type yet "
                                         "(Save in the menu beside it adds this one)");

        // Must come before the move below, which leaves the local pointer null.
        addAndMakeVisible (*dropDown);
        (name == "dropdownType" ? widgets.dropdownType : widgets.dropdownBlockLib) = std::move (dropDown);
    }
    else if (name == "dropdownGlobalBlock")
    {
        GlobalBlockCtrlStyle style;
        readGlobalBlockCtrlProperties (skinManager, &element, style);
        widgets.dropdownGlobalBlock = GlobalBlockCtrl::create (style);
        widgets.dropdownGlobalBlock->setHasFocusOutline (true);
        // Named after the text of its own label, not after an accessibility attribute as the other
        // header drop-downs are.
        widgets.dropdownGlobalBlock->setName (style.label.text);
        widgets.dropdownGlobalBlock->addChangeListener (router.get());
        addAndMakeVisible (*widgets.dropdownGlobalBlock);
    }
    else if (name == "fieldSeparator")
        readFieldProperties (&element, fieldSeparator);
    else if (name == "param_field_stroke")
        readFieldProperties (&element, paramFieldStroke);
    else if (name == "param_page_stroke")
        readFieldProperties (&element, pages->paramPageStroke);
    else if (name == "param_field_fill")
        readFieldProperties (&element, paramFieldFill);
    else if (name == "param_page_fill")
        readFieldProperties (&element, pages->paramPageFill);
    else if (name == "mixerDivider")
    {
        readFieldProperties (&element, pages->mixerDivider);
        // The skin's x is kept apart as a whole number, so it stays known if the divider field is
        // moved later.
        pages->mixerDividerX = (int) pages->mixerDivider.bounds.getX();
        pages->hasMixerDivider = true;
    }
}

//==============================================================================
void EffectEditorContent::onParamValueText (const ParamInfo& info)
{
    valueReplies->onParamValueText (info);
}

void EffectEditorContent::onParamIntegerValue (const ParamInfo& info)
{
    valueReplies->onParamIntegerValue (info);
}

void EffectEditorContent::onParamNormalizedValue (const ParamInfo& info)
{
    valueReplies->onParamNormalizedValue (info);
}

void EffectEditorContent::onGraphValue (int, int traceIndex, juce::uint32 changeNumber)
{
    // The block id is dropped here; the value part gets only the trace and its change number.
    valueReplies->onGraphValue (traceIndex, changeNumber);
}

void EffectEditorContent::onGraphData (int blockId, int traceIndex, const float* samples, int count)
{
    valueReplies->onGraphData (blockId, traceIndex, samples, count);
}

void EffectEditorContent::onParamState (int blockId, int paramId, juce::uint32 state)
{
    valueReplies->onParamState (blockId, paramId, state);
}

void EffectEditorContent::onParamDefinition (int blockId, int paramId)
{
    valueReplies->onParamDefinition (blockId, paramId);
}

void EffectEditorContent::onBlockData (juce::uint16 blockId, const BlockData& data, const juce::MemoryBlock&)
{
    // The raw reply bytes are not passed on, only the decoded data.
    valueReplies->onBlockData (blockId, data);
}

void EffectEditorContent::onResult (int status)
{
    libraryView->showSonofitResult (status);
}

//==============================================================================
void EffectEditorContent::onValueDispatched (QELEffectParam*, const ParamInfo& info)
{
    // The first test matters because the other picker ids keep their last values after the picker
    // is unlinked and would still match.
    if (pickerParamId == noParam || info.effectId != pickerBlockId
        || (info.parameterId != pickerBankParamId && info.parameterId != pickerNumberParamId))
        return;

    auto* picker = host != nullptr ? host->getPickerWindow() : nullptr;
    int location = 0;

    // The reply carries either the bank or the number, so the position is worked out from the
    // stored values of both.
    if (picker != nullptr && getPickerLocation (location))
        picker->selectValue (location);
}

juce::String EffectEditorContent::getPageTitle (const EffectPage* page) const
{
    return page != nullptr ? page->name : juce::String();
}

void EffectEditorContent::onAmpPseudoParam (QELEffectParam*) {}
void EffectEditorContent::onCabPseudoParam (QELEffectParam*) {}
void EffectEditorContent::onGraphicEqPseudoParam (QELEffectParam*) {}

bool EffectEditorContent::getPickerLocation (int& location) const
{
    auto* effects = getServices().effects;
    int channel = 0;
    ParamInfo bank, number;

    // The checks run from left to right, so the channel is known before the values are looked up
    // with it. On failure the caller's location stays untouched.
    if (effects == nullptr || deviceManager == nullptr || ! deviceManager->getRecords().getBlockChannel (pickerBlockId, channel)
        || ! effects->getParamInfo (pickerBlockId, pickerBankParamId, channel, bank)
        || ! effects->getParamInfo (pickerBlockId, pickerNumberParamId, channel, number))
        return false;

    // Bank 2 with number 5 gives 2 * 1024 + 5 = 2053. Positions stay distinct as long as numbers
    // are below 1024.
    location = bank.intValue * 1024 + number.intValue;
    return true;
}

//==============================================================================
void EffectEditorContent::paint (juce::Graphics& g)
{
    if (currentBlockId == 0)
        return;

    // Painted for any block, even while no page is shown.
    paintField (g, fieldBlockIcon);

    if (! pages->isPageShown())
        return;

    // The list is a painting order: where fields overlap, the fills cover the strokes and the
    // separator.
    for (auto* field : { &fieldSeparator, &paramFieldStroke, &pages->paramPageStroke, &paramFieldFill, &pages->paramPageFill })
        paintField (g, *field);

    // Painted after the page fill, which would otherwise cover it.
    if (pages->isMixerDividerShown())
        paintField (g, pages->getMixerDivider());

    if (hasChannels (currentBlockId, deviceVersion.model))
        paintField (g, widgets.fieldChannels);
}

//==============================================================================
void EffectEditorContent::clearControls()
{
    // Empties the page in a fixed order: pickers closed, watchers deleted, controls detached and
    // deleted, then the pointers and requests that refer to them dropped. A linked cab picker is
    // left alone; closeDropDownPickers() deals with that one.
    auto* picker = host != nullptr ? host->getPickerWindow() : nullptr;

    for (auto* control : pageControls)
    {
        // A separate pass before anything is removed, because closing a picker and returning the
        // focus need a drop-down that still exists and is on the panel.
        if (auto* dropDown = dynamic_cast<Z3DropDownCtrl*> (control); dropDown != nullptr && dropDown->isPickerOpen())
        {
            dropDown->closePicker();

            if (picker != nullptr)
                picker->hidePicker();

            dropDown->grabKeyboardFocus();
        }
    }

    watcherControls.clear();

    for (auto* control : pageControls)
    {
        if (auto* component = KR5ControlManager::asComponent (control))
        {
            // Passing true discards an open edit, so half-typed text is not taken over from a
            // control that is about to go.
            if (auto* label = dynamic_cast<juce::Label*> (component))
                label->hideEditor (true);

            removeChildComponent (component);
        }
    }

    // Deletes the controls, since the array owns them. Pointers to them kept elsewhere are invalid
    // from here on.
    pageControls.clear();

    // The bubble belongs to the widgets and outlives the page, so it is hidden instead of deleted.
    if (widgets.valueBubble != nullptr)
        widgets.valueBubble->setVisible (false);

    // The MIDI/remote panel is kept for the next time its page is built.
    if (auto* embeddedPanel = pages->getEmbeddedPanel())
    {
        embeddedPanel->setVisible (false);
        removeChildComponent (embeddedPanel);
    }

    // May point to one of the controls just deleted.
    lastTouchedControl = nullptr;
    // Replies still on their way were asked for on behalf of the page that is gone.
    cancelOutstandingRequests();
    repaint();
}

//==============================================================================
void EffectEditorContent::getFirmware (int& major, int& minor) const
{
    DeviceVersionInfo version;

    // Without a device manager the result is whatever a default-constructed version holds.
    if (deviceManager != nullptr)
        deviceManager->getIdentity().getVersionInfo (version, true);

    major = version.major; // without the beta flag, which never counts in a comparison
    minor = version.minor;
}

int EffectEditorContent::getBlockChannelOrZero (juce::uint16 blockId) const
{
    int channel = 0;

    // Returns a literal 0 on failure, so nothing a failed lookup may have left in the variable
    // gets out.
    if (deviceManager == nullptr || ! deviceManager->getRecords().getBlockChannel (blockId, channel))
        return 0;

    return channel;
}

//==============================================================================
void EffectEditorContent::setControlsEnabled (bool shouldBeEnabled)
{
    // Applies the state in full on each call, even when it has not changed, so it can be repeated
    // after widgets were added.
    controlsEnabled = shouldBeEnabled;

    // Open name edits are dropped before the labels are disabled, so no text typed earlier is
    // committed afterwards.
    if (! shouldBeEnabled)
    {
        header->closeSceneNameEdits();

        if (widgets.labelPresetName != nullptr)
            widgets.labelPresetName->hideEditor (true);
    }

    // Takes the null test off every call below, as the skin may lack any of these widgets.
    const auto apply = [shouldBeEnabled] (juce::Component* component)
    {
        if (component != nullptr)
            component->setEnabled (shouldBeEnabled);
    };

    for (auto& button : widgets.btnChannel)
        apply (button.get());

    for (int i = 0; i < EffectEditorWidgets::numScenes; ++i)
    {
        apply (widgets.labelSceneNumber[(size_t) i].get());
        apply (widgets.labelSceneName[(size_t) i].get());
    }

    apply (widgets.dropdownType.get());
    apply (widgets.dropdownBlockLib.get());
    apply (widgets.dropdownGlobalBlock.get());
    apply (widgets.labelPresetNumber.get());
    apply (widgets.labelPresetName.get());

    for (auto& slot : pages->pageButtons)
        apply (slot.button.get());

    // Reaches the controls on the page at this moment. The exact type comparison is deliberate in
    // effect: a dynamic_cast would also match the label subclasses and leave them out. The null
    // test must stay in front, because typeid on a null pointer's target throws.
    for (auto* control : pageControls)
    {
        auto* component = KR5ControlManager::asComponent (control);

        // Plain labels show texts only; labels that act (cab names) are subclasses.
        if (component != nullptr && typeid (*component) != typeid (QELLabelComponent))
            component->setEnabled (shouldBeEnabled);
    }
}

void EffectEditorContent::closeDropDownPickers (bool includeSharedPicker, bool includeHeader, bool keepState)
{
    auto* picker = host != nullptr ? host->getPickerWindow() : nullptr;

    // The picker window is shared, so it is hidden only when one of these drop-downs really had
    // its picker open. Unlike clearControls(), this does not give the focus back to the drop-down.
    const auto close = [picker] (Z3DropDownCtrl* dropDown)
    {
        if (dropDown == nullptr || ! dropDown->isPickerOpen())
            return;

        dropDown->closePicker();

        if (picker != nullptr)
            picker->hidePicker();
    };

    // Controls of another kind come out of the cast as null, which the lambda ignores.
    for (auto* control : pageControls)
        close (dynamic_cast<Z3DropDownCtrl*> (control));

    if (includeHeader)
    {
        close (widgets.dropdownType.get());
        close (widgets.dropdownBlockLib.get());
    }

    // From here on only the cab picker is concerned; with no parameter linked there is nothing to
    // unlink.
    if (! includeSharedPicker || pickerParamId == noParam)
        return;

    if (picker != nullptr)
    {
        // Read before the picker is hidden. Without keepState, the pin and search text kept from
        // an earlier call remain as they were.
        if (keepState)
        {
            pickerPinned = picker->isPinned();
            pickerText = picker->getSearchText();
        }

        picker->hidePicker();
    }

    // Done even without a picker window. From now on onValueDispatched() ignores bank and number
    // replies.
    pickerParamId = noParam;
}
