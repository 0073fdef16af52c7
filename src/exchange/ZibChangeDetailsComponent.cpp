/*
 * Builds the pane's widgets from a skin section, keeps them in a map by skin name and looks them
 * up there by name and type, so work on a missing widget is skipped. Painted buttons report clicks
 * as change messages, the drop-down text button through buttonClicked(). Either route ends in the
 * scratchpad menu or in an event code stored under the lock and announced by a change message. The
 * description editor is made later from a copied skin element, so the skin object must still exist
 * when createDescription() first runs.
 */
#include "exchange/ZibChangeDetailsComponent.h"

#include "skin/SkinManager.h"
#include "skin/SkinValues.h"
#include "widgets/PopupMenuRunner.h"
#include "widgets/QELCheckBox.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/QELPaintedButton.h"
#include "widgets/RectTextButton.h"
#include "widgets/TextEditorProperties.h"

namespace
{
/** The painted buttons that post an event when clicked, with their events. */
const std::pair<const char*, int> actionButtons[] = {
    { "btnPreviousPreset", ZibChangeDetailsComponent::previousEvent },
    { "btnNextPreset", ZibChangeDetailsComponent::nextEvent },
    { "btnAudition", ZibChangeDetailsComponent::auditionEvent },
    { "btnSaveToDisk", ZibChangeDetailsComponent::saveToDiskEvent },
    { "btnSaveToDevice", ZibChangeDetailsComponent::saveToDeviceEvent },
};

// Only labels listed here are built from the skin, so a new label needs its name added here as
// well as in the skin.
const juce::StringArray labelNames { "labelSelectedItemIndex", "labelAuditionTo", "labelName", "labelAuthor",
                                     "labelArtist", "labelSong", "labelInstrument" };

/** The character after the scratchpad's name: the drop-down mark of the symbol font. */
constexpr juce::juce_wchar dropDownMark = 0xD6;

juce::String yesNo (bool flag)
{
    return flag ? "Y" : "N";
}
} // namespace

ZibChangeDetailsComponent::ZibChangeDetailsComponent (const SkinManager* skin)
{
    if (skin != nullptr)
        buildFromSkin (*skin);
}

ZibChangeDetailsComponent::~ZibChangeDetailsComponent() = default;

void ZibChangeDetailsComponent::buildFromSkin (const SkinManager& skin)
{
    auto* section = skin.getSection ("ZibChangeDetailsComponent");

    if (section == nullptr)
        return;

    // A widget name that matches no branch is ignored.
    forEachSkinWidget (*section, [&] (const juce::String& name, const juce::XmlElement* element)
    {
        const auto isAction = std::any_of (std::begin (actionButtons), std::end (actionButtons),
                                           [&] (const auto& entry) { return name == entry.first; });

        if (isAction || name == "btnAuditionTo")
        {
            auto button = QELPaintedButton::createFromSkin (&skin, element, false);
            button->addChangeListener (this);
            addWidget (name, std::move (button));

            // Comes after addWidget(), because setAuditionTarget() finds the button through the
            // widget map.
            if (name == "btnAuditionTo")
                setAuditionTarget (1);
        }
        else if (name == "ddAuditionTo")
        {
            auto button = RectTextButton::createFromSkin (&skin, element);
            button->addListener (this);
            addWidget (name, std::move (button));
            setAuditionTarget (1);
        }
        else if (name == "autoAuditionCheckbox")
        {
            auto box = QELCheckBox::createFromSkin (&skin, element);
            box->setButtonText (element->getStringAttribute ("text"));
            addWidget (name, std::move (box));
        }
        else if (labelNames.contains (name))
        {
            LabelStyle style;
            QELLabelComponent::readSkinProps (&skin, element, style);
            addWidget (name, QELLabelComponent::createFromProps (style));
        }
        else if (name == "descriptionText")
        {
            // Only the skin's pointer is kept, while the element is copied, so the copy does not
            // depend on the skin's own XML.
            skinUsed = &skin;
            descriptionWidget = std::make_unique<juce::XmlElement> (*element);
        }
        else if (name == "detailsDividerRect" || name == "detailsTopRect" || name == "detailsBottomRect")
        {
            // The two references pick the members of the rectangle being read, so one piece of
            // code fills all three. Without a "color" attribute the colour keeps its grey default.
            auto& rect = name == "detailsDividerRect" ? dividerRect : (name == "detailsTopRect" ? topRect : bottomRect);
            auto& colour = name == "detailsDividerRect" ? dividerColour : (name == "detailsTopRect" ? topColour : bottomColour);
            rect = parseIntRectangle (element->getStringAttribute ("bounds"));

            if (isSkinAttributeSet (*element, "color"))
                colour = parseSkinHexColour (element->getStringAttribute ("color"));

            // The corner size and outline apply to the bottom panel alone; paint() draws the other
            // two as plain rectangles.
            if (name == "detailsBottomRect")
            {
                cornerSize = (float) element->getDoubleAttribute ("cornerSize");
                outlineThickness = (float) element->getDoubleAttribute ("outlineThickness");
            }
        }
    });
}

