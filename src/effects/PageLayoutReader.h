#pragma once

#include "effects/PageLayout.h"

#include <juce_core/juce_core.h>

class EffectLayoutManager;
class SkinManager;

/**
    Reads every "PageLayout" element inside "PageLayouts" of the skin section (the block editor's
    "EffectEditorSkin") into a Z3PageLayout and adds it to the layout manager, unless one of its
    id is there already. The "name" is looked up in the manager's page layout names; an element
    whose name is not one is skipped. Returns the number added.
*/
int readPageLayouts (const SkinManager& skin, const juce::XmlElement& editorSkin, EffectLayoutManager& layouts);
