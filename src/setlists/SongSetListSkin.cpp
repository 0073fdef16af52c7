/*
 * Turns the skin's SongSetListDlg section into the dialog's widgets, fonts and colours.
 * buildFromSkin walks the section's elements and buildSkinWidget sends each one on: to a field or
 * section control that already exists, to a new widget owned by skinWidgets, or to a style kept
 * for later. Arrow labels replace plain buttons: arrowActions maps a label to what its press does,
 * and arrowsInPlaceOf maps the hidden button to its label, so that a menu opens at the arrow. The
 * objects behind fields and sections must exist before the build, because it calls them directly.
 */
#include "setlists/SongSetListDlg.h"

#include "controls/factory/ControlManager.h"
#include "setlists/SetListFieldStyle.h"
#include "setlists/SongSectionControls.h"
#include "setlists/SongSetListFields.h"
#include "setlists/SongSetListMenus.h"
#include "skin/SkinManager.h"
#include "skin/SkinValues.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/QELControlField.h"
#include "widgets/QELDrawableButton.h"
#include "widgets/QELLine.h"
#include "widgets/QELPaintedButton.h"

namespace
{
/** Where the skin's rectangles are moved to: the window's content starts here. */
constexpr juce::Point<int> contentOrigin { 13, 6 };

/** The arrows' glyph in the skin's arrow typeface. */
constexpr juce::juce_wchar arrowCharacter = 201;

/** Each section row lies this far below the one before. */
constexpr int sectionRowStep = 58;

/** Where the help graphic's top right corner goes. */
constexpr juce::Point<int> helpTextTopRight { 1248, 31 };

} // namespace

void SongSetListDlg::buildFromSkin()
{
    auto* section = skin != nullptr ? skin->getSection ("SongSetListDlg") : nullptr;

    // Without a section the plain controls stay in use: a plain button is hidden only at the point
    // where its skin replacement has been made.
    if (section == nullptr)
        return;

    // Tag names match exactly, so Widget does not pick up Widget-Songs elements. The groups run in
    // this order whatever their order in the skin, and a later widget is added in front of earlier
    // ones, except for frames, which go to the back, and arrows, which stay on top.
    for (const auto* group : { "Widget", "Widget-SetLists", "Widget-Songs", "Widget-Sections" })
        for (auto* element : section->getChildWithTagNameIterator (group))
            buildSkinWidget (group, *element);
}

// Takes ownership of the widget. A null widget still removes what was under the key, so the place
// is then empty.
void SongSetListDlg::placeSkinWidget (const juce::String& key, std::unique_ptr<juce::Component> widget)
{
    if (auto old = skinWidgets.find (key); old != skinWidgets.end())
    {
        // The action goes before the widget is deleted: its map key is the label's own address,
        // and the cast needs a living object. A widget that is no ChangeBroadcaster casts to null,
        // which addArrow never stores, so nothing is erased for it.
        arrowActions.erase (dynamic_cast<juce::ChangeBroadcaster*> (old->second.get()));
        skinWidgets.erase (old);
    }

    if (widget == nullptr)
        return;

    addAndMakeVisible (*widget);
    skinWidgets[key] = std::move (widget);
}

// The result may be null, and both kinds of caller cope with that: placeSkinWidget accepts null
// and addArrow tests for it.
std::unique_ptr<juce::Component> SongSetListDlg::createSkinLabel (const juce::XmlElement& element, juce::Point<int> offset)
{
    LabelStyle style;
    QELLabelComponent::readSkinProps (skin, &element, style);
    auto label = QELLabelComponent::createFromProps (style);

    if (label != nullptr)
        label->setBounds (label->getBounds() + offset);

    return label;
}

