/*
 * Shows an overlay that asks for the name of a library entry and, except when renaming, whether
 * the whole block or just the current channel is meant. The constructor builds the widgets from
 * the skin, and open() prepares them for one use and stores the listener. Buttons and keys only
 * report acceptance or cancellation to that listener. The dialog neither saves anything nor hides
 * itself then: the listener reads getName() and isCurrentChannelOnly(), and close() ends the use.
 */
#include "editor/BlockLibrarySaveDlg.h"

#include "files/blocklib/BlockLibraryManager.h"
#include "skin/SkinManager.h"
#include "widgets/QELCheckBox.h"
#include "widgets/QELDrawableButton.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/QELPaintedButton.h"
#include "widgets/TextEditorProperties.h"
#include "widgets/ZibFxReadout.h"

namespace
{
// Buttons with the same group id under one parent exclude each other, so turning one check box on
// turns the other off.
constexpr int choiceRadioGroup = 100;

/** The modes and their title texts, ended by mode -1. */
struct ModeText
{
    int mode;
    const char* text;
};

constexpr ModeText modeTexts[] { { BlockLibrarySaveDlg::saveMode, "Save" },
                                 { BlockLibrarySaveDlg::saveAsMode, "Save As" },
                                 { BlockLibrarySaveDlg::renameMode, "Rename" },
                                 { -1, "" } };

// Walks the table up to its end row; an unknown mode gives an empty text, leaving the title as
// "Library: ".
juce::String getModeText (int mode)
{
    for (auto* row = modeTexts; row->mode != -1; ++row)
        if (row->mode == mode)
            return row->text;

    return {};
}
} // namespace

// In the dialog's own coordinates. The skin gives widget positions relative to this panel's top
// left corner, so a widget at 10, 20 ends up at 412, 367.
const juce::Rectangle<int> BlockLibrarySaveDlg::outerPanel { 402, 347, 477, 238 };
// Leaves a 1 pixel border of the outer panel at the left, right and bottom, and a 27 pixel strip
// for the title above.
const juce::Rectangle<int> BlockLibrarySaveDlg::innerPanel { 403, 374, 475, 210 };

BlockLibrarySaveDlg::BlockLibrarySaveDlg (const SkinManager* skinToUse, BlockLibraryManager* libraryToUse)
    : skin (skinToUse), library (libraryToUse)
{
    // Larger than the panel it draws, so that clicks beside the panel land on the dialog and not
    // on what lies beneath.
    setBounds (0, 0, 1280, 932);
    setUnscaledBounds (0, 0, 1280, 932);
    // Keeps Tab moving among the dialog's own widgets.
    setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);
    setVisible (false);
    buildFromSkin();
}

BlockLibrarySaveDlg::~BlockLibrarySaveDlg()
{
    // The children go in the reverse order of their members.
    btnCancel.reset();
    btnSave.reset();
    checkCurrentChannel.reset();
    checkEntireBlock.reset();
    labelBlockSvg.reset();
    labelChannelSvg.reset();
    editBox.reset();
    labelDescription.reset();
    btnClose.reset();
    labelTitle.reset();
}

//==============================================================================
void BlockLibrarySaveDlg::buildFromSkin()
{
    auto* root = skin != nullptr ? skin->getSkinXml() : nullptr;
    auto* section = root != nullptr ? root->getChildByName ("BlockLibraryNameDialog") : nullptr;

    // Without the section no widget exists, which is why the other methods check each one for
    // null.
    if (section == nullptr)
        return;

    for (auto* widget : section->getChildWithTagNameIterator ("Widget"))
        readWidget (*widget);
}

