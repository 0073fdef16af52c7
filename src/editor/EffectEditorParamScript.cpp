// The block editor's parameter import scripts.

#include "EffectEditorContent.h"

bool EffectEditorContent::importParamScript (const juce::String&)
{
    // Not read yet: the caller tells the user that the file cannot be imported.
    return false;
}
