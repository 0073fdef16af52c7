#pragma once

#include "support/BuiltInResources.h"
#include "skin/Rounding.h"
#include "skin/SkinManager.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/**
    Helpers for the tests of skinned widgets (link kr5_skin and kr5_resources): the built-in
    skin, headless painting into an image with pixel sampling, a message-loop pump, synthetic
    mouse events and text widths measured with the skin's fonts.

    Expected sizes are computed from the fonts, never typed in; "rounded to the nearest" means
    roundHalfUp() unless the widget rounds halves to even (roundHalfToEven()).
*/
namespace WidgetTesting
{
constexpr auto regularFont = "Fonts/DejaVuSans.ttf";
constexpr auto boldFont = "Fonts/DejaVuSans-Bold.ttf";

/** A test fixture holding the built-in skin ("__components.xml" and its archive), loaded once
    for every test of the suite. */
class BuiltInSkinTest : public ::testing::Test
{
public:
    static void SetUpTestSuite()
    {
        skinManager = std::make_unique<SkinManager>();
        auto archive = BuiltInResources::openArchive();
        ASSERT_EQ (skinManager->loadSkinXml (BuiltInResources::readEntry (*archive, "__components.xml"), 2.0), "");
        ASSERT_EQ (skinManager->loadResources (*archive), "");
    }

    static void TearDownTestSuite() { skinManager.reset(); }

    static const SkinManager& skin() { return *skinManager; }

    /** The widget of the built-in skin, or nullptr. */
    static juce::XmlElement* findWidget (const juce::String& sectionName, const juce::String& widgetName)
    {
        if (auto* section = skinManager->getSection (sectionName))
            return SkinManager::findWidget (*section, widgetName);

        return nullptr;
    }

    /** A font of the built-in skin at the height. */
    static juce::Font font (const juce::String& fileName, float height) { return skinManager->getFont (fileName, height); }

private:
    static inline std::unique_ptr<SkinManager> skinManager;
};

/** A "Widget" element with these attributes, written as in the skin file. */
inline std::unique_ptr<juce::XmlElement> widgetElement (const juce::String& attributes)
{
    return juce::parseXML ("<Widget " + attributes + "/>");
}

//==============================================================================
/** The text's width in the font, unrounded. */
inline float textWidth (const juce::Font& font, const juce::String& text)
{
    return font.getStringWidthFloat (text);
}

/** The text's width in the font, rounded up to whole pixels. */
inline int textWidthRoundedUp (const juce::Font& font, const juce::String& text)
{
    return (int) std::ceil (font.getStringWidthFloat (text));
}

//==============================================================================
/** Paints the component with its children and component effect, as the screen would, into an
    image of its size (times scale) over the background. */
inline juce::Image paintToImage (juce::Component& component, juce::Colour background = juce::Colours::transparentBlack,
                                 float scale = 1.0f)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, roundHalfUp (component.getWidth() * scale)),
                       juce::jmax (1, roundHalfUp (component.getHeight() * scale)), true);
    juce::Graphics g (image);
    g.fillAll (background);
    g.addTransform (juce::AffineTransform::scale (scale));
    component.paintEntireComponent (g, false);
    return image;
}

/** The pixel, un-premultiplied. */
inline juce::Colour pixelAt (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y);
}

/** Whether every channel (alpha included) differs by at most the tolerance. */
inline bool isNear (juce::Colour a, juce::Colour b, int tolerance = 6)
{
    const auto near = [tolerance] (int x, int y) { return std::abs (x - y) <= tolerance; };
    return near (a.getAlpha(), b.getAlpha()) && near (a.getRed(), b.getRed()) && near (a.getGreen(), b.getGreen())
        && near (a.getBlue(), b.getBlue());
}

/** How many pixels of the area are near the colour. */
inline int countPixelsNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 6)
{
    int count = 0;
    area = area.getIntersection (image.getBounds());

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (isNear (image.getPixelAt (x, y), colour, tolerance))
                ++count;

    return count;
}

/** How many pixels of the area differ from the colour (ink drawn over a known background). */
inline int countPixelsNotNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour,
                               int tolerance = 6)
{
    area = area.getIntersection (image.getBounds());
    return area.getWidth() * area.getHeight() - countPixelsNear (image, area, colour, tolerance);
}

