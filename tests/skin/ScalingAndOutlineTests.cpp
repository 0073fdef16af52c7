/*
 * Checks how a component keeps its unscaled bounds while a scale is applied as a transform, and
 * how dashed outlines are drawn. setScale() records the bounds and, when told to apply, also leads
 * to the transform on the panel and on its child. The outline tests draw into cleared images and
 * read single pixels back, so an alpha of 0 means that nothing was drawn there.
 */
#include "skin/QELResizableComponent.h"

#include <gtest/gtest.h>

namespace
{
struct ScalablePanel : public juce::Component, public QELResizableComponent
{
    void applyScale (bool apply) override
    {
        applyScaleToComponent (*this, apply);
        applyScaleToChild (child, apply);
    }

    // The panel does not add this to itself as a JUCE child component, so the scale reaches it
    // only through applyScaleToChild().
    struct Child : public juce::Component, public QELResizableComponent
    {
        void applyScale (bool apply) override { applyScaleToComponent (*this, apply); }
    } child;
};
} // namespace

TEST (QELResizableComponent, ScaledRectanglesRoundHalvesToEven)
{
    // Position and size are scaled and rounded one by one: 0.5 times { 1, 2, 3, 5 } is { 0.5, 1,
    // 1.5, 2.5 }, and halves go to the even neighbour, which gives { 0, 1, 2, 2 }.
    const struct
    {
        juce::Rectangle<int> in;
        double factor;
        juce::Rectangle<int> out;
    } cases[] = {
        { { 1, 2, 3, 5 }, 0.5, { 0, 1, 2, 2 } },
        { { 10, 20, 100, 50 }, 1.5, { 15, 30, 150, 75 } },
        { { 3, 7, 1, 9 }, 0.5, { 2, 4, 0, 4 } },
        { { 5, 5, 5, 5 }, 1.0, { 5, 5, 5, 5 } },
    };

    for (auto& c : cases)
        EXPECT_EQ (QELResizableComponent::getScaledRectangle (c.in, c.factor), c.out) << c.in.toString();
}

TEST (QELResizableComponent, FirstScalingRecordsTheUnscaledBoundsForGood)
{
    ScalablePanel panel;
    panel.setBounds (10, 20, 100, 50);
    panel.child.setBounds (1, 2, 30, 40);

    panel.setScale (1.5, true);
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (10, 20, 100, 50));
    EXPECT_EQ (panel.getUnscaledBounds(), juce::Rectangle<int> (10, 20, 100, 50));
    EXPECT_EQ (panel.getTransform(), juce::AffineTransform::scale (1.5f));
    EXPECT_EQ (panel.child.getScale(), 1.5);
    EXPECT_EQ (panel.child.getTransform(), juce::AffineTransform::scale (1.5f));
    EXPECT_EQ (panel.child.getUnscaledBounds(), juce::Rectangle<int> (1, 2, 30, 40));

    panel.setBounds (40, 40, 80, 40);
    // The new scale replaces the old one: the transform is 0.8, not 1.5 * 0.8 = 1.2. The bounds
    // set just before do not enter the record.
    panel.setScale (0.8, true);
    EXPECT_EQ (panel.getUnscaledBounds(), juce::Rectangle<int> (10, 20, 100, 50));
    EXPECT_EQ (panel.getTransform(), juce::AffineTransform::scale (0.8f));

    panel.setUnscaledBounds (0, 0, 5, 5);
    EXPECT_EQ (panel.getUnscaledBounds(), juce::Rectangle<int> (0, 0, 5, 5));
}

TEST (QELResizableComponent, ScalingWithoutApplyOnlyRecordsBounds)
{
    ScalablePanel panel;
    panel.setBounds (10, 20, 100, 50);

    panel.setScale (2.0, false);
    EXPECT_EQ (panel.getUnscaledBounds(), juce::Rectangle<int> (10, 20, 100, 50));
    EXPECT_TRUE (panel.getTransform().isIdentity());
}

TEST (DashedOutline, DashesOfThreeStartAtTheTopLeftCorner)
{
    juce::Image image (juce::Image::ARGB, 20, 12, true);
    {
        juce::Graphics g (image);
        drawDashedRect (g, { 2, 2, 12, 6 }, juce::Colours::red, 1.0f);
    }

    const auto alphaAt = [&image] (int x, int y) { return image.getPixelAt (x, y).getAlpha(); };

    // The top edge runs along y = 2 from x = 2: drawn 2-5, blank 5-8, drawn 8-11, blank 11-14.
    EXPECT_GT (alphaAt (3, 2), 0);
    EXPECT_EQ (alphaAt (6, 2), 0);
    EXPECT_GT (alphaAt (9, 2), 0);
    EXPECT_EQ (alphaAt (12, 2), 0);
    EXPECT_EQ (image.getPixelAt (3, 2).getRed(), 255);

    // Nothing inside the area.
    EXPECT_EQ (alphaAt (8, 5), 0);
}

TEST (DashedOutline, OnlyVisibleComponentsGetAnOutline)
{
    // A juce::Component starts out invisible, so the first drawing must leave the image blank.
    juce::Component component;
    component.setBounds (4, 4, 10, 6);

    juce::Image hidden (juce::Image::ARGB, 20, 20, true);
    {
        juce::Graphics g (hidden);
        drawDashedComponentOutline (g, component, 1.0f);
    }
    EXPECT_EQ (hidden.getPixelAt (3, 2).getAlpha(), 0);

    component.setVisible (true);
    juce::Image shown (juce::Image::ARGB, 20, 20, true);
    {
        juce::Graphics g (shown);
        drawDashedComponentOutline (g, component, 1.0f);
    }
    // The component begins at (4, 4), so pixel (3, 2) is outside it: the outline runs around the
    // component, not along its own edge.
    EXPECT_GT (shown.getPixelAt (3, 2).getAlpha(), 0);
    EXPECT_EQ (shown.getPixelAt (3, 2).getBrightness(), 1.0f);
}
