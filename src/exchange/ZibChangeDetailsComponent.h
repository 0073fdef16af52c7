#pragma once

#include "exchange/ZibChangeResult.h"
#include "skin/QELResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>

class SkinManager;
class QELPaintedButton;
class QELLabelComponent;
class QELCheckBox;
class RectTextButton;

/**
    The pane under the exchange dialog's result tables: the selected result in full, and the item
    actions, built from the skin section "ZibChangeDetailsComponent".

    Every widget is optional; the operations skip those the skin does not name. The actions become
    event codes that the owner reads with getLastEvent() when the change message arrives, and only
    clicks while the pane is enabled post them: 1 previous result, 2 next result, 3 audition,
    4 save to disk, 5 save to device. The audition-to button opens the scratchpad menu, whose
    choice the pane keeps (getAuditionScratchpad()).
*/
class ZibChangeDetailsComponent : public juce::Component,
                                  public juce::ChangeBroadcaster,
                                  public juce::ChangeListener,
                                  public juce::Button::Listener,
                                  public QELResizableComponent
{
public:
    enum Event
    {
        previousEvent = 1,
        nextEvent = 2,
        auditionEvent = 3,
        saveToDiskEvent = 4,
        saveToDeviceEvent = 5
    };

    /** The kinds of result showResult() takes. */
    enum Mode
    {
        presetMode = 0,
        cabMode = 1
    };

    /** Builds the pane from the skin's section; without a skin or the section it stays empty. */
    explicit ZibChangeDetailsComponent (const SkinManager* skin);
    ~ZibChangeDetailsComponent() override;

    /** Shows a preset (mode 0) or cab (mode 1) result; other modes and a null result change
        nothing. */
    void showResult (const ZibChangeResult* result, int mode);

    /** Makes the description's text editor from the skin, once; the pane makes it when it
        first shows a result, the dialog when it opens. Until then the pane has no text editor:
        while any exists, the framework reads the pointer's position from the display ten times
        a second. */
    void createDescription();

    /** Empties the five detail lines and the description; the position text stays. */
    void clear();

    /** The position text ("k of n"). */
    void setPositionText (const juce::String& text);

    /** Enables or disables the action buttons and the Auto box. */
    void setControlsEnabled (bool enabled);

    /** Shows or hides the audition-to caption and controls (shown on the cabs tab only). */
    void setAuditionToVisible (bool visible);

    /** True while the Auto box is ticked; false without one. */
    bool isAutoAudition() const;

    /** The scratchpad that auditioning a cab writes to, counted from 0. */
    juce::uint16 getAuditionScratchpad() const noexcept { return auditionScratchpad; }

    /** The number of entries of the scratchpad menu. */
    void setScratchpadCount (int count) noexcept { scratchpadCount = count; }

    /** Labels the audition-to controls with scratchpad n (counted from 1). */
    void setAuditionTarget (int n);

    /** Shows the scratchpad menu and takes the choice; a dismissed menu changes nothing. */
    void showScratchpadMenu();

    /** The code of the last event. */
    int getLastEvent() const;

    /** Stores an event code and tells the listeners. */
    void postEvent (int code);

    /** The widget of a skin name, or null; for tests and the owner's layout. */
    juce::Component* findWidget (const juce::String& name) const;

    void paint (juce::Graphics& g) override;
    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void applyScale (bool apply) override;

private:
    void buildFromSkin (const SkinManager& skin);
    void addWidget (const juce::String& name, std::unique_ptr<juce::Component> widget);
    void setLine (QELLabelComponent* label, const juce::String& text);

    template <typename Type>
    Type* get (const juce::String& name) const
    {
        return dynamic_cast<Type*> (findWidget (name));
    }

    std::map<juce::String, std::unique_ptr<juce::Component>> widgets;
    const SkinManager* skinUsed = nullptr;
    std::unique_ptr<juce::XmlElement> descriptionWidget;
    juce::Colour topColour { 0xff808080 }, bottomColour { 0xff808080 }, dividerColour { 0xff808080 };
    juce::Rectangle<int> dividerRect, topRect, bottomRect;
    float cornerSize = 0.0f, outlineThickness = 0.0f;
    juce::uint16 auditionScratchpad = 0;
    int scratchpadCount = 4;
    juce::CriticalSection lock;
    int eventCode = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZibChangeDetailsComponent)
};
