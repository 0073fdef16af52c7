#pragma once

#include "effects/EffectLayoutManager.h"
#include "platform/SingletonHolder.h"

/**
    The KR5's layout manager, which the service container builds: the device's vocabulary behind
    the layout documents. It knows the block type of every effect id (the catalogue), the
    parameter names of every block type, and how an "EditorControl" element becomes a
    Z3EditorControl, with the control types that the control factory builds.
*/
class KR5EffectLayoutManager final : public EffectLayoutManager
{
public:
    /** The ids of the "message" names. */
    static constexpr int messageToggle = 14, messageExecute = 16;

    KR5EffectLayoutManager() = default;

    /** The catalogue's block type of the effect id. */
    int getBlockType (juce::uint16 effectId) const override;

    /** The id that the name (case included) stands for in the block type's table of parameter
        names (getParameterIdForName): -1 for an unknown name and for the types without parameters;
        unlistedBlockTypeParameterId, whatever the name, for the types without a table. */
    int getParameterId (int blockType, const juce::String& name) const override;

    /**
        Reads an "EditorControl" element into a new Z3EditorControl. Names below an
        "effectName" that resolves are those of that effect's block type.

        Returns null when the control is dropped: when its "type" is not a control type name (case
        included), or when its type needs a parameter and "parameterName" does not resolve. Every
        other name that does not resolve leaves its field unset.
    */
    std::unique_ptr<EditorControl> readEditorControl (int blockType, const juce::XmlElement& element) const override;

    /** The id 1-112 of a control type name (case included), or 0. */
    static int findControlType (const juce::String& name);

    /** The name of a control type id; empty for an id outside 1-112. */
    static juce::String getControlTypeName (int controlType);

    /** True for the control types that stand without a parameter: the spacer, the slider tick
        label, section and bold labels, separators and every graph. */
    static bool isParameterlessControlType (int controlType);

    KR5_DECLARE_SINGLETON (KR5EffectLayoutManager)
};
