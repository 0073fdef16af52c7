#pragma once

#include "skin/FieldProperties.h"
#include "widgets/DropDownItemList.h"
#include "widgets/QELLabelComponent.h"

/** The skin record of a drop-down built from a skin element (readLabeledFieldSkin()). */
struct LabeledFieldSkin
{
    juce::Rectangle<int> bounds;
    juce::String toolTip;
    juce::String accessibilityLabel;
    FieldProperties field, fieldDisabled;
    LabelStyle label, labelValue;
};

/** Resets the record; with both a skin and an element reads "bounds" (when not empty),
    "toolTip", "accessibilityLabel" and the "Widget" children "label", "labelValue" (label
    styles), "field" and "fieldDisabled" (fields), skipping other names. */
void readLabeledFieldSkin (const SkinManager* skin, const juce::XmlElement* element, LabeledFieldSkin& record);

/**
    The list chooser of the widget library: a painted field with a value label that shows the
    chosen item, an optional caption label, and a popup menu of the items that opens when the
    value label is pressed.

    It is a parameter control. A choice (from the popup or the arrow keys) is reported as change
    kind 4 (ParamChangeKind::continuousChange) with the chosen index kept apart from the shown
    one: the value label keeps showing the old item until the owner, having sent the choice to the
    device, passes the answer to showDeviceValue(). getSelectedId() gives the chosen item's id,
    getValue() the shown one's.

    In free-value mode the drop-down holds a number instead of a list choice: the value label
    becomes an editable text field, and a committed edit is reported as kind 4 too.

    The popup runs through PopupMenuRunner, modally; the drop-down checks that it still exists
    before it uses the answer, since the nested message loop may delete it.
*/
class QELPaintedDropDown : public juce::Component,
                           public juce::Label::Listener,
                           public juce::SettableTooltipClient,
                           private juce::AsyncUpdater,
                           public QELEffectParam_Impl,
                           public QELResizableComponent
{
public:
    /** A nameless drop-down with no items, no labels and no field look. */
    QELPaintedDropDown();
    ~QELPaintedDropDown() override;

    /** A drop-down with the record's bounds, tooltip, field looks, labels and accessibility
        label; the caller owns it. */
    static std::unique_ptr<QELPaintedDropDown> createFromProps (const LabeledFieldSkin& record);

    //==============================================================================
    /** Replaces the value label by one with the style. The drop-down listens to its mouse
        events and its text changes; its editor takes the look-and-feel's text editor colours. */
    void setValueLabelProps (const LabelStyle& style);

    /** Replaces the caption label by one with the style; the drop-down listens to its mouse. */
    void setCaptionLabelProps (const LabelStyle& style);

    /** The field drawn while enabled, or (enabled false) while disabled; the disabled one is
        used only when its width and height are above 0. */
    void setFieldLook (const FieldProperties& field, bool enabled);

    QELLabelComponent* getValueLabel() const noexcept { return valueLabel.get(); }
    QELLabelComponent* getCaptionLabel() const noexcept { return caption.get(); }

    //==============================================================================
    /** Deletes every item; nothing is shown or chosen afterwards. */
    void clearItems();

    /** Copies of the records, then the selection of index without notification: -1 selects
        nothing, any other index outside the list selects item 0. */
    void setItemRecords (const juce::Array<DropDownItem>& records, int index);

    /** One item per name with the id of the same position; texts and flags where those lists
        are long enough. False, leaving the list empty, when names and ids differ in count.
        Then the selection as for setItemRecords(). */
    bool setItemList (const juce::StringArray& texts, const juce::StringArray& names, const juce::Array<int>& ids,
                      const juce::Array<int>& itemFlags, int index);

    /** Items with ids 0 to n - 1 whose texts are their numbers from 1 (zero-padded to the
        same width); item 0 selected. */
    void setNumberedItems (const juce::StringArray& names);

    /** Appends an item; false when an item has the same name or id, or the same text (an empty
        text counts as none). */
    bool addItem (const juce::String& text, const juce::String& name, int id);

    int getItemCount() const noexcept { return items.size(); }
    const DropDownItem* getItem (int index) const noexcept { return items[index]; }

    /** The id of the item at the index; false, leaving the id untouched, outside the list. */
    bool getItemId (int index, int& id) const;

    //==============================================================================
    /** Shows the item at the index (outside the list: nothing, with an empty text) and returns
        whether the index was valid. With notify it is also the chosen item, reported as kind 4.
        A changed index runs selectionChanged(). */
    bool setSelectedIndex (int index, bool notify = false);

    /** List mode: shows the first item with the id (none: nothing); free-value mode: shows the
        id's decimal text as the free text. With notify the result is reported as kind 4. True
        when an item was found, always in free-value mode. */
    bool selectItemById (int id, bool notify = false);

    /** List mode: shows the first item with the name, without notification (none: nothing);
        free-value mode: shows the text as the free text. True when an item was found, always in
        free-value mode. */
    bool selectItemByName (const juce::String& name);

    /** Shows the text in the value label, or the disabled text while disabled and one is set,
        or a dash while the list says it has no values (setNoValuesReason()); nothing while value
        texts are hidden. The text becomes the parameter's value text. */
    void setText (const juce::String& text);

    /** Stores the free text and its number; with notify reports kind 4. */
    void setFreeText (const juce::String& text, bool notify);

    /** Free-value mode: the free number; list mode: the chosen item's id (0 when none). */
    int getSelectedId() const;

    /** The shown item's id (0 when none). */
    int getCurrentItemId() const;

    int getSelectedIndex() const noexcept { return selectedIndex; }
    int getChosenIndex() const noexcept { return chosenIndex; }
    const juce::String& getFreeText() const noexcept { return freeText; }
    int getFreeValue() const noexcept { return freeValue; }

    //==============================================================================
    /** Non-zero: the drop-down holds a free number. A change closes the value label's editor
        without applying it. */
    void setFreeValueMode (int mode);
    bool isFreeValueMode() const noexcept { return freeValueMode != 0; }

    /** Whether change reports reach the listeners inside the call that makes them. */
    void setSynchronousNotification (bool synchronous) noexcept { synchronousNotification = synchronous; }

    /** A selection shows the item's text and puts its trimmed name into the tooltip. */
    void setTooltipFromName (bool fromName) noexcept { tooltipFromName = fromName; }

    /** A selection shows the trimmed text, ": " and the name. */
    void setNumbered (bool shouldBeNumbered) noexcept { numbered = shouldBeNumbered; }

    /** Selections and free texts are no longer shown in the value label. */
    void hideValueText() noexcept { showText = false; }

    void setValueTextColour (juce::Colour colour);

    /** Limits the value label's editor; a length of 0 lifts the limit. */
    void setValueInputRestrictions (int maxLength, const juce::String& allowedCharacters);

    /** List mode: the value label also takes a typed item id, of at most maxLength of the
        allowed characters; one of those keys pressed while the drop-down has the keyboard focus
        opens it. Return applies the text: the item of that id becomes the chosen one, reported
        as kind 4, and a text that is no item's id chooses nothing. A length of 0 turns typing
        off. */
    void setDirectEntry (int maxLength, const juce::String& allowedCharacters);
    bool acceptsDirectEntry() const noexcept { return directEntryLength > 0; }

    /** Shows a text directly, without notification. */
    void setValueLabelText (const juce::String& text);

    /** With a reason given, a list without items shows a dash in the disabled look, does not
        open and gives the reason as its tooltip until it has items again; an empty reason turns
        this off. */
    void setNoValuesReason (const juce::String& reason);

    /** True while the list has no items to choose from and says so (setNoValuesReason()). */
    bool isShowingNoValues() const noexcept { return noValuesShown; }

    //==============================================================================
    /** Opens the value label's editor in free-value mode, else the popup; nothing while the
        drop-down or a parent is disabled or editing is off. */
    void openChooser();

    /** Shows the popup of the list and waits for the choice: a choice becomes the chosen item,
        reported as kind 4; the shown item stays. Subclasses may show another chooser. */
    virtual void showPopup();

    //==============================================================================
    void mouseDown (const juce::MouseEvent& event) override;
    void enablementChanged() override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType cause) override;
    void resized() override {}
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    void labelTextChanged (juce::Label* label) override;
    void setTooltip (const juce::String& newTooltip) override;

    /** The shown item's name; empty for an index past the list; unchanged with none shown. */
    void getSelectedItemText (juce::String& text) const override;

    /** The shown item's id in 16 bits, 0 when none. */
    juce::uint16 getValue() const override;

    /** getSelectedId() as a float. */
    float getFloatValue() const override;

    /** Shows the item whose id is the value, without notification. */
    void showDeviceValue (juce::uint16 deviceValue, juce::uint16 position, const juce::String& text) override;

    juce::Component* getCaptionComponent() override { return caption.get(); }

    /** The caption shows the parameter name. */
    void refreshDisplay() override;

    void applyScale (bool apply) override;

