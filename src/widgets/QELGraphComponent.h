#pragma once

#include "skin/QELResizableComponent.h"

/**
    A picture of a graph: an image drawn scaled into a fixed size at the top-left corner, with
    one child component that it owns (for instance a display drawn over the picture).
*/
class QELGraphComponent : public juce::Component,
                          public QELResizableComponent
{
public:
    QELGraphComponent() = default;

    /** The image and the size it is drawn at. */
    void setImage (const juce::Image& image, int width, int height);

    /** Takes the child, which is added and shown; a previous one is deleted. */
    void setOwnedChild (std::unique_ptr<juce::Component> child);

    juce::Component* getOwnedChild() const noexcept { return ownedChild.get(); }

    void paint (juce::Graphics& g) override;
    void applyScale (bool apply) override;

private:
    juce::Image image;
    int imageWidth = 0, imageHeight = 0;
    std::unique_ptr<juce::Component> ownedChild;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QELGraphComponent)
};