/** The bounding box of the pixels that differ from the background; empty when there are none. */
inline juce::Rectangle<int> inkBounds (const juce::Image& image, juce::Colour background, int tolerance = 6)
{
    juce::Rectangle<int> bounds;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (! isNear (image.getPixelAt (x, y), background, tolerance))
                bounds = bounds.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1)
                                          : bounds.getUnion ({ x, y, 1, 1 });

    return bounds;
}

/** The strongest alpha found in the area: the opacity at which text or a shape was drawn. */
inline int maxAlpha (const juce::Image& image, juce::Rectangle<int> area)
{
    int result = 0;
    area = area.getIntersection (image.getBounds());

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            result = juce::jmax (result, (int) image.getPixelAt (x, y).getAlpha());

    return result;
}

//==============================================================================
/** Counts the repaints a component asks for, without a display: give one to the component with
    setCachedComponentImage() (which owns it; the component must be visible). While it is set,
    the component paints nothing. */
struct RepaintCounter final : public juce::CachedComponentImage
{
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { return ++count > 0; }
    bool invalidate (const juce::Rectangle<int>&) override { return ++count > 0; }
    void releaseResources() override {}

    int count = 0;
};

/** Handles every message posted so far, and those that their handlers post, without waiting
    for time to pass: a marker message goes behind them and the loop runs until it arrives.
    A test that expects nothing to have happened asserts after this. */
inline void pumpMessages (int rounds = 3)
{
    for (int round = 0; round < rounds; ++round)
    {
        auto done = std::make_shared<bool> (false);
        juce::MessageManager::callAsync ([done] { *done = true; });
        const auto giveUp = juce::Time::getMillisecondCounter() + 10000;

        while (! *done && juce::Time::getMillisecondCounter() < giveUp)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);

        ASSERT_TRUE (*done) << "the message loop did not reach the marker";
    }
}

/** Runs the message loop until the condition holds; false when it did not within the time. */
inline bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = 10000)
{
    const auto giveUp = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() >= giveUp)
            return false;

        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }

    return true;
}

//==============================================================================
/** A mouse event at the position on the component, as the framework would deliver it. */
inline juce::MouseEvent mouseEventAt (juce::Component& component, juce::Point<float> position,
                                      juce::ModifierKeys modifiers = {}, int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, modifiers,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component, &component, now, position, now,
                             clicks, false);
}

/** A mouse event in the middle of the component. */
inline juce::MouseEvent mouseEventIn (juce::Component& component, juce::ModifierKeys modifiers = {})
{
    return mouseEventAt (component, component.getLocalBounds().getCentre().toFloat(), modifiers);
}

/** A press and release of the left button in the middle of the component, handed to the
    component itself as the framework passes a click on. */
inline void click (juce::Component& component)
{
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    component.mouseDown (mouseEventIn (component, left));
    component.mouseUp (mouseEventIn (component, left));
}

/** A wheel movement with this vertical delta. */
inline juce::MouseWheelDetails wheelDelta (float deltaY)
{
    juce::MouseWheelDetails wheel;
    wheel.deltaX = 0.0f;
    wheel.deltaY = deltaY;
    wheel.isReversed = false;
    wheel.isSmooth = false;
    wheel.isInertial = false;
    return wheel;
}

//==============================================================================
/** Records every change message a broadcaster delivers, with the change kind it read then. */
template <typename Control>
class ChangeRecorder : public juce::ChangeListener
{
public:
    explicit ChangeRecorder (Control& controlToWatch) : control (&controlToWatch)
    {
        control->addChangeListener (this);
    }

    ~ChangeRecorder() override
    {
        if (control != nullptr)
            control->removeChangeListener (this);
    }

    /** Stops reading the control, which is about to go, but keeps counting callbacks. */
    void forget() noexcept { control = nullptr; }

    void changeListenerCallback (juce::ChangeBroadcaster*) override
    {
        ++calls;

        if (control != nullptr)
        {
            kinds.push_back (control->getChangeKind());
            data.push_back (control->getChangeData());
        }
    }

    int calls = 0;
    std::vector<int> kinds;
    std::vector<int> data;

private:
    Control* control;
};
} // namespace WidgetTesting