protected:
    /** Makes the item at the index the chosen one and reports kind 4; the shown item stays. */
    void reportChoice (int index);

private:
    void handleAsyncUpdate() override;
    void updateNoValues();
    void applyTooltip (const juce::String& tooltip);
    void reportChange (int kind);
    void chooseByStep (int step);
    juce::String shownTextFor (const DropDownItem& item);
    void listenTo (QELLabelComponent& label);
    int findIndexById (int id) const;
    bool startDirectEntry (juce::juce_wchar character);
    void chooseTypedId (const juce::String& text);
    static int numberOf (const juce::String& text);

    int freeValueMode = 0;
    bool tooltipFromName = false;
    bool numbered = false;
    bool synchronousNotification = false;
    juce::OwnedArray<DropDownItem> items;
    int selectedIndex = -1;
    int chosenIndex = -1;
    bool showText = true;
    int freeValue = -1;
    int directEntryLength = 0;
    juce::String directEntryCharacters;
    juce::String freeText;
    juce::String noValuesReason, tooltipWithValues;
    bool noValuesShown = false;
    FieldProperties fieldLook, fieldLookDisabled;
    std::unique_ptr<QELLabelComponent> caption;
    std::unique_ptr<QELLabelComponent> valueLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QELPaintedDropDown)
};