// The kept element doubles as the "not made yet" mark. It is dropped after the first attempt, even
// one that yields no editor, so later calls return at once.
void ZibChangeDetailsComponent::createDescription()
{
    if (descriptionWidget == nullptr)
        return;

    auto editor = createTextEditorFromSkin (skinUsed, descriptionWidget.get(), "descriptionText");

    if (editor != nullptr)
    {
        editor->setScrollBarThickness (descriptionWidget->getIntAttribute ("scrollbarThickness"));
        editor->setReadOnly (true);
        // The second argument turns on word wrap, so long descriptions run on over several lines.
        editor->setMultiLine (true, true);
        editor->setCaretVisible (false);
        addWidget ("descriptionText", std::move (editor));
    }

    descriptionWidget.reset();
}

// Takes ownership of the widget; a null one is dropped, so callers need not test what a factory
// returned. The map destroys a replaced widget, and a JUCE component leaves its parent when
// destroyed.
void ZibChangeDetailsComponent::addWidget (const juce::String& name, std::unique_ptr<juce::Component> widget)
{
    if (widget == nullptr)
        return;

    widget->setName (name);
    addAndMakeVisible (*widget);

    if (auto* resizable = dynamic_cast<QELResizableComponent*> (widget.get()))
        resizable->storeUnscaledBoundsIfEmpty (widget->getBounds());

    // A second widget of the same name replaces the first.
    widgets[name] = std::move (widget);
}

juce::Component* ZibChangeDetailsComponent::findWidget (const juce::String& name) const
{
    const auto found = widgets.find (name);
    return found != widgets.end() ? found->second.get() : nullptr;
}

void ZibChangeDetailsComponent::setLine (QELLabelComponent* label, const juce::String& text)
{
    if (label != nullptr)
        label->setText (text, juce::dontSendNotification);
}

// The five labels serve both kinds of result, so three of them change meaning with the mode. For a
// cab with finedex set and live unset, the song label reads "Finedex: Y" and the instrument label
// "Sonofit of a live amp/cab: N".
void ZibChangeDetailsComponent::showResult (const ZibChangeResult* result, int mode)
{
    if (result == nullptr || (mode != presetMode && mode != cabMode))
        return;

    const auto cab = mode == cabMode;
    setLine (get<QELLabelComponent> ("labelName"), result->name);
    setLine (get<QELLabelComponent> ("labelAuthor"), "Author: " + result->author);
    setLine (get<QELLabelComponent> ("labelArtist"), cab ? "Type: " + result->cabType : "Band/Artist/Player: " + result->artist);
    setLine (get<QELLabelComponent> ("labelSong"), cab ? "Finedex: " + yesNo (result->finedex) : "Song: " + result->song);
    setLine (get<QELLabelComponent> ("labelInstrument"),
             cab ? "Sonofit of a live amp/cab: " + yesNo (result->live) : "Instrument: " + result->instrument);

    // Must come before the lookup below: until the editor exists the lookup gives null, and the
    // first result's description would not appear.
    createDescription();

    if (auto* description = get<juce::TextEditor> ("descriptionText"))
        description->setText ("Description: " + result->description, false);
}

// Removes the captions along with the values, since showResult() writes both as one text. It does
// not create the description editor if there is none yet.
void ZibChangeDetailsComponent::clear()
{
    for (const auto* name : { "labelName", "labelAuthor", "labelArtist", "labelSong", "labelInstrument" })
        setLine (get<QELLabelComponent> (name), {});

    if (auto* description = get<juce::TextEditor> ("descriptionText"))
        description->setText ({}, false);
}

void ZibChangeDetailsComponent::setPositionText (const juce::String& text)
{
    setLine (get<QELLabelComponent> ("labelSelectedItemIndex"), text);
}

// Sets each widget's own flag and leaves the pane's flag alone, which is the one
// changeListenerCallback() tests.
void ZibChangeDetailsComponent::setControlsEnabled (bool enabled)
{
    for (const auto* name : { "btnPreviousPreset", "btnNextPreset", "btnAuditionTo", "ddAuditionTo", "btnAudition",
                              "btnSaveToDisk", "btnSaveToDevice", "autoAuditionCheckbox" })
        if (auto* widget = findWidget (name))
            widget->setEnabled (enabled);
}

