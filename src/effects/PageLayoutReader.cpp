/*
 * Turns the page elements of the skin's editor section into layout records and hands them to the
 * layout manager. For each element the name is resolved to an id first, then the record is filled
 * from the attributes, and last its ownership is offered to the manager, which decides whether it
 * counts as added.
 */
#include "PageLayoutReader.h"

#include "effects/EffectLayoutManager.h"
#include "skin/SkinManager.h"
#include "skin/SkinValues.h"

namespace
{
// Only the corner of the parsed rectangle is kept; any size in the attribute is dropped.
LayoutPoint readPoint (const juce::XmlElement& element, const char* name)
{
    const auto rect = parseIntRectangle (element.getStringAttribute (name));
    return { rect.getX(), rect.getY() };
}
} // namespace

int readPageLayouts (const SkinManager& skin, const juce::XmlElement& editorSkin, EffectLayoutManager& layouts)
{
    auto* list = editorSkin.getChildByName ("PageLayouts");

    if (list == nullptr)
        return 0;

    int added = 0;

    for (auto* element : list->getChildWithTagNameIterator ("PageLayout"))
    {
        const auto name = element->getStringAttribute ("name");
        const auto id = EffectLayoutManager::lookupNameId (layouts.getPageLayoutNames(), name);

        // Ids start at 1, as 0 stands for no layout in PageLayout.
        if (id <= 0)
            continue;

        auto layout = std::make_unique<Z3PageLayout>();
        layout->id = id;

        // The layout gets a copy of its own, so it doesn't depend on how long the skin keeps its
        // drawable. Without a drawable the background stays null.
        if (auto* drawable = skin.getDrawable (element->getStringAttribute ("background"), false))
            layout->background = std::shared_ptr<const juce::Drawable> (drawable->createCopy());

        // A missing number attribute reads as 0.
        layout->backgroundX = element->getIntAttribute ("backgroundX");
        layout->backgroundY = element->getIntAttribute ("backgroundY");
        layout->parametersX = element->getIntAttribute ("parametersX");
        layout->parametersY = element->getIntAttribute ("parametersY");
        layout->parametersSpacingX = element->getIntAttribute ("parametersSpacingX");
        layout->parametersSpacingY = element->getIntAttribute ("parametersSpacingY");
        layout->mixerX = element->getIntAttribute ("mixerX");
        layout->mixerY = element->getIntAttribute ("mixerY");
        layout->mixerSpacingX = element->getIntAttribute ("mixerSpacingX");
        layout->mixerSpacingY = element->getIntAttribute ("mixerSpacingY");
        layout->bypassButtonPosition = readPoint (*element, "btnBypassPosition");
        layout->ignoreSceneButtonPosition = readPoint (*element, "btnIgnoreScenePosition");
        layout->killDryButtonPosition = readPoint (*element, "btnKillDryPosition");

        // addPageLayout takes a reference to a base-class pointer, which a Z3PageLayout pointer
        // can't bind to, so ownership moves over first. Whatever the manager leaves in it is
        // deleted at the end of the iteration.
        std::unique_ptr<PageLayout> page (layout.release());

        if (layouts.addPageLayout (page))
            ++added;
    }

    return added;
}
