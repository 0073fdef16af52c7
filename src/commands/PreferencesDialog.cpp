/*
 * Builds the preferences dialog from the skin and keeps its categories and pages in step with the
 * user's input and the device's events. showDialog() builds the layout as long as there are no
 * categories, then refreshes the pages and reads the state of the MIDI ports. Two vectors own the
 * pages and the category labels, while categories pairs raw pointers to them under a common index.
 * Label clicks and cursor keys both end in selectCategory(), and device events end in
 * handleDeviceEvent(), which disables or enables all the pages together.
 */
#include "PreferencesDialog.h"

#include "CommandContent.h"
#include "Ded3CommandTarget.h"
#include "PrefsCabImport.h"
#include "PrefsCacheContent.h"
#include "PrefsGeneralContent.h"
#include "PrefsPromptsContent.h"
#include "PrefsWorkspaceContent.h"
#include "device/KR5DeviceManager.h"
#include "protocol/MidiProcessing.h"
#include "skin/KR5SkinManager.h"
#include "skin/SkinValues.h"
#include "widgets/QELDrawableButton.h"

namespace
{
// Black in ARGB order with an alpha of 0x7f, 127 of 255, so the content behind shows through at
// about half strength.
constexpr juce::uint32 dimColour = 0x7f000000;
constexpr float cornerSize = 6.0f;
// The height over which paint() fills the body again as a plain rectangle, to square its upper
// corners.
constexpr int squareBodyTop = 100;
constexpr int categoryRowGap = 4;

// Skin positions are relative to the title strip or to the body; these origins shift them into the
// dialog's coordinates. The body starts at y = 220 + 36 = 256, which is also the top of
// getBodyBounds().
const juce::Point<int> titleOrigin { PreferencesDialog::panelX, PreferencesDialog::panelY };
const juce::Point<int> bodyOrigin { PreferencesDialog::panelX, PreferencesDialog::panelY + PreferencesDialog::titleHeight };

namespace Event = DeviceEvent;

/** The operations during which the categories and pages are disabled, by their start events. */
constexpr int disablingEvents[] = { Event::queryDeviceVersionStarted, Event::initializationStarted,
                                    Event::libraryLoadStarted, Event::refreshPresetNamesStarted,
                                    Event::refreshCabinetNamesStarted };

/** Their end events, after which the pages show the settings again. */
constexpr int refreshingEvents[] = { Event::queryDeviceVersionEnded, Event::initializationEnded,
                                     Event::libraryLoadEnded, Event::refreshPresetNamesEnded,
                                     Event::refreshCabinetNamesEnded };

/** The skin sections of the pages, in their fixed category order. */
enum PageIndex
{
    generalPage,
    workspacePage,
    cachePage,
    promptsPage,
    cabImportPage
};

// Indexed by PageIndex, so both lists must keep the same order. A new page needs an entry in each
// and a case in the switch of buildLayout(), or it is skipped.
constexpr const char* pageSections[] = { "PreferencesGeneral", "PreferencesWorkspace", "PreferencesCache",
                                         "PreferencesPrompts", "PreferencesCabImport" };
} // namespace

PreferencesDialog::PreferencesDialog()
    : skin (KR5SkinManager::getInstanceWithoutCreating()),
      devices (KR5DeviceManager::getInstanceWithoutCreating())
{
    // The design size, in which the frame sits centred: (1280 - 858) / 2 = 211 is panelX and (932
    // - 492) / 2 = 220 is panelY.
    setBounds (0, 0, 1280, 932);

    // Made while an operation runs, it is disabled as if it had heard the operation start.
    if (auto* operation = devices != nullptr ? devices->getActiveOperation() : nullptr)
        handleDeviceEvent (operation->getStartEvent());
}

PreferencesDialog::~PreferencesDialog()
{
    // The categories hold raw pointers into the two vectors cleared next, so they go first and no
    // entry is left pointing at a deleted page or label.
    categories.clear();
    pages.clear();
    categoryLabels.clear();
}