void SongSetListDlg::placeSkinFrame (const juce::String& key, const juce::XmlElement& element)
{
    ControlFieldProperties props;
    QELControlField::readSkinProps (skin, &element, props);
    auto field = QELControlField::createFromProps (props);
    field->setBounds (field->getBounds() + contentOrigin);
    // The reference is taken before the move empties the pointer. toBack has to wait until the
    // frame has been added, because it reorders the children of the parent.
    auto& placed = *field;
    placeSkinWidget (key, std::move (field));
    placed.toBack();
}

void SongSetListDlg::addArrow (const juce::String& key, const juce::XmlElement& element, juce::Point<int> offset,
                               juce::Button& plainButton, std::function<void()> action)
{
    auto widget = createSkinLabel (element, offset);
    auto* label = dynamic_cast<QELLabelComponent*> (widget.get());

    // With no label nothing is registered and the plain button stays visible, so its menu can
    // still be reached.
    if (label == nullptr)
        return;

    label->setText (juce::String::charToString (arrowCharacter), juce::dontSendNotification);
    label->setAlwaysOnTop (true);
    label->notifyOnClick = true;
    label->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    label->addChangeListener (this);
    // This call must come before the new action is stored, since it erases the action of the label
    // it replaces. The raw pointer stays good after the move, because skinWidgets then owns the
    // same object.
    placeSkinWidget (key, std::move (widget));
    arrowActions[label] = std::move (action);
    arrowsInPlaceOf[&plainButton] = label;
    plainButton.setVisible (false);
}

juce::Component* SongSetListDlg::menuTarget (juce::Component& plainButton) const
{
    // The arrow actions do this lookup when pressed, not when they are built: the entry for a
    // button is only added near the end of addArrow.
    const auto arrow = arrowsInPlaceOf.find (&plainButton);
    return arrow != arrowsInPlaceOf.end() ? arrow->second : &plainButton;
}

void SongSetListDlg::setTableFont (const juce::XmlElement& element, bool songsTableFont)
{
    // The height from fontSize is carried over to the skin's typeface. With no font name, or a
    // name the skin has no typeface for, the default font is used at that height.
    auto font = juce::Font().withHeight ((float) element.getIntAttribute ("fontSize"));

    if (const auto name = element.getStringAttribute ("font"); name.isNotEmpty())
        if (auto typeface = skin->getTypeface (name))
            font = juce::Font (typeface).withHeight (font.getHeight());

    const auto colour = parseSkinColour (element.getStringAttribute ("fontColor"));

    if (songsTableFont)
    {
        songsModel.setFont (font);
        songsModel.setTextColour (colour);
    }
    else
    {
        setListModel.setFont (font);
        setListModel.setTextColour (colour);
    }
}

void SongSetListDlg::applySearchFieldSkin (const juce::XmlElement& element)
{
    LabelStyle style;
    QELLabelComponent::readSkinProps (skin, &element, style);

    // This label is never shown; it is built only to learn the bounds the skin gives the field,
    // and is deleted when the if ends.
    if (auto label = QELLabelComponent::createFromProps (style))
        searchField->setBounds (label->getBounds() + contentOrigin);

    // A size of 0 or less is ignored and the font keeps its own height: size 0 with a font 15 high
    // stays at 15, while size 18 makes it 18.
    const auto font = style.font.withHeight (style.fontSize > 0.0f ? style.fontSize : style.font.getHeight());
    searchField->setMultiLine (false, false);
    searchField->setFont (font);
    // setFont covers only text entered from now on, so text already in the field needs this second
    // call.
    searchField->applyFontToAllText (font);
    searchField->setIndents (4, 6);
    searchField->setTextToShowWhenEmpty (style.emptyText, juce::Colour (0x66000000));
    searchField->setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff303030));
    searchField->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0x66000000));
    searchField->setColour (juce::TextEditor::backgroundColourId, style.normalBackgroundColour);
    searchField->setColour (juce::TextEditor::textColourId, style.fontColour);
}

