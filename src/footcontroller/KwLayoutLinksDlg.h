#pragma once

#include "controls/DropDownCtrl.h"
#include "devicelink/Z3ComponentComm.h"
#include "skin/QELResizableComponent.h"

#include <array>

class QELDrawableButton;
class QELLabelComponent;
class SkinManager;

/**
    The layout links of one foot switch: which layout (and view) each half of the switch also
    calls up on the KR5 itself and on the KW foot controllers #1 and #2. It serves a switch of a
    KW layout (object 199) and a per-preset switch (object 200).

    An overlay over the whole main content that dims it and shows a panel in its centre with up
    to sixteen drop-downs, each bound to one device parameter: the tap and hold halves' layout
    links and view links 1-4 (the skin defines the rows of units 1-3). It keeps no link data of its
    own: the main window polls it at the short interval while it shows, it asks each drop-down's
    value and shows the replies, and every choice is written at once.

    It closes on its close button, the Escape key or a press outside the panel; nothing is written
    on closing.
*/
class KwLayoutLinksDlg final : public juce::Component,
                               public juce::Button::Listener,
                               public juce::ChangeListener,
                               public QELResizableComponent,
                               public Z3ComponentComm
{
public:
    /** The drop-down slots, in the order in which they are polled and searched. */
    enum Slot
    {
        tapLayout1 = 0,
        holdLayout1 = 4,
        tapView1 = 8,
        holdView1 = 12,
        numSlots = 16
    };

    /** The number of units a half links: the KR5 and up to three KW controllers. */
    static constexpr int linksPerHalf = 4;

    /** The dialog over the whole 1280 x 932 design frame, hidden, built from the program's skin
        and talking to the program's device. */
    KwLayoutLinksDlg();

    /** The same with the given services and skin (either may be null). */
    KwLayoutLinksDlg (const Services& deviceServices, const SkinManager* skinToUse);

    ~KwLayoutLinksDlg() override;

    /** Builds the panel from the skin section "KwLayoutLinksDlg": its size, the close button,
        the title and text labels, and a drop-down per "Widget-layout" and "Widget-view" element,
        which then get their choices and keyboard focus order. */
    void layoutFromSkin();

    /** Binds the drop-downs to the links of switch (0-11) of layout (0-8), or of per-preset switch
        (0-23) for a negative layout, sets the title, shows the dialog and focuses the first tap
        layout drop-down. Messages go out for the model. */
    void open (int model, int layout, int switchIndex);

    /** Binds the drop-downs to object 199 (a layout's switch) or 200 (a per-preset switch, for a
        negative layout). Without view links on the device the view drop-downs show "--",
        disabled and bound to no parameter. */
    void bindControls (int layout, int switchIndex);

    /** Hides the dialog. */
    void close();

    /** The poll: asks the value of every bound drop-down whose request is not on the way (one
        unanswered for 3000 ms is given up and asked again). */
    void pollParameters();

    /** The time of the last poll, in milliseconds of the program's clock. */
    juce::uint32 getLastPollTime() const noexcept { return lastPollTime; }
    void setLastPollTime (juce::uint32 time) noexcept { lastPollTime = time; }

    /** The first drop-down bound to the parameter, in slot order; the object is not compared. */
    Z3DropDownCtrl* findControlByParam (int parameterId) const;

    Z3DropDownCtrl* getSlot (int slot) const noexcept;
    QELLabelComponent* getTitleLabel() const noexcept { return titleLabel.get(); }
    QELDrawableButton* getCloseButton() const noexcept { return closeButton.get(); }
    juce::Rectangle<int> getPanelBounds() const noexcept { return panel; }

    //==============================================================================
    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void applyScale (bool apply) override;

protected:
    void onParamIntegerValue (const ParamInfo& info) override;

private:
    void clearWidgets();
    std::unique_ptr<QELLabelComponent> makeLabel (const juce::XmlElement& element, juce::Rectangle<int> area);
    void addDropDown (const juce::XmlElement& element, const DropDownProperties& style, bool layoutKind);
    void fillChoices();
    void setFocusOrder();

    const SkinManager* skin = nullptr;
    juce::Rectangle<int> panel, field;
    std::unique_ptr<QELDrawableButton> closeButton;
    std::unique_ptr<QELLabelComponent> titleLabel;
    juce::OwnedArray<QELLabelComponent> textLabels;
    std::array<std::unique_ptr<Z3DropDownCtrl>, numSlots> slots;
    juce::uint32 lastPollTime = 0;

    JUCE_DECLARE_NON_COPYABLE (KwLayoutLinksDlg)
};
