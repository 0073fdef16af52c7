#pragma once

#include "widgets/ModifierGlyph.h"
#include "widgets/QELPaintedDropDown.h"

class ListPicker;

/** The skin record of one drop-down style, read by readDropDownProperties(). The images belong
    to the skin; copies of the record share them. */
struct DropDownProperties
{
    juce::Rectangle<int> bounds;
    FieldProperties field, fieldDisabled;
    ModifierGlyphStyle modifier;
    LabelStyle label, labelValue, labelImage;
    juce::Array<const juce::Drawable*> images; ///< indexed by item id; null for a name the skin lacks
    juce::String accessibilityLabel;
};

/** Resets the record; with both a skin and an element reads "bounds", "accessibilityLabel", the
    "Widget" children "label", "labelValue", "labelImage", "field", "fieldDisabled" and
    "modifier", then one image per "LabelImage" child. */
void readDropDownProperties (const SkinManager* skin, const juce::XmlElement* element, DropDownProperties& props);

/**
    The skinned drop-down: the painted drop-down with a field that switches to its disabled look,
    an image label that shows the image of the current item's id, and the modifier glyph.
*/
class DropDownCtrl : public QELPaintedDropDown
{
public:
    DropDownCtrl() = default;
    ~DropDownCtrl() override;

    static std::unique_ptr<DropDownCtrl> create (const DropDownProperties& props);

    /** Replaces the image label with one of the style, on top of the other children. */
    void setLabelStyle (const LabelStyle& style);

    /** Stores the glyph style; bounds at (0, 0) are centred on the field's bottom edge. */
    void setModifierStyle (const ModifierGlyphStyle& style);

    /** Shows a copy of the drawing in the area of the image label; null removes the image. */
    void setImage (const juce::Drawable* drawable, juce::Rectangle<int> area);

    const DropDownProperties& getProperties() const noexcept { return props; }
    const ModifierGlyphStyle& getModifierStyle() const noexcept { return modifierStyle; }
    QELLabelComponent* getImageLabel() const noexcept { return imageLabel.get(); }

    void paint (juce::Graphics& g) override;

    /** Shows the image of the current item's id in the image label: the first image when no
        item is current; an id beyond the images leaves the label as it is. */
    void selectionChanged() override;
    void modifierActiveChanged() override { repaint(); }
    void modifierAssignableChanged() override { repaint(); }

protected:
    /** The steps that both drop-downs share, without the accessibility label. */
    void applyProperties (const DropDownProperties& newProps);

private:
    DropDownProperties props;
    ModifierGlyphStyle modifierStyle;
    std::unique_ptr<QELLabelComponent> imageLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DropDownCtrl)
};

/**
    The drop-down of a device parameter. It keeps the shared picker window (not owned) that long
    lists open in; the owning panel gives it the picker and its items together.

    A list of pickerThreshold items or more, or any list opened with Shift held, opens in the
    picker when one is attached, else in the popup menu. The picker reports each item by its
    index in the list: a choice becomes the chosen index, reported as kind 4, and closes the
    picker unless it was opened pinned (with Ctrl held); a cancel closes it and reports kind 1.

    The picker also closes whenever the drop-down is shown or hidden, by itself or with the page
    it sits on, when another picker is attached and when the drop-down goes.
*/
class Z3DropDownCtrl : public DropDownCtrl,
                       public juce::ChangeListener
{
public:
    /** Told before the list is shown, so that it can refill the items. */
    struct Listener
    {
        virtual ~Listener() = default;
        virtual void dropDownAboutToShow (Z3DropDownCtrl& control) = 0;
    };

    /** The item count from which the picker is used instead of the popup menu. */
    static constexpr int defaultPickerThreshold = 40;

    Z3DropDownCtrl() = default;
    ~Z3DropDownCtrl() override;

    /** A drop-down of the style; the skin's accessibility label is not applied. */
    static std::unique_ptr<Z3DropDownCtrl> create (const DropDownProperties& props);

    /** Takes the picker (not owned) and items from parallel lists, selecting the index. False,
        with the items left empty, when names and ids differ in count. */
    bool attachPickerWithLists (ListPicker* newPicker, const juce::StringArray& texts, const juce::StringArray& names,
                                const juce::Array<int>& ids, const juce::Array<int>& itemFlags, int index);

    /** Takes the picker (not owned) and copies of the item records, selecting the index. */
    void attachPicker (ListPicker* newPicker, const juce::Array<DropDownItem>& records, int index);

    /** Closes the picker when it shows this control's list; true when it did. */
    bool closePicker();

    ListPicker* getPicker() const noexcept { return picker; }
    bool isPickerOpen() const noexcept { return pickerOpen; }
    int getPickerThreshold() const noexcept { return pickerThreshold; }
    void setPickerThreshold (int itemCount) noexcept { pickerThreshold = itemCount; }

    void setListener (Listener* newListener) noexcept { listener = newListener; }
    void setPickerMarkMode (juce::uint8 mode, int group) noexcept;

    /** Tells the listener, then shows the list in the picker or in the popup menu. */
    void showPopup() override;

    /** The selected item's id as an item value. */
    SentValue getSentValue() const override { return { (float) getSelectedId(), false }; }

    /** Any showing or hiding closes the picker. */
    void visibilityChanged() override;

    /** The attached picker's answers; other broadcasters and other answers are ignored. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

private:
    /** Closes the picker when the drop-down stops or starts showing with its parents. */
    class ShowingWatcher final : public juce::ComponentMovementWatcher
    {
    public:
        explicit ShowingWatcher (Z3DropDownCtrl& dropDown) : juce::ComponentMovementWatcher (&dropDown), owner (dropDown) {}

        void componentMovedOrResized (bool, bool) override {}
        void componentPeerChanged() override {}
        void componentVisibilityChanged() override { owner.closePicker(); }

    private:
        Z3DropDownCtrl& owner;
    };

    void openPicker();

    ListPicker* picker = nullptr;
    bool pickerOpen = false;
    Listener* listener = nullptr;
    juce::uint8 markMode = 0;
    int markGroup = 0;
    int pickerThreshold = defaultPickerThreshold;
    ShowingWatcher showingWatcher { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Z3DropDownCtrl)
};
