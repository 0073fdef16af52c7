#include "editor/BlockLibrarySaveDlg.h"

#include "files/blocklib/BlockLibraryManager.h"

namespace
{
const juce::Rectangle<int> outerPanel { 402, 347, 477, 238 };
const juce::Rectangle<int> innerPanel { 403, 374, 475, 210 };
constexpr int titleHeight = 28;

juce::String printableAscii()
{
    juce::String characters;

    for (juce::juce_wchar c = 0x20; c <= 0x7E; ++c)
        characters += juce::String::charToString (c);

    return characters;
}
} // namespace

BlockLibrarySaveDlg::BlockLibrarySaveDlg (SkinManager*, BlockLibraryManager* libraryToUse) : library (libraryToUse)
{
    setBounds (0, 0, 1280, 932);
    setUnscaledBounds (0, 0, 1280, 932);
    setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);

    editBox.setTitle ("Library entry name");
    editBox.setInputRestrictions (maxNameLength, printableAscii());
    editBox.setBounds (outerPanel.getX() + 24, outerPanel.getY() + 80, outerPanel.getWidth() - 48, 26);
    editBox.onReturnKey = [this] { accept(); };
    editBox.onEscapeKey = [this] { cancel(); };
    addAndMakeVisible (editBox);

    btnSave.setBounds (outerPanel.getRight() - 208, outerPanel.getBottom() - 44, 88, 28);
    btnCancel.setBounds (outerPanel.getRight() - 112, outerPanel.getBottom() - 44, 88, 28);
    btnSave.onClick = [this] { accept(); };
    btnCancel.onClick = [this] { cancel(); };
    addAndMakeVisible (btnSave);
    addAndMakeVisible (btnCancel);

    setVisible (false);
}

BlockLibrarySaveDlg::~BlockLibrarySaveDlg() = default;

void BlockLibrarySaveDlg::open (Listener* newListener, int newMode, const BlockLibraryEntry::Id& entryId,
                                const juce::String& name)
{
    listener = newListener;
    mode = newMode;

    static const char* const modeTexts[] { "Save", "Save As", "Rename" };
    title = "Library: " + juce::String (mode >= saveMode && mode <= renameMode ? modeTexts[mode - saveMode] : "");

    auto shown = name;
    const auto zeroId = std::all_of (entryId.begin(), entryId.end(), [] (juce::uint8 b) { return b == 0; });

    if (! zeroId && shown.isEmpty() && library != nullptr)
        if (const auto* entry = library->findEntryById (entryId))
            shown = entry->getName();

    editBox.setText (shown, false);
    setVisible (true);
    setWantsKeyboardFocus (true);
    toFront (false);
    focusNameEditor();
    repaint();
}

void BlockLibrarySaveDlg::close()
{
    setVisible (false);
    setWantsKeyboardFocus (false);
    listener = nullptr;
}

void BlockLibrarySaveDlg::focusNameEditor()
{
    editBox.setCaretPosition (editBox.getText().length());
    editBox.setHighlightedRegion ({});

    if (isShowing())
        editBox.grabKeyboardFocus();
}

void BlockLibrarySaveDlg::accept()
{
    if (listener != nullptr)
        listener->libraryNameAccepted (getName());
}

void BlockLibrarySaveDlg::cancel()
{
    if (listener != nullptr)
        listener->libraryDialogCancelled();
}

bool BlockLibrarySaveDlg::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey)
        cancel();
    else if (key == juce::KeyPress::returnKey)
        accept();
    else
        return false;

    return true;
}

void BlockLibrarySaveDlg::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0x7f000000));
    g.setColour (juce::Colour (0xff444444));
    g.fillRoundedRectangle (outerPanel.toFloat(), 6.0f);
    g.setColour (juce::Colour (0xff2d2d2d));
    g.fillRoundedRectangle (innerPanel.toFloat(), 6.0f);
    g.fillRect (innerPanel.withHeight (100));
    g.setColour (juce::Colours::white);
    g.setFont (15.0f);
    g.drawText (title, outerPanel.withHeight (titleHeight), juce::Justification::centred);
    g.setFont (13.0f);
    g.drawText ("Name:", outerPanel.getX() + 24, outerPanel.getY() + 54, 200, 20, juce::Justification::centredLeft);
}