// Creates the one member that belongs to the widget's name and ignores unknown names. Any widget
// may therefore be missing, and their order in the skin decides the order in which they are added.
void BlockLibrarySaveDlg::readWidget (const juce::XmlElement& widget)
{
    const auto name = widget.getStringAttribute ("name");
    const auto origin = outerPanel.getPosition();

    const auto makeLabel = [&] (std::unique_ptr<QELLabelComponent>& slot)
    {
        LabelStyle style;
        QELLabelComponent::readSkinProps (skin, &widget, style);
        slot = QELLabelComponent::createFromProps (style);
        slot->setTopLeftPosition (slot->getPosition() + origin);
        addWidget (*slot, name);
    };

    const auto makePaintedButton = [&] (std::unique_ptr<QELPaintedButton>& slot)
    {
        QELPaintedButtonStyle style;
        QELPaintedButton::readSkinProps (skin, &widget, style);

        // An unusable style leaves the slot as it was, null on the first build.
        if (! style.valid)
            return;

        slot = QELPaintedButton::createFromProps (style);
        slot->setTopLeftPosition (slot->getPosition() + origin);
        slot->setWantsKeyboardFocus (true);
        slot->addListener (this);
        addWidget (*slot, name);
    };

    const auto makeCheckBox = [&] (std::unique_ptr<QELCheckBox>& slot)
    {
        CheckBoxProperties look;
        QELCheckBox::readSkinProps (skin, &widget, look);
        slot = QELCheckBox::createFromProps (look);
        slot->setTopLeftPosition (slot->getPosition() + origin);
        slot->setRadioGroupId (choiceRadioGroup, juce::dontSendNotification);
        slot->setWantsKeyboardFocus (true);
        slot->addListener (this);
        addWidget (*slot, name);
    };

    // Shapes are not components: they are only stored here, and paint() draws them. Clearing the
    // shape first keeps values of an earlier reading from showing through.
    const auto makeShape = [&] (ShapeProperties& shape)
    {
        shape = {};
        readShapeProperties (&widget, shape);
        shape.bounds.translate ((float) origin.x, (float) origin.y);
    };

    if (name == "btnClose")
    {
        DrawableButtonProperties look;
        QELDrawableButton::readSkinProps (skin, &widget, look);
        btnClose = QELDrawableButton::createFromProps (look);
        btnClose->setTopLeftPosition (btnClose->getPosition() + origin);
        // Keeps the title label, which spans the panel's whole width, from covering the button,
        // whichever of the two is created first.
        btnClose->setAlwaysOnTop (true);
        // A click on it leaves the keyboard focus where it is.
        btnClose->setWantsKeyboardFocus (false);
        btnClose->addListener (this);
        addWidget (*btnClose, name);
    }
    else if (name == "labelTitle")
    {
        makeLabel (labelTitle);
        // Replaces the position that makeLabel() took from the skin.
        labelTitle->setBounds (outerPanel.withHeight (titleHeight));
    }
    else if (name == "labelDescription")
        makeLabel (labelDescription);
    else if (name == "slotSaveButton")
        makeShape (slotSaveButton);
    else if (name == "btnSave")
        makePaintedButton (btnSave);
    else if (name == "slotCancelButton")
        makeShape (slotCancelButton);
    else if (name == "btnCancel")
        makePaintedButton (btnCancel);
    else if (name == "editBox")
        editBoxWidget = std::make_unique<juce::XmlElement> (widget);
    else if (name == "checkEntireBlock")
        makeCheckBox (checkEntireBlock);
    else if (name == "checkCurrentChannel")
    {
        makeCheckBox (checkCurrentChannel);
        checkCurrentChannel->setToggleState (true, juce::dontSendNotification);
    }
    else if (name == "labelChannelSvg")
        makeLabel (labelChannelSvg);
    else if (name == "labelBlockSvg")
        makeLabel (labelBlockSvg);
}

// The editor is made at the first open() from the skin element that readWidget() copied, and then
// kept for later openings. If creation fails, the next open() tries again.
void BlockLibrarySaveDlg::createNameEditor()
{
    if (editBox != nullptr || editBoxWidget == nullptr)
        return;

    editBox = createTextEditorFromSkin (skin, editBoxWidget.get(), "editBox");

    if (editBox == nullptr)
        return;

    editBox->setTopLeftPosition (editBox->getPosition() + outerPanel.getPosition());
    editBox->setInputRestrictions (maxNameLength, ZibFxReadoutProperties::printableAscii());
    addWidget (*editBox, "editBox");
}

void BlockLibrarySaveDlg::addWidget (juce::Component& widget, const juce::String& widgetName)
{
    widget.setName (widgetName);
    addAndMakeVisible (widget);
}

