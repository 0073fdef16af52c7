#pragma once

#include "BrowserListComponent.h"
#include "skin/FieldProperties.h"

/**
    The manager's file browser in the program's skin: the browser list with a frame painted
    around its search field, the skin's own search-clear button and the skin's look of the text
    shown while the list is empty, all read from the widgets "fieldSearch", "btnSearchClear" and
    "emptyListText" of the skin section "BrowserList". Without them it looks like the plain
    browser list.
*/
class Z3BrowserList final : public BrowserListComponent
{
public:
    /** The browser list, then the skin's additions; any pointer may be null. */
    Z3BrowserList (LanguageTextFile* texts, GlobalConfiguration* settings, const SkinManager* skin);

    /** Reads the browser list's skin, then the three widgets of this look. */
    void applySkin (const SkinManager* skin) override;

    /** The frame around the search field; all zero until a skin sets it. */
    const FieldProperties& getSearchFieldLook() const noexcept { return searchFieldLook; }

    void paint (juce::Graphics& g) override;

private:
    void readWidget (const SkinManager& skin, const juce::XmlElement& widget);

    FieldProperties searchFieldLook;
};