void SongSetListDlg::buildSkinWidget (const juce::String& group, const juce::XmlElement& element)
{
    const auto name = element.getStringAttribute ("name");
    // The group belongs in the key because names repeat between groups. With the bare name,
    // labelTitle of Widget-Songs would delete labelTitle of Widget-SetLists.
    const auto key = group + "/" + name;

    // Existing fields are asked first, for every group. A match is restyled in place and ends the
    // work, so the name tests further down do not see that element.
    if (auto* field = fields->findSkinField (group, name))
    {
        LabelStyle style;
        QELLabelComponent::readSkinProps (skin, &element, style);
        SetListFieldStyle::applySkinStyle (*field, style, contentOrigin);
        return;
    }

    // The section controls get the next chance; when they return false, the element falls through
    // to the Widget-Sections branch below.
    if (group == "Widget-Sections" && sections->buildFromSkin (skin, name, element, contentOrigin))
        return;

    if (group == "Widget")
    {
        if (name == "svgHelpText")
        {
            if (auto image = Ded3ControlManager::createSkinImage (skin, element))
            {
                // Anchoring the right corner keeps the right edge at x 1248 for any image width:
                // one 300 wide starts at x 948.
                image->setTopRightPosition (helpTextTopRight.x, helpTextTopRight.y);
                // Clicks pass through the graphic to whatever lies under it.
                image->setInterceptsMouseClicks (false, false);
                placeSkinWidget (key, std::move (image));
            }
        }
        else if (name == "btnClose" || name == "svgHelpTextLink")
        {
            auto button = QELDrawableButton::createFromSkin (skin, &element, name, nullptr, false);

            if (button == nullptr)
                return;

            if (name == "btnClose")
            {
                // The close button has a fixed corner and ignores the position in the skin,
                // whereas the help link below keeps its skin bounds, moved by contentOrigin.
                button->setTopLeftPosition (1238, 21);
                button->onClick = [this] { hidePanel(); };
                closeButton.setVisible (false);
            }
            else
            {
                button->setBounds (button->getBounds() + contentOrigin);
                button->setClickingTogglesState (false);
                button->setWantsKeyboardFocus (false);
                button->setColour (juce::DrawableButton::backgroundColourId, juce::Colour (0x00000000));
                button->setColour (juce::DrawableButton::backgroundOnColourId, juce::Colour (0x00000000));
                button->setMouseCursor (juce::MouseCursor::PointingHandCursor);
                button->setComponentID ("helpLink");
                button->onClick = [this] { openHelpPage(); };
                helpButton.setVisible (false);
                // Clearing this ID leaves helpLink to the skin's button alone, so a lookup by ID
                // cannot land on the hidden one.
                helpButton.setComponentID ({});
            }

            placeSkinWidget (key, std::move (button));
        }
        else if (name == "progressBar")
        {
            progressBar.setColour (juce::ProgressBar::foregroundColourId, parseSkinColour (element.getStringAttribute ("foregroundColor")));
            progressBar.setColour (juce::ProgressBar::backgroundColourId, parseSkinColour (element.getStringAttribute ("backgroundColor")));
            progressBar.setBounds (parseIntRectangle (element.getStringAttribute ("bounds")));
            progressBar.getProgress() = 1.0;
        }
    }
    else if (group == "Widget-SetLists")
    {
        // The actions use menus only when an arrow is pressed, so it need not exist while the skin
        // is built. fields is needed already here, to name the button that the chooser arrow
        // replaces.
        if (name == "tableFont")
            setTableFont (element, false);
        else if (name == "labelTitle")
            placeSkinWidget (key, createSkinLabel (element, contentOrigin));
        else if (name == "labelTitleArrow")
            addArrow (key, element, contentOrigin, setListMenuButton, [this] { menus->showSetListMenu (menuTarget (setListMenuButton)); });
        else if (name == "labelNumberArrow")
            addArrow (key, element, contentOrigin, fields->getSetListChooserButton(), [this] { fields->showSetListChooser (menuTarget (fields->getSetListChooserButton())); });
        else if (name == "fieldSetLists" || name == "groupActiveSet")
            placeSkinFrame (key, element);
        else if (name == "labelSetListItem")
        {
            // Only the style is kept; no widget is made here. Reading into a fresh LabelStyle
            // leaves nothing behind from a style read earlier.
            slotLabelStyle = std::make_unique<LabelStyle>();
            QELLabelComponent::readSkinProps (skin, &element, *slotLabelStyle);
        }
        else if (name == "btnActiveSetList")
        {
            QELPaintedButtonStyle style;
            QELPaintedButton::readSkinProps (skin, &element, style);
            setListButtonStyle = std::make_unique<QELPaintedButtonStyle> (style);
        }
    }
    else if (group == "Widget-Songs")
    {
        if (name == "tableFont")
            setTableFont (element, true);
        else if (name == "labelTitle")
            placeSkinWidget (key, createSkinLabel (element, contentOrigin));
        else if (name == "labelTitleArrow")
            addArrow (key, element, contentOrigin, allSongsMenuButton, [this] { menus->showAllSongsMenu (menuTarget (allSongsMenuButton)); });
        else if (name == "btnSearchClear")
        {
            auto button = QELDrawableButton::createFromSkin (skin, &element, name, nullptr, false);

            if (button == nullptr)
                return;

            button->setBounds (button->getBounds() + contentOrigin);
            button->onClick = [this] { clearSearch(); };
            searchClearButton.setVisible (false);
            placeSkinWidget (key, std::move (button));
        }
        else if (name == "editSearch")
        {
            // The element is copied so that its settings remain available when the search field
            // does not exist yet. A field that does exist is styled at once.
            searchFieldWidget = std::make_unique<juce::XmlElement> (element);

            if (searchField != nullptr)
                applySearchFieldSkin (element);
        }
    }
    else if (group == "Widget-Sections")
    {
        if (name == "labelHeaderHelp" || name == "labelSongNum" || name == "labelSongName" || name == "labelSectionNum"
            || name == "labelSectionName" || name == "labelSectionPreset")
            placeSkinWidget (key, createSkinLabel (element, contentOrigin));
        else if (name == "labelHeaderArrow")
            addArrow (key, element, contentOrigin, songMenuButton, [this] { menus->showSongMenu (getSelectedSongNumber(), menuTarget (songMenuButton)); });
        else if (name == "group")
            placeSkinFrame (key, element);
        else if (name == "lineHeader" || name == "lineSongSection")
        {
            QelLineProperties props;
            QELLine::readSkinProps (skin, &element, props);
            // The header line is drawn once, the section line once per section. For k = 2 the line
            // moves 13 across and 6 + 58 * 2 = 122 down.
            const auto rows = name == "lineHeader" ? 1 : numSongSections;

            for (int k = 0; k < rows; ++k)
            {
                auto line = QELLine::createFromProps (props);
                line->setBounds (line->getBounds() + contentOrigin + juce::Point<int> (0, sectionRowStep * k));
                // The row number makes the keys differ, as in lineSongSection0 and
                // lineSongSection1; under one shared key each row would delete the row before.
                placeSkinWidget (key + juce::String (k), std::move (line));
            }
        }
        else if (name == "labelPresetTag" || name == "labelSceneTag")
        {
            for (int k = 0; k < numSongSections; ++k)
                placeSkinWidget (key + juce::String (k), createSkinLabel (element, contentOrigin + juce::Point<int> (0, sectionRowStep * k)));
        }
        else if (name == "arrows")
        {
            // k is captured by value, so each arrow keeps its own section number after the loop.
            // The plain button of each section must already exist, as it is dereferenced here.
            for (int k = 0; k < numSongSections; ++k)
                addArrow (key + juce::String (k), element, contentOrigin + juce::Point<int> (0, sectionRowStep * k),
                          *sectionMenuButtons[k], [this, k] { menus->showSectionMenu (k, menuTarget (*sectionMenuButtons[k])); });
        }
    }
}