//==============================================================================
void PreferencesDialog::showDialog()
{
    auto* target = Ded3CommandTarget::getInstanceWithoutCreating();

    if (auto* content = target != nullptr ? target->getContent() : nullptr;
        content != nullptr && content->getPanelContent().isToolPanelVisible())
        content->getPanelContent().closePanels (true, true);

    if (categories.empty())
    {
        buildLayout();
        // Has no effect if the skin gave no pages, as index 0 is not below a count of 0.
        selectCategory (0);
    }

    // Both calls work through the categories, so they come after the build. They run at each
    // opening, since settings and ports may have changed while the dialog was hidden.
    refreshPages();
    updateConnectionState();

    setVisible (true);
    setWantsKeyboardFocus (true);
    toFront (false);

    // A component that is not on screen, for instance because a parent is hidden, cannot take the
    // focus.
    if (isShowing())
        grabKeyboardFocus();
}

void PreferencesDialog::hideDialog()
{
    if (! isVisible())
        return;

    setWantsKeyboardFocus (false);
    setVisible (false);
}

void PreferencesDialog::updateConnectionState()
{
    auto* midi = MidiProcessing::getInstanceWithoutCreating();

    if (midi == nullptr)
        return;

    // The page is missing when the skin has no section for it, so each lookup is tested.
    if (auto* general = findPage<PrefsGeneralContent>())
        general->updatePortChecks();

    // A pause that has let go of the ports counts as usable even though they are closed. Otherwise
    // both must be open: an open input with a closed output gives false.
    const auto released = midi->isPausedWithPortsReleased();
    portsUsable = released || (midi->isInputOpen() && midi->isOutputOpen());

    if (auto* cache = findPage<PrefsCacheContent>())
        cache->setControlsEnabled (portsUsable);
}

void PreferencesDialog::setChangeCode (int code)
{
    {
        // The lock covers the store alone and is released before the message is sent. Delivery is
        // asynchronous and pending messages merge: if codes 1 and 2 are set before it, the
        // listeners are called once and read 2.
        const juce::ScopedLock sl (changeCodeLock);
        changeCode = code;
    }

    sendChangeMessage();
}

int PreferencesDialog::getChangeCode() const
{
    const juce::ScopedLock sl (changeCodeLock);
    return changeCode;
}

//==============================================================================
std::unique_ptr<PrefsGeneralContent> PreferencesDialog::createGeneralPage (const juce::String& name,
                                                                           PreferencesDialog& owner)
{
    return std::make_unique<PrefsGeneralContent> (name, owner);
}

