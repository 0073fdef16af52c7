#pragma once

#include "platform/SingletonHolder.h"

#include <juce_core/juce_core.h>

class SkinManager;

/**
    Builds the skinned control of an editor page and binds it to a device parameter. It takes
    the look of every generic control from the skin's "GenericControls" section.
*/
class Ded3ControlManager
{
public:
    virtual ~Ded3ControlManager() = default;

    /** Reads the generic control styles from the skin. Returns false when the skin has no
        "GenericControls" section, leaving the built-in looks. */
    bool loadControlStyles (const SkinManager* skin);

    /** The style of a generic control by its widget name, or nullptr. */
    const juce::XmlElement* findControlStyle (const juce::String& widgetName) const;

protected:
    Ded3ControlManager() = default;

private:
    std::unique_ptr<juce::XmlElement> genericControls;

    JUCE_DECLARE_NON_COPYABLE (Ded3ControlManager)
};

/** The KR5's control manager. */
class KR5ControlManager final : public Ded3ControlManager
{
public:
    KR5ControlManager() = default;

    KR5_DECLARE_SINGLETON (KR5ControlManager)
};
