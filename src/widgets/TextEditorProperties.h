#pragma once

#include "skin/SkinManager.h"

/**
    The look and options of a skinned juce::TextEditor, read from a skin element by
    readTextEditorProperties(). Colour texts stay texts until the editor is built, so that an
    absent colour leaves the editor's own.
*/
struct TextEditorProperties
{
    juce::Rectangle<int> bounds;
    juce::String colorBackground, colorText, colorHighlight, colorHighlightText, colorBoxOutline, colorFocusOutline,
        colorBoxShadow;
    juce::Font font;
    float fontSize = 0.0f;
    int textJustify = juce::Justification::topLeft;
    juce::String toolTip, emptyText, emptyTextColor;
    bool multiline = false, caretVisible = false, readOnly = false, selectAllWhenFocused = false;

    /** A new editor with these properties; the caller owns it. A single-line editor gets a left
        indent of 4 and a top indent that centres its line. The tab key moves the focus, and
        Escape and Return reach the parent. Without emptyTextColor no placeholder is shown. */
    std::unique_ptr<juce::TextEditor> createEditor() const;
};

/** Fills the record from the element: "bounds"; the colour texts "colorBackground",
    "colorText", "colorHighlight", "colorHighlightText", "colorBoxOutline", "colorFocusOutline",
    "colorBoxShadow"; "toolTip", "emptyText", "emptyTextColor"; "font" and "fontSize"; the flags
    "multiline", "caretVisible", "readOnly", "selectAllWhenFocused"; "textJustify" (top left
    when absent). Does nothing without a skin or an element. */
void readTextEditorProperties (const SkinManager* skin, const juce::XmlElement* element,
                               TextEditorProperties& properties);

/** A new editor read from the element and named componentName; none without a skin or an
    element. The caller owns it. */
std::unique_ptr<juce::TextEditor> createTextEditorFromSkin (const SkinManager* skin, const juce::XmlElement* element,
                                                            const juce::String& componentName);