void PreferencesDialog::buildLayout()
{
    // The skin manager may not have existed yet when the dialog was constructed, so it is looked
    // up again.
    if (skin == nullptr)
        skin = KR5SkinManager::getInstanceWithoutCreating();

    auto* section = skin != nullptr ? skin->getSection ("PreferencesDialog") : nullptr;

    // Returning here leaves the categories empty, which makes showDialog() try the build again at
    // the next opening.
    if (section == nullptr)
        return;

    if (isSkinAttributeSet (*section, "frameColor"))
        frameColour = parseSkinColour (section->getStringAttribute ("frameColor"));

    if (isSkinAttributeSet (*section, "bodyColor"))
        bodyColour = parseSkinColour (section->getStringAttribute ("bodyColor"));

    for (auto* widget : section->getChildWithTagNameIterator ("Widget"))
    {
        const auto name = widget->getStringAttribute ("name");

        if (name == "labelTitle")
        {
            LabelStyle style;
            QELLabelComponent::readSkinProps (skin, widget, style);
            titleLabel = QELLabelComponent::createFromProps (style);
            // The title's own skin position is overridden: it fills the strip at x 211, y 220, 858
            // wide and 36 high.
            titleLabel->setBounds (getPanelBounds().withHeight (titleHeight));
            addAndMakeVisible (*titleLabel);
        }
        else if (name == "labelDescription")
        {
            LabelStyle style;
            QELLabelComponent::readSkinProps (skin, widget, style);
            descriptionLabel = QELLabelComponent::createFromProps (style);
            descriptionLabel->setTopLeftPosition (descriptionLabel->getPosition() + bodyOrigin);
            descriptionLabel->fitWidthToText();
            addAndMakeVisible (*descriptionLabel);
        }
        else if (name == "fieldCategory")
        {
            readFieldProperties (widget, categoryField);
            categoryField.bounds.translate ((float) bodyOrigin.x, (float) bodyOrigin.y);
        }
        else if (name == "labelCategory")
        {
            // Just the style is read here; createCategoryLabel() later copies it for each page's
            // label.
            QELLabelComponent::readSkinProps (skin, widget, categoryLabelStyle);
        }
        else if (name == "slotCloseButton")
        {
            // The slot is no component but a shape drawn by paint(). It is shifted by the title
            // origin like the close button, so the two stay aligned.
            readShapeProperties (widget, closeButtonSlot);
            closeButtonSlot.bounds.translate ((float) titleOrigin.x, (float) titleOrigin.y);
        }
        else if (name == "btnClose")
        {
            closeButton = QELDrawableButton::createFromSkin (skin, widget, name, this, false);

            if (closeButton != nullptr)
            {
                closeButton->setTopLeftPosition (closeButton->getPosition() + titleOrigin);
                addAndMakeVisible (*closeButton);
            }
        }
    }

    // The category labels start at the field's corner, whatever the skin placed them at.
    categoryLabelStyle.x = juce::roundToInt (categoryField.bounds.getX()) + 2;
    // The 2 and 4 pixels keep the first label off the field's edge. This has to follow the loop,
    // because the skin may list its widgets in any order and the field must have been read.
    categoryLabelStyle.y = juce::roundToInt (categoryField.bounds.getY()) + 4;

    for (int index = 0; index < (int) std::size (pageSections); ++index)
    {
        auto* pageSection = skin->getSection (pageSections[index]);

        if (pageSection == nullptr)
            continue;

        const auto name = pageSection->getStringAttribute ("name");
        std::unique_ptr<PreferencesCategory> page;

        switch (index)
        {
            // The factory is virtual. As the layout is built from showDialog() and not from the
            // constructor, the override of a derived dialog is reached.
            case generalPage:   page = createGeneralPage (name, *this); break;
            case workspacePage: page = std::make_unique<PrefsWorkspaceContent> (name, *this); break;
            case cachePage:     page = std::make_unique<PrefsCacheContent> (name, *this); break;
            case promptsPage:   page = std::make_unique<PrefsPromptsContent> (name, *this); break;
            case cabImportPage: page = std::make_unique<PrefsCabImport> (name, *this); break;
            default:            break;
        }

        if (page == nullptr)
            continue;

        page->setBounds (getPageBounds());
        addAndMakeVisible (*page);

        // The row follows the section's index, while addCategory() numbers the categories without
        // gaps. If the cache section is missing, the prompts label still stands in row 3 but is
        // category 2, and row 2 stays empty.
        auto label = createCategoryLabel (name, index);
        addAndMakeVisible (*label);
        addCategory (label.get(), page.get());

        // Moving the owners leaves the objects where they are, so the raw pointers that
        // addCategory() has just stored stay valid.
        pages.push_back (std::move (page));
        categoryLabels.push_back (std::move (label));
    }
}

std::unique_ptr<QELLabelComponent> PreferencesDialog::createCategoryLabel (const juce::String& name, int index)
{
    auto style = categoryLabelStyle;
    style.text = name;
    // With a style height of 20, for example, index 2 moves the label down by 2 * (20 + 4) = 48
    // pixels.
    style.y += index * (style.height + categoryRowGap);

    auto label = QELLabelComponent::createFromProps (style);
    label->setName (name);
    // A click comes back as a change message to changeListenerCallback(), which finds the category
    // by comparing the label.
    label->addChangeListener (this);
    label->setNotifyOnClick (true);
    return label;
}

void PreferencesDialog::addCategory (QELLabelComponent* label, PreferencesCategory* page)
{
    // Set before the entry is added, when the size still equals the new entry's index: the first
    // label gets 0. Selection is worked out from this ID, so it must keep matching the position in
    // the list.
    label->setComponentID (juce::String ((int) categories.size()));
    categories.push_back ({ label, page });
}

void PreferencesDialog::selectCategory (int index)
{
    if (! juce::isPositiveAndBelow (index, getNumCategories()))
        return;

    for (const auto& category : categories)
    {
        // One pass selects the wanted category and deselects the others, so a single page is left
        // visible.
        const auto selected = category.label->getComponentID().getIntValue() == index;
        category.label->setSelected (selected);
        category.label->updateStateColours();
        category.page->setVisible (selected);
    }
}

void PreferencesDialog::moveSelection (bool next)
{
    const auto count = getNumCategories();
    // With nothing selected the index is -1, which is treated as 0, so the next step leads to
    // category 1.
    auto index = juce::jmax (0, getSelectedIndex());
    index += next ? 1 : -1;

    // With five categories, going on from 4 gives 5 and wraps to 0, and going back from 0 gives -1
    // and wraps to 4. With none, the result is 0 or -1, and selectCategory() turns both away.
    if (index >= count)
        index = 0;
    else if (index < 0)
        index = count - 1;

    selectCategory (index);
}

