#include "controls/Z3BlockComponent.h"

#include "effects/EffectCatalogue.h"
#include "skin/KR5ImageDepot.h"

namespace
{
constexpr float bypassedIconOpacity = 0.48f;
constexpr juce::uint8 bypassedTextAlpha = 0x7a;

/** Inputs and outputs have a single instance, so no instance number is shown for them. */
bool isInputOrOutput (int blockId)
{
    return blockId >= 37 && blockId <= 45;
}

void drawLine (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area)
{
    g.drawFittedText (text, area, juce::Justification::centred, 1, 0.0f);
}
} // namespace

Z3BlockComponent::Z3BlockComponent (int rowIndex, int columnIndex, juce::Rectangle<int> bounds)
    : BlockComponent (rowIndex, columnIndex, bounds), imageDepot (KR5ImageDepot::getInstanceWithoutCreating())
{
}

Z3BlockComponent::~Z3BlockComponent() = default;

void Z3BlockComponent::setBlockRecord (const GridBlockRecord& newRecord)
{
    if (newRecord == record)
        return;

    record = newRecord;
    setBlockId (record.getBlockId());

    if (isShuntId (blockId))
    {
        setEngaged (true, true);
        setChannel (0);
    }
    else
    {
        setEngaged (! record.isBypassed(), true);
        setChannel (record.getChannel());
    }

    updateGlobalBlockLabel();
    updateAccessibleTitle();
    repaint();
}

void Z3BlockComponent::clearBlock()
{
    record = {};
    normalIcon.reset();
    bypassedIcon.reset();
    BlockComponent::setBlockId (0);
    setEngaged (true, true);
    setChannel (0);
    updateGlobalBlockLabel();
    updateAccessibleTitle();
    repaint();
}

void Z3BlockComponent::setDisplayMode (int mode)
{
    if (mode == displayMode)
        return;

    displayMode = mode;
    updateGlobalBlockLabel();
    repaint();
}

void Z3BlockComponent::createGlobalBlockLabel (const GlobalBlockLabelStyle& style)
{
    globalLabel = std::make_unique<GlobalBlockLabel> (style);
    addChildComponent (*globalLabel);
}

void Z3BlockComponent::updateGlobalBlockLabel()
{
    if (globalLabel == nullptr)
        return;

    const auto linked = displayMode == 0 && record.getGlobalNumber() >= 1;
    globalLabel->setText (juce::String (record.getGlobalNumber()), juce::dontSendNotification);
    globalLabel->setVisible (linked);
    setTooltip (linked ? "Linked to Global Block" : "");
}

void Z3BlockComponent::setBlockId (juce::uint16 id)
{
    if (id == blockId)
        return;

    normalIcon.reset();
    bypassedIcon.reset();

    if (auto* images = imageDepot != nullptr ? imageDepot->findEffectImage (id) : nullptr)
    {
        if (images->svgNormal != nullptr)
            normalIcon = images->svgNormal->createCopy();

        if (images->svgBypassed != nullptr)
            bypassedIcon = images->svgBypassed->createCopy();
    }

    BlockComponent::setBlockId (id);
}

//==============================================================================
Z3BlockComponent::BorderState Z3BlockComponent::getBorderState (bool isMouseOver, bool isButtonDown) const noexcept
{
    if (isButtonDown || getToggleState())
        return BorderState::down;

    if (isMouseOver || overHighlight)
        return BorderState::over;

    if (isShuntId (blockId) || (! engaged && blockId != 0))
        return BorderState::bypassed;

    return BorderState::normal;
}

void Z3BlockComponent::paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    const auto& style = getCurrentStyle();
    int borderWidth = style.borderWidth;
    auto borderColour = style.borderColor;

    switch (getBorderState (isMouseOver, isButtonDown))
    {
        case BorderState::down:
            borderWidth = style.borderWidthDown;
            borderColour = style.borderColorDown;
            break;
        case BorderState::over:
            borderWidth = style.borderWidthOver;
            borderColour = style.borderColorOver;
            break;
        case BorderState::bypassed:
            borderWidth = style.borderWidthBypassed;
            borderColour = style.borderColorBypassed;
            break;
        case BorderState::normal:
            break;
    }

    const auto width = (float) getWidth(), height = (float) getHeight();
    g.setColour (style.fillColor);
    g.fillRoundedRectangle (0.0f, 0.0f, width, height, style.borderRadius);

    drawBackgroundImage (g);

    const auto halfBorder = (float) borderWidth * 0.5f;
    g.setColour (borderColour);
    g.drawRoundedRectangle (halfBorder, halfBorder, std::max (width - (float) borderWidth, 0.0f),
                            std::max (height - (float) borderWidth, 0.0f), style.borderRadius, (float) borderWidth);

    if (displayMode == 2 && ! isShuntId (blockId) && record.getInformationFlag() != 0)
    {
        drawBlockInformation (g, style, borderWidth, borderColour);
        return;
    }

    drawIcons (g, style);

    if (showsInstanceNumber())
        drawInstanceNumber (g, style);
}