void ZibChangeDetailsComponent::setAuditionToVisible (bool visible)
{
    for (const auto* name : { "labelAuditionTo", "btnAuditionTo", "ddAuditionTo" })
        if (auto* widget = findWidget (name))
            widget->setVisible (visible);
}

bool ZibChangeDetailsComponent::isAutoAudition() const
{
    const auto* box = get<QELCheckBox> ("autoAuditionCheckbox");
    return box != nullptr && box->getToggleState();
}

// Changes captions only; auditionScratchpad stays as it is. For n = 2 the painted button reads
// "Scratchpad 2 " followed by the drop-down mark, the text button just "Scratchpad 2".
void ZibChangeDetailsComponent::setAuditionTarget (int n)
{
    if (auto* button = get<QELPaintedButton> ("btnAuditionTo"))
    {
        const auto text = "Scratchpad " + juce::String (n) + " " + juce::String::charToString (dropDownMark);

        // An unchanged caption causes no repaint and no accessibility update.
        if (button->getParamName() != text)
        {
            button->setParamName (text);
            button->updateAccessibleTitle();
            button->repaint();
        }
    }

    if (auto* dropDown = get<RectTextButton> ("ddAuditionTo"))
        dropDown->setButtonText ("Scratchpad " + juce::String (n));
}

// Item ids start at 1 because a JUCE menu returns 0 when dismissed. The stored number starts at 0,
// so choosing item 3 labels the controls "Scratchpad 3" and stores 2.
void ZibChangeDetailsComponent::showScratchpadMenu()
{
    juce::PopupMenu menu;

    for (int i = 1; i <= scratchpadCount; ++i)
        menu.addItem (i, juce::String::formatted ("Scratchpad %d", i));

    juce::Component* target = findWidget ("btnAuditionTo");

    if (target == nullptr)
        target = findWidget ("ddAuditionTo");

    // The pane may be deleted while the menu is open, so no member is touched after the menu
    // returns until this pointer has been tested.
    juce::Component::SafePointer<ZibChangeDetailsComponent> safeThis (this);
    const auto chosen = PopupMenuRunner::show (menu, juce::PopupMenu::Options().withTargetComponent (target));

    if (safeThis == nullptr || chosen <= 0)
        return;

    setAuditionTarget (chosen);
    auditionScratchpad = (juce::uint16) (chosen - 1);
}

int ZibChangeDetailsComponent::getLastEvent() const
{
    const juce::ScopedLock sl (lock);
    return eventCode;
}

// The lock covers only the store and is released before the listeners are told. Change messages
// are delivered asynchronously and merged, so if two codes are posted before delivery, the owner
// reads just the second.
void ZibChangeDetailsComponent::postEvent (int code)
{
    {
        const juce::ScopedLock sl (lock);
        eventCode = code;
    }

    sendChangeMessage();
}

// Drawing order matters where the areas overlap: the divider comes last and so lies on top of the
// bottom panel.
void ZibChangeDetailsComponent::paint (juce::Graphics& g)
{
    g.setColour (topColour);
    g.fillRect (topRect);

    g.setColour (bottomColour);
    g.drawRoundedRectangle (bottomRect.toFloat(), cornerSize, outlineThickness);
    g.fillRoundedRectangle (bottomRect.toFloat(), cornerSize);

    g.setColour (dividerColour);
    g.fillRect (dividerRect);
}

void ZibChangeDetailsComponent::buttonClicked (juce::Button* button)
{
    // The null test is needed because findWidget() also gives null for a missing widget, and two
    // nulls would compare equal.
    if (button != nullptr && button == findWidget ("ddAuditionTo"))
        showScratchpadMenu();
}

void ZibChangeDetailsComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // In JUCE a component also counts as disabled while a parent is, so disabling the owner stops
    // these clicks too.
    if (! isEnabled())
        return;

    auto* button = dynamic_cast<QELPaintedButton*> (source);

    // Other kinds of change from a painted button are ignored, so only a discrete change can post
    // an event.
    if (button == nullptr || button->getChangeKind() != ParamChangeKind::discreteChange)
        return;

    if (button == findWidget ("btnAuditionTo"))
    {
        showScratchpadMenu();
        return;
    }

    // The names in the table differ, so one click posts at most one event.
    for (const auto& [name, event] : actionButtons)
        if (button == findWidget (name))
            postEvent (event);
}

// Scales the pane first, then those widgets that support scaling; others in the map are left as
// they are.
void ZibChangeDetailsComponent::applyScale (bool apply)
{
    applyScaleToComponent (*this, apply);

    for (auto& [name, widget] : widgets)
        if (auto* resizable = dynamic_cast<QELResizableComponent*> (widget.get()))
            applyScaleToChild (*resizable, apply);
}
