/*
 * Turns the skin's XML into page layouts and hands them to the layout manager. readPageLayouts
 * walks the elements and calls readPageLayout for each, which fills a new layout from the
 * attributes; missing numbers become 0, so an incomplete element still yields a layout.
 */
#include "PageLayoutReader.h"

#include "effects/EffectLayoutManager.h"
#include "effects/LayoutVocabularies.h"
#include "skin/SkinManager.h"

namespace
{
/** The first two numbers of a rectangle text (numbers separated by commas, semicolons or white
    space); 0 for those missing. */
LayoutPoint readPoint (const juce::XmlElement& element, const char* name)
{
    // A comma followed by a blank produces an empty token, which would otherwise be taken as a
    // number. "10, 20, 30, 40" gives (10, 20); an index past the end reads as an empty string and
    // so as 0.
    auto numbers = juce::StringArray::fromTokens (element.getStringAttribute (name), ",; \t\r\n", "");
    numbers.removeEmptyStrings();
    return { numbers[0].getIntValue(), numbers[1].getIntValue() };
}

int findPageLayoutId (const juce::String& name)
{
    for (auto& row : pageLayoutNameTable)
        if (name == row.name)
            return row.number;

    return 0;
}
} // namespace

std::unique_ptr<Z3PageLayout> readPageLayout (const SkinManager& skin, const juce::XmlElement& element)
{
    auto layout = std::make_unique<Z3PageLayout>();
    layout->id = findPageLayoutId (element.getStringAttribute ("name"));

    // The layout gets its own copy, so it does not depend on the skin's drawable staying alive. An
    // unknown drawing leaves the background unset.
    if (const auto background = element.getStringAttribute ("background"); background.isNotEmpty())
        if (auto* drawable = skin.getDrawable (background, false))
            layout->background = std::shared_ptr<const juce::Drawable> (drawable->createCopy());

    layout->backgroundX = element.getIntAttribute ("backgroundX");
    layout->backgroundY = element.getIntAttribute ("backgroundY");
    layout->parametersX = element.getIntAttribute ("parametersX");
    layout->parametersY = element.getIntAttribute ("parametersY");
    layout->parametersSpacingX = element.getIntAttribute ("parametersSpacingX");
    layout->parametersSpacingY = element.getIntAttribute ("parametersSpacingY");
    layout->mixerX = element.getIntAttribute ("mixerX");
    layout->mixerY = element.getIntAttribute ("mixerY");
    layout->mixerSpacingX = element.getIntAttribute ("mixerSpacingX");
    layout->mixerSpacingY = element.getIntAttribute ("mixerSpacingY");
    layout->bypassButtonPosition = readPoint (element, "btnBypassPosition");
    layout->ignoreSceneButtonPosition = readPoint (element, "btnIgnoreScenePosition");
    layout->killDryButtonPosition = readPoint (element, "btnKillDryPosition");
    return layout;
}

int readPageLayouts (const SkinManager& skin, const juce::XmlElement& skinRoot, EffectLayoutManager& layouts)
{
    auto* list = skinRoot.getChildByName ("PageLayouts");

    if (list == nullptr)
        return 0;

    int added = 0;

    for (auto* element : list->getChildWithTagNameIterator ("PageLayout"))
    {
        // The pointer is rewrapped as the base type because addPageLayout is given the variable
        // itself. A layout that is not taken over is freed at the end of the pass.
        std::unique_ptr<PageLayout> layout (readPageLayout (skin, *element).release());

        if (layouts.addPageLayout (layout))
            ++added;
    }

    return added;
}
