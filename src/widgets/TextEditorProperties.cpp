/*
 * Builds text editors from skin elements in two stages. Reading copies the attributes into a plain
 * record, with colours still as text; building then applies the record to a new editor and parses
 * only the colours that are not empty. The record can therefore be changed between the stages, and
 * one record can build several independent editors. createTextEditorFromSkin() runs both stages on
 * a fresh record and names the result.
 */
#include "widgets/TextEditorProperties.h"

#include "skin/SkinValues.h"

void readTextEditorProperties (const SkinManager* skin, const juce::XmlElement* element,
                               TextEditorProperties& properties)
{
    if (skin == nullptr || element == nullptr)
        return;

    const auto& e = *element;
    auto& p = properties;

    // An absent "bounds" or "font" keeps what the record already held, whereas the texts, size,
    // flags and justification below are overwritten even when their attributes are absent.
    if (isSkinAttributeSet (e, "bounds"))
        p.bounds = parseIntRectangle (e.getStringAttribute ("bounds"));

    const std::pair<const char*, juce::String*> texts[] = {
        { "colorBackground", &p.colorBackground },
        { "colorText", &p.colorText },
        { "colorHighlight", &p.colorHighlight },
        { "colorHighlightText", &p.colorHighlightText },
        { "colorBoxOutline", &p.colorBoxOutline },
        { "colorFocusOutline", &p.colorFocusOutline },
        { "colorBoxShadow", &p.colorBoxShadow },
        { "toolTip", &p.toolTip },
        { "emptyText", &p.emptyText },
        { "emptyTextColor", &p.emptyTextColor },
    };

    // An absent attribute gives an empty string, which createEditor() takes as a sign to leave
    // that colour alone.
    for (auto& [attributeName, text] : texts)
        *text = e.getStringAttribute (attributeName);

    if (isSkinAttributeSet (e, "font"))
        p.font = skin->getFont (e.getStringAttribute ("font"));

    // The framework raises a height of 0 to its smallest one.
    p.fontSize = (float) e.getDoubleAttribute ("fontSize");
    // The height has to be set after the font is assigned, because the assignment replaces the
    // whole font, its height included.
    p.font.setHeight (p.fontSize);

    p.multiline = e.getBoolAttribute ("multiline");
    p.caretVisible = e.getBoolAttribute ("caretVisible");
    p.readOnly = e.getBoolAttribute ("readOnly");
    p.selectAllWhenFocused = e.getBoolAttribute ("selectAllWhenFocused");

    p.textJustify = isSkinAttributeSet (e, "textJustify") ? parseJustification (e.getStringAttribute ("textJustify"))
                                                          : (int) juce::Justification::topLeft;
}

std::unique_ptr<juce::TextEditor> TextEditorProperties::createEditor() const
{
    auto editor = std::make_unique<juce::TextEditor>();
    editor->setMultiLine (multiline);
    editor->setCaretVisible (caretVisible);
    editor->setReadOnly (readOnly);
    editor->setSelectAllWhenFocused (selectAllWhenFocused);
    editor->setTabKeyUsedAsCharacter (false);
    editor->setEscapeAndReturnKeysConsumed (false);
    editor->setTooltip (toolTip);
    editor->setJustification (juce::Justification (textJustify));

    if (emptyTextColor.isNotEmpty())
        editor->setTextToShowWhenEmpty (emptyText, parseSkinColour (emptyTextColor));

    // JUCE applies an editor's font to text added afterwards. The editor is still empty here, so
    // whatever the caller inserts later takes this font.
    editor->setFont (font);
    editor->setBounds (bounds);

    // Centring by the top indent suits a single line only. With bounds 25 high and a font height
    // of 14, the indent is 12.5 - 7 = 5.5, which the cast cuts to 5. A multi-line editor keeps its
    // default indents and lets Return start a new line.
    if (multiline)
        editor->setReturnKeyStartsNewLine (true);
    else
        editor->setIndents (4, (int) (bounds.getHeight() * 0.5 - font.getHeight() * 0.5));

    // colorText appears twice so that the caret gets the same colour as the text.
    const std::pair<const juce::String*, int> colours[] = {
        { &colorBackground, juce::TextEditor::backgroundColourId },
        { &colorText, juce::TextEditor::textColourId },
        { &colorText, juce::CaretComponent::caretColourId },
        { &colorHighlight, juce::TextEditor::highlightColourId },
        { &colorHighlightText, juce::TextEditor::highlightedTextColourId },
        { &colorBoxOutline, juce::TextEditor::outlineColourId },
        { &colorFocusOutline, juce::TextEditor::focusedOutlineColourId },
        { &colorBoxShadow, juce::TextEditor::shadowColourId },
    };

    for (auto& [text, colourId] : colours)
        if (text->isNotEmpty())
            editor->setColour (colourId, parseSkinColour (*text));

    return editor;
}

std::unique_ptr<juce::TextEditor> createTextEditorFromSkin (const SkinManager* skin, const juce::XmlElement* element,
                                                            const juce::String& componentName)
{
    if (skin == nullptr || element == nullptr)
        return nullptr;

    // Starting from a default record means that an element without "bounds" gives an editor with
    // an empty rectangle, to be placed by the caller.
    TextEditorProperties properties;
    readTextEditorProperties (skin, element, properties);
    auto editor = properties.createEditor();
    editor->setName (componentName);
    return editor;
}
