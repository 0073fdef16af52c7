#pragma once

#include "menus/MenuTableEntry.h"
#include "params/QELEffectParam.h"
#include "skin/QELResizableComponent.h"
#include "widgets/DropDownItemList.h"
#include "widgets/QELDrawableButton.h"

/**
    An image-backed value box of the widget library: a background image (one of four, by a state
    index) behind the selected item, a caption, and optional previous, next, list and edit
    buttons.

    A press on the value area opens the popup of the items; previous and next (buttons or the
    arrow keys) step through them, wrapping; the list button (or '+') opens the menu table when
    one is set, else the secondary list of texts; the edit button (or M) asks for the modifier
    editor. Unlike the painted drop-down, a choice shows at once. Every change is reported
    asynchronously, with the kinds:
    - ParamChangeKind::click (1): gained the focus by a click or Tab, or the secondary list was
      dismissed;
    - ParamChangeKind::openModifier (3): the edit button;
    - ParamChangeKind::continuousChange (4): the selection changed;
    - ParamChangeKind::doubleClick (9): a double click outside the value area;
    - ParamChangeKind::companionButton (11): a choice from the secondary list or the menu table,
      in getSecondarySelection().
*/
class QELDropDownEx : public juce::Component,
                      public juce::Button::Listener,
                      public DropDownListParam,
                      public QELResizableComponent
{
public:
    /** The child buttons. */
    enum ButtonRole
    {
        previousButton,
        nextButton,
        listButton,
        editButton,
        numButtons
    };

    /** The caption drawn over the background. */
    struct Caption
    {
        juce::String text;
        juce::Font font;
        juce::Colour colour { 0xff000000 };
        juce::Justification justification { juce::Justification::centredLeft };
        int lineCount = 1;
        juce::Rectangle<int> rect;
        bool shiftedRight = false; ///< drawn 2 pixels to the right of the rectangle
    };

    static constexpr int numStates = 4;

    QELDropDownEx();
    ~QELDropDownEx() override;

    //==============================================================================
    /** The background image of a state (0..3), drawn scaled into the value area. */
    void setBackgroundImage (int state, const juce::Image& image);

    /** Which of the four background images shows (clamped to 0..3). */
    void setStateIndex (int state);

    void setValueArea (juce::Rectangle<int> area);

    void setCaption (const Caption& newCaption);
    void setValueStyle (const DropDownItemList::ValueStyle& style);

    /** Copies of the records; the item at the index selected (the first outside the list). */
    void setItems (const juce::Array<DropDownItem>& records, int index);

    /** A choice from the popup is reported even when it is the item already shown. */
    void setNotifyAlways (bool shouldNotify) noexcept { notifyAlways = shouldNotify; }

    /** The selected item shows as its trimmed text, ": " and its name. */
    void setShowPrefix (bool shouldShow);

    /** The texts of the list button's list, and the one selected there. */
    void setSecondaryList (const juce::StringArray& texts, int selected);
    int getSecondarySelection() const noexcept { return secondarySelection; }

    /** The menu the list button opens instead of the secondary list (a static table, not
        owned), built with the command manager (may be null). */
    void setMenuTable (const MenuTableEntry* table, juce::ApplicationCommandManager* commandManager);

    /** Replaces the button of the role with one of these images at the rectangle. */
    void createButton (ButtonRole role, const juce::Drawable* normal, const juce::Drawable* over,
                       const juce::Drawable* down, juce::Rectangle<int> rect);
    QELDrawableButton* getButton (ButtonRole role) const noexcept;

    //==============================================================================
    /** Selects the previous item, wrapping to the last. */
    virtual void selectPrevious();

    /** Selects the next item, wrapping to the first. */
    virtual void selectNext();

    /** Asks for the modifier editor. */
    virtual void edit();

    /** Shows the popup of the items over the value area and takes the choice. */
    virtual void showPopupList();

    /** Shows the menu table's popup; a positive choice becomes the secondary selection. */
    virtual void showMenuTablePopup();

    /** Shows the secondary list's popup; a choice becomes its selection. */
    virtual void showSecondaryList();

    //==============================================================================
    void mouseDown (const juce::MouseEvent& event) override;
    void enablementChanged() override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType cause) override;
    void buttonClicked (juce::Button* button) override;

    /** Scales the drop-down, its buttons with it at their own rectangles. */
    void applyScale (bool apply) override;

    //==============================================================================
    /** The list button shows whether a modifier drives the parameter. */
    void modifierActiveChanged() override;
    void modifierAssignableChanged() override;

protected:
    void listChanged() override { repaint(); }

private:
    struct ChildButton
    {
        std::unique_ptr<QELDrawableButton> button;
        juce::Rectangle<int> rect;
    };

    void report (int kind);
    bool clickButton (ButtonRole role);

    juce::Image backgrounds[numStates];
    int stateIndex = 0;
    juce::Rectangle<int> valueArea;
    Caption caption;
    bool notifyAlways = false;
    juce::StringArray secondaryTexts;
    int secondarySelection = -1;
    const MenuTableEntry* menuTable = nullptr;
    juce::ApplicationCommandManager* menuCommands = nullptr;
    ChildButton buttons[numButtons];

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QELDropDownEx)
};