int PreferencesDialog::getSelectedIndex() const
{
    for (const auto& category : categories)
        if (category.label->isSelected())
            return category.label->getComponentID().getIntValue();

    return -1;
}

QELLabelComponent* PreferencesDialog::getCategoryLabel (int index) const
{
    return juce::isPositiveAndBelow (index, getNumCategories()) ? categories[(size_t) index].label : nullptr;
}

PreferencesCategory* PreferencesDialog::getCategoryPage (int index) const
{
    return juce::isPositiveAndBelow (index, getNumCategories()) ? categories[(size_t) index].page : nullptr;
}

//==============================================================================
void PreferencesDialog::setAllEnabled (bool shouldBeEnabled)
{
    // Recorded even when there are no pages yet, as when the constructor takes up a running
    // operation.
    pagesEnabled = shouldBeEnabled;

    for (const auto& category : categories)
    {
        category.label->setEnabled (shouldBeEnabled);
        category.page->setControlsEnabled (shouldBeEnabled);
    }
}

void PreferencesDialog::refreshPages()
{
    for (const auto& category : categories)
        category.page->refreshFromSettings();
}

void PreferencesDialog::handleDeviceEvent (int code)
{
    if (code == Event::operationFailed)
    {
        // A failure enables the pages but does not read the settings again, unlike a regular end.
        setAllEnabled (true);
    }
    else if (DeviceEventSlot::isEventOneOf (code, disablingEvents))
    {
        setAllEnabled (false);
    }
    else if (DeviceEventSlot::isEventOneOf (code, refreshingEvents))
    {
        setAllEnabled (true);
        refreshPages();
    }
}

void PreferencesDialog::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == nullptr)
        return;

    if (devices != nullptr && source == devices)
    {
        // The change message carries no data, so the event code is fetched from the device
        // manager.
        handleDeviceEvent (devices->getEvents().getEventCode());
        return;
    }

    for (const auto& category : categories)
    {
        if (source == category.label)
        {
            selectCategory (category.label->getComponentID().getIntValue());
            return;
        }
    }
}

void PreferencesDialog::buttonClicked (juce::Button* button)
{
    // The skin may give no close button, and without the first test a null argument would match
    // that empty pointer.
    if (button != nullptr && button == closeButton.get())
        hideDialog();
}

//==============================================================================
void PreferencesDialog::paint (juce::Graphics& g)
{
    // Drawn from back to front: the dimming, the frame, then the body over it, which leaves the
    // top 36 pixels of the frame visible as the title strip.
    g.fillAll (juce::Colour (dimColour));

    const auto body = getBodyBounds().toFloat();
    g.setColour (frameColour);
    g.fillRoundedRectangle (getPanelBounds().toFloat(), cornerSize);
    g.setColour (bodyColour);
    g.fillRoundedRectangle (body, cornerSize);
    // Covers the rounded upper corners, so that the body meets the title strip in a straight edge;
    // its lower corners stay round.
    g.fillRect (body.withHeight ((float) squareBodyTop));

    paintField (g, categoryField);
    paintShape (g, closeButtonSlot);
}

void PreferencesDialog::mouseDown (const juce::MouseEvent& event)
{
    // The position is relative to the component that received the press, so it can be compared
    // with the frame only when that is the dialog itself.
    if (event.eventComponent == this && ! getPanelBounds().contains (event.getPosition()))
        hideDialog();
}

bool PreferencesDialog::keyPressed (const juce::KeyPress& key)
{
    // Comparing with a plain key code fails while a modifier is held, so Shift with a cursor key,
    // for instance, is not taken. Keys not handled here return false and can go on to the parent.
    if (key == juce::KeyPress::escapeKey)
        hideDialog();
    else if (key == juce::KeyPress::upKey)
        moveSelection (false);
    else if (key == juce::KeyPress::downKey)
        moveSelection (true);
    else
        return false;

    return true;
}

void PreferencesDialog::applyScale (bool useTransform)
{
    applyScaleToComponent (*this, useTransform);

    // The dialog's transform scales everything inside it; the children only keep the figure.
    for (auto* label : { titleLabel.get(), descriptionLabel.get() })
        if (label != nullptr)
            applyScaleToChild (*label, false);

    for (auto& page : pages)
        applyScaleToChild (*page, false);
}
