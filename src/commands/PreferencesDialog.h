#pragma once

#include "skin/FieldProperties.h"
#include "skin/QELResizableComponent.h"
#include "widgets/QELLabelComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Ded3DeviceManager;
class PreferencesCategory;
class PrefsCacheContent;
class PrefsGeneralContent;
class QELDrawableButton;
class SkinManager;

/**
    The preferences: a panel over the whole main content that dims it and shows, in its middle,
    a frame with a title strip, a list of categories on the left and the page of the selected
    category on the right. Every control of a page stores its setting the moment it changes;
    there is no OK or Cancel.

    It is built hidden and empty; its widgets and pages come from the skin at the first opening
    (and at every later one while the skin gives none). Escape, the close button and a press on
    the dimmed area outside the frame close it; the cursor keys move through the categories.

    It listens to the device manager: while the device is identified or initialised, the library
    is loaded or names are read, the categories and every page are disabled. The Refresh page
    is enabled only while both MIDI ports are open, which updateConnectionState() reads.
*/
class PreferencesDialog : public juce::Component,
                          public juce::ChangeListener,
                          public juce::ChangeBroadcaster,
                          public juce::Button::Listener,
                          public QELResizableComponent
{
public:
    /** The frame in design pixels, the body below its 36-pixel title strip and the page area. */
    static constexpr int panelX = 211, panelY = 220, panelWidth = 858, panelHeight = 492, titleHeight = 36;
    static juce::Rectangle<int> getPanelBounds() { return { panelX, panelY, panelWidth, panelHeight }; }
    static juce::Rectangle<int> getBodyBounds() { return { 211, 256, 858, 456 }; }
    static juce::Rectangle<int> getPageBounds() { return { 387, 294, 676, 412 }; }

    /** The change codes the pages announce to the block editor. */
    enum ChangeCode
    {
        knobModeChanged = 1,
        ringBrightnessChanged = 2,
        mouseWheelChanged = 3
    };

    /** Takes the skin and the device manager that exist; builds nothing visible yet. */
    PreferencesDialog();
    ~PreferencesDialog() override;

    /** Closes a visible tool panel, builds the layout on the first opening, refreshes every page
        from the settings, reads the connection state and shows the dialog with the keyboard
        focus. */
    void showDialog();

    /** Hides the dialog, if it is shown, and lets go of the keyboard focus. */
    void hideDialog();

    /** Shows which ports are open on the General page, and enables the Refresh page only while
        both are. Does nothing without MidiProcessing. */
    void updateConnectionState();

    /** For the pages: stores the code and tells the change listeners (asynchronously). */
    void setChangeCode (int code);

    /** The last code stored. */
    int getChangeCode() const;

    /** Selects the category; an index at or beyond the count changes nothing. */
    void selectCategory (int index);

    /** Selects the next or the previous category, wrapping round. */
    void moveSelection (bool next);

    /** The General page; a device-specific dialog can make its own. */
    virtual std::unique_ptr<PrefsGeneralContent> createGeneralPage (const juce::String& name, PreferencesDialog& owner);

    //==============================================================================
    int getNumCategories() const noexcept { return (int) categories.size(); }

    /** The category's label and page; nullptr for an index out of range. */
    QELLabelComponent* getCategoryLabel (int index) const;
    PreferencesCategory* getCategoryPage (int index) const;

    /** The index of the first selected category, or -1. */
    int getSelectedIndex() const;

    /** The page of this type, or nullptr when the skin has none. */
    template <typename PageType>
    PageType* findPage() const
    {
        for (const auto& category : categories)
            if (auto* page = dynamic_cast<PageType*> (category.page))
                return page;

        return nullptr;
    }

    QELLabelComponent* getTitleLabel() const noexcept { return titleLabel.get(); }
    QELLabelComponent* getDescriptionLabel() const noexcept { return descriptionLabel.get(); }
    QELDrawableButton* getCloseButton() const noexcept { return closeButton.get(); }

    /** Whether both ports were open at the last updateConnectionState(). */
    bool arePortsUsable() const noexcept { return portsUsable; }

    /** False from the start of an operation that the pages wait for to its end (or failure). */
    bool arePagesEnabled() const noexcept { return pagesEnabled; }

    //==============================================================================
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void buttonClicked (juce::Button* button) override;
    void paint (juce::Graphics& g) override;
    void resized() override {}
    void mouseDown (const juce::MouseEvent& event) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void applyScale (bool useTransform) override;

private:
    struct Category
    {
        QELLabelComponent* label = nullptr;
        PreferencesCategory* page = nullptr;
    };

    void buildLayout();
    std::unique_ptr<QELLabelComponent> createCategoryLabel (const juce::String& name, int index);
    void addCategory (QELLabelComponent* label, PreferencesCategory* page);
    void setAllEnabled (bool shouldBeEnabled);
    void refreshPages();
    void handleDeviceEvent (int code);

    SkinManager* skin = nullptr;
    Ded3DeviceManager* devices = nullptr;

    std::vector<Category> categories;
    std::unique_ptr<QELLabelComponent> titleLabel, descriptionLabel;
    std::unique_ptr<QELDrawableButton> closeButton;
    std::vector<std::unique_ptr<PreferencesCategory>> pages;
    std::vector<std::unique_ptr<QELLabelComponent>> categoryLabels;

    FieldProperties categoryField;
    LabelStyle categoryLabelStyle;
    ShapeProperties closeButtonSlot;

    /** The panel's frame with its title strip, and its body, as the skin's section gives them. */
    juce::Colour frameColour { 0xFF3A3D41 }, bodyColour { 0xFF2E3034 };

    juce::CriticalSection changeCodeLock;
    int changeCode = 0;

    bool portsUsable = false;
    bool pagesEnabled = true;

    JUCE_DECLARE_NON_COPYABLE (PreferencesDialog)
};