//==============================================================================
void BlockLibrarySaveDlg::open (Listener* newListener, int newMode, const BlockLibraryEntry::Id& newEntryId,
                                const juce::String& name)
{
    listener = newListener;
    entryId = newEntryId;
    mode = newMode;

    title = "Library: " + getModeText (mode);

    if (labelTitle != nullptr)
        labelTitle->setText (title, juce::dontSendNotification);

    // A name handed in wins. Only when it is empty and the id is not all zeros is the entry's
    // present name looked up; an id that is not found leaves the field empty.
    auto shown = name;
    const auto zeroId = std::all_of (entryId.begin(), entryId.end(), [] (juce::uint8 b) { return b == 0; });

    if (! zeroId && shown.isEmpty() && library != nullptr)
        if (const auto* entry = library->findEntryById (entryId))
            shown = entry->getName();

    createNameEditor();

    if (editBox != nullptr)
        editBox->setText (shown, false);

    // Undoes the choice made in the previous use; the radio group turns the other box off.
    if (checkCurrentChannel != nullptr)
        checkCurrentChannel->setToggleState (true, juce::dontSendNotification);

    // Renaming has no choice to make. The hidden box stays on, so isCurrentChannelOnly() returns
    // true then and says nothing about the user's wish.
    const auto showChoice = mode != renameMode;

    for (auto* choice : { static_cast<juce::Component*> (checkEntireBlock.get()),
                          static_cast<juce::Component*> (checkCurrentChannel.get()),
                          static_cast<juce::Component*> (labelChannelSvg.get()),
                          static_cast<juce::Component*> (labelBlockSvg.get()) })
        if (choice != nullptr)
            choice->setVisible (showChoice);

    // Must come before focusNameEditor(), which takes the focus only when the dialog is really on
    // screen.
    setVisible (true);
    setWantsKeyboardFocus (true);
    // False leaves the focus alone; the name editor takes it next.
    toFront (false);
    focusNameEditor();
    repaint();
}

// Without a listener later clicks do nothing. The name and the check box keep their state, so both
// can still be read after closing.
void BlockLibrarySaveDlg::close()
{
    setVisible (false);
    setWantsKeyboardFocus (false);
    listener = nullptr;
}

void BlockLibrarySaveDlg::focusNameEditor()
{
    if (editBox == nullptr)
        return;

    // Setting the caret also selects nothing.
    editBox->setCaretPosition (editBox->getText().length());

    if (isShowing())
        editBox->grabKeyboardFocus();
}

juce::String BlockLibrarySaveDlg::getName() const
{
    return editBox != nullptr ? editBox->getText() : juce::String();
}

// False as well when the skin has no such box.
bool BlockLibrarySaveDlg::isCurrentChannelOnly() const
{
    return checkCurrentChannel != nullptr && checkCurrentChannel->getToggleState();
}

// This and the following accessors return null for a widget the skin did not supply; the dialog
// keeps ownership.
juce::Button* BlockLibrarySaveDlg::getSaveButton() const noexcept { return btnSave.get(); }
juce::Button* BlockLibrarySaveDlg::getCancelButton() const noexcept { return btnCancel.get(); }
juce::Button* BlockLibrarySaveDlg::getCloseButton() const noexcept { return btnClose.get(); }
juce::Button* BlockLibrarySaveDlg::getEntireBlockBox() const noexcept { return checkEntireBlock.get(); }
juce::Button* BlockLibrarySaveDlg::getCurrentChannelBox() const noexcept { return checkCurrentChannel.get(); }
juce::Component* BlockLibrarySaveDlg::getChannelIcon() const noexcept { return labelChannelSvg.get(); }
juce::Component* BlockLibrarySaveDlg::getBlockIcon() const noexcept { return labelBlockSvg.get(); }
juce::Component* BlockLibrarySaveDlg::getTitleLabel() const noexcept { return labelTitle.get(); }

//==============================================================================
void BlockLibrarySaveDlg::buttonClicked (juce::Button* button)
{
    if (listener == nullptr || button == nullptr)
        return;

    if (button == btnClose.get() || button == btnCancel.get())
        listener->libraryDialogCancelled();
    else if (button == btnSave.get())
        listener->libraryDialogAccepted();
}

// Gets the keys that the focused child leaves unhandled. Escape and Return count as handled even
// without a listener, so they never reach the components behind the dialog.
bool BlockLibrarySaveDlg::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey)
    {
        if (listener != nullptr)
            listener->libraryDialogCancelled();

        return true;
    }

    if (key == juce::KeyPress::returnKey)
    {
        if (listener != nullptr)
            listener->libraryDialogAccepted();

        return true;
    }

    return false;
}

void BlockLibrarySaveDlg::paint (juce::Graphics& g)
{
    if (! isVisible())
        return;

    // Dims everything behind the panel to about half (alpha 127 of 255).
    g.fillAll (juce::Colour (0x7f000000));
    g.setColour (juce::Colour (0xff444444));
    g.fillRoundedRectangle (outerPanel.toFloat(), 6.0f);
    g.setColour (juce::Colour (0xff2d2d2d));
    g.fillRoundedRectangle (innerPanel.toFloat(), 6.0f);
    // Squares off the upper corners that the rounded fill has just cut, from y 374 to 474; the
    // lower corners stay round.
    g.fillRect (innerPanel.withHeight (100));
    // Children are painted after their parent, so these shapes lie behind the Save and Cancel
    // buttons.
    paintShape (g, slotSaveButton);
    paintShape (g, slotCancelButton);
}