void Z3BlockComponent::drawBackgroundImage (juce::Graphics& g) const
{
    auto* images = imageDepot != nullptr ? imageDepot->findEffectImage (blockId) : nullptr;

    if (images == nullptr)
        return;

    const auto& image = engaged ? images->bgNormal : images->bgBypassed;

    if (! image.isValid())
        return;

    g.setOpacity (1.0f);
    g.drawImage (image, 0, 0, getWidth(), getHeight(), 0, 0, image.getWidth(), image.getHeight());
}

void Z3BlockComponent::drawBlockInformation (juce::Graphics& g, const BlockStyle& style, int borderWidth,
                                             juce::Colour borderColour) const
{
    g.setColour (style.hasFont ? style.fontColor : borderColour);

    if (style.hasFont)
        g.setFont (style.font);

    auto upper = record.getShortName();
    const auto recordId = record.getBlockId();

    if (recordId != 0 && ! isInputOrOutput (recordId))
        upper << " " << (record.getInstanceIndex() + 1);

    const auto halfHeight = getHeight() / 2;
    drawLine (g, upper, { 0, 2 * borderWidth, getWidth(), halfHeight - borderWidth });

    juce::String lower;

    if (record.getChannelCount() > 1)
        lower << juce::String::charToString ((juce::juce_wchar) ('A' + record.getChannel()));

    if (record.getGlobalNumber() > 0)
        lower << juce::String::formatted (" (G%d)", record.getGlobalNumber());

    if (lower.isNotEmpty())
        drawLine (g, lower, { 0, halfHeight, getWidth(), halfHeight - borderWidth });
}

void Z3BlockComponent::drawIcons (juce::Graphics& g, const BlockStyle& style) const
{
    if (normalIcon == nullptr)
    {
        drawNameInPlaceOfIcon (g, style);
        return;
    }

    const auto area = getLocalBounds().toFloat();
    normalIcon->drawWithin (g, area, juce::RectanglePlacement::stretchToFit, engaged ? 1.0f : bypassedIconOpacity);

    if (! engaged && showBypassedIcon && bypassedIcon != nullptr)
        bypassedIcon->drawWithin (g, area, juce::RectanglePlacement::stretchToFit, 1.0f);
}

void Z3BlockComponent::drawNameInPlaceOfIcon (juce::Graphics& g, const BlockStyle& style) const
{
    if (blockId == 0)
        return;

    juce::String name;
    const auto margin = style.getLargestBorderWidth() + 2;
    auto area = getLocalBounds().reduced (margin, margin);

    // Under an instance number the block type is named, as its icon would show it.
    if (showsInstanceNumber())
    {
        getBlockTypeName (getEffectType (blockId), name);
        area = area.withTop (getHeight() / 2);
    }
    else
    {
        getEffectName (blockId, name);
    }

    g.setColour (engaged ? style.fontColor : style.fontColor.withAlpha (bypassedTextAlpha));
    g.setFont (style.hasFont ? style.font : juce::Font (13.0f));
    g.drawFittedText (name, area, juce::Justification::centred, 2, 0.0f);
}

bool Z3BlockComponent::showsInstanceNumber() const noexcept
{
    const auto recordId = record.getBlockId();
    return displayMode == 1 && ! isShuntId (blockId) && recordId != 0 && ! isInputOrOutput (recordId);
}

void Z3BlockComponent::drawInstanceNumber (juce::Graphics& g, const BlockStyle& style) const
{
    if (style.hasFont)
    {
        g.setFont (style.font);
        g.setColour (engaged ? style.fontColor : style.fontColor.withAlpha (bypassedTextAlpha));
    }

    const auto margin = style.getLargestBorderWidth();
    drawLine (g, juce::String (record.getInstanceIndex() + 1),
              { 0, 2 * margin, getWidth(), getHeight() / 2 - margin });
}
