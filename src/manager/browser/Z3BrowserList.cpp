/*
 * Adds a skin's search frame, clear button and empty-list text to the base browser list.
 * applySkin() lets the base class go first, then passes each Widget element to readWidget(), which
 * acts on three names and ignores the rest. The frame is stored for paint(), while the button and
 * text go to the base class at once.
 */
#include "Z3BrowserList.h"

#include "skin/SkinManager.h"
#include "widgets/QELDrawableButton.h"
#include "widgets/QELLabelComponent.h"

Z3BrowserList::Z3BrowserList (LanguageTextFile* textsToUse, GlobalConfiguration* settingsToUse, const SkinManager* skin)
    : BrowserListComponent (textsToUse, settingsToUse, skin)
{
    searchFieldLook = {};
    // A virtual call made in the base constructor would not reach this class, so the skin is
    // applied here, once searchFieldLook exists.
    applySkin (skin);
}

void Z3BrowserList::applySkin (const SkinManager* skin)
{
    BrowserListComponent::applySkin (skin);

    if (const auto* section = skin != nullptr ? skin->getSection ("BrowserList") : nullptr)
        for (auto* widget : section->getChildWithTagNameIterator ("Widget"))
            readWidget (*skin, *widget);
}

void Z3BrowserList::readWidget (const SkinManager& skin, const juce::XmlElement& widget)
{
    const auto name = widget.getStringAttribute ("name");

    if (name == "fieldSearch")
    {
        readFieldProperties (&widget, searchFieldLook);
    }
    else if (name == "btnSearchClear")
    {
        DrawableButtonProperties props;
        QELDrawableButton::readSkinProps (&skin, &widget, props);
        auto button = QELDrawableButton::createFromProps (props);
        button->setName (name);
        replaceSearchClearButton (std::move (button));
    }
    else if (name == "emptyListText")
    {
        LabelStyle style;
        QELLabelComponent::readSkinProps (&skin, &widget, style);
        // A font size of 0 keeps the height the font already has.
        const auto font = style.fontSize > 0.0f ? style.font.withHeight (style.fontSize) : style.font;
        setEmptyListText (style.text, font, style.fontColour, style.justification,
                          { style.x, style.y, style.width, style.height });
    }
}

void Z3BrowserList::paint (juce::Graphics& g)
{
    BrowserListComponent::paint (g);

    // The frame goes over what the base class painted; empty bounds mean no frame.
    if (! searchFieldLook.bounds.isEmpty())
        paintField (g, searchFieldLook);
}
