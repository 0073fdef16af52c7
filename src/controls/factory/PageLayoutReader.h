#pragma once

#include "effects/PageLayout.h"

#include <juce_core/juce_core.h>

#include <memory>

class EffectLayoutManager;
class SkinManager;

/**
    Reads one "PageLayout" element of the skin: its "name" looked up in the page-layout names
    (a name that is not one gives id 0), the background drawing, the origins and spacings of the
    parameter and mixer grids and the three button positions (the first two numbers of a
    rectangle text).
*/
std::unique_ptr<Z3PageLayout> readPageLayout (const SkinManager& skin, const juce::XmlElement& element);

/**
    Reads every "PageLayout" element of the skin root's "PageLayouts" and adds it to the layout
    manager, unless one of its id is there already. Returns the number added. The block editor
    panel reads them so at start-up; tools without the panel call this.
*/
int readPageLayouts (const SkinManager& skin, const juce::XmlElement& skinRoot, EffectLayoutManager& layouts);
