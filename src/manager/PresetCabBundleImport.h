#pragma once

#include "manager/BundleDialogPanel.h"
#include "manager/BundleModel.h"
#include "skin/QELResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Ded3ControlManager;
class Ded3DeviceManager;
class Ded3GlobalConfiguration;
class PickerWindow;
class QELDrawableButton;
class QELLabelComponent;
class QELPaintedButton;
class SkinManager;

/**
    The import of a preset-and-cab bundle into the device, a dialog over the whole main content.
    A table lists the bundle's preset and cab files with the location each is to be saved to and
    what that location holds now; the user picks locations in the shared picker, lets Auto Pick
    choose empty ones or accepts the proposed ones with Use Current, and Import hands the bundle
    with its locations to the device's "Import Preset Bundle". The dialog closes when that ends
    and the device's names are read again.
*/
class PresetCabBundleImport final : public juce::Component,
                                    public QELResizableComponent,
                                    private juce::Button::Listener,
                                    private juce::ChangeListener
{
public:
    /** The dialog over the whole 1280 x 932 design frame, hidden, laid out from the skin section
        "PresetCabBundleImport". Any pointer may be null: without a skin the dialog has no widgets,
        without a device manager it proposes no locations and imports nothing. */
    PresetCabBundleImport (SkinManager* skin, Ded3DeviceManager* devices, Ded3GlobalConfiguration* settings,
                           Ded3ControlManager* controls);

    ~PresetCabBundleImport() override;

    /** The shared picker the table's rows open. */
    void setPicker (PickerWindow* picker) noexcept { model.setPicker (picker); }

    //==============================================================================
    /** Copies the bundle (an empty one for null), drops the empty cab slots the device lacks,
        renumbers the cabs from the first User slot when any lies outside the User bank, clears
        every selection and shows the dialog. */
    void openBundleFile (const BundleMap* bundle);

    /** While shown, at the settings' poll interval: counts the selected rows into the label and
        enables Import when there is one. */
    void updateSelectionInfo();

    /** Gives the preset the first empty preset location and each cab the next empty slot of the
        banks its kind can be written to. */
    void autoPick();

    /** Gives each cab row of the kind the next empty slot of its writable banks; rows for which
        no slot is left stay as they were. */
    void autoPickCabs (bool fullResolution);

    /** After the user confirms: selects every row at the location it shows. */
    void useCurrentLocations();

    /** Starts "Import Preset Bundle" with the dialog's bundle; asks first when not every row is
        selected. Nothing while that operation runs. */
    void startImport();

    /** Hides the dialog and stops listening to the device. */
    void closeDialog();

    //==============================================================================
    /** The dialog's widgets; null where the skin has none. */
    struct Widgets
    {
        std::unique_ptr<QELLabelComponent> labelTitle, labelDescription, labelItemCount, labelItemsSelected,
            labelImportHelp;
        std::unique_ptr<QELDrawableButton> btnClose;
        std::unique_ptr<QELPaintedButton> btnAutoPick, btnUnlock, btnCancel, btnImport;
        std::unique_ptr<juce::TableListBox> itemTable;
    };

    const Widgets& getWidgets() const noexcept { return widgets; }
    BundleModel& getModel() noexcept { return model; }
    juce::Rectangle<int> getPanelBounds() const noexcept { return frame.panel; }
    juce::Rectangle<int> getInnerBounds() const noexcept { return frame.inner; }

    //==============================================================================
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void applyScale (bool apply) override;

private:
    void applySkin (const SkinManager& skin);
    void readWidget (const SkinManager& skin, const juce::XmlElement& widget);
    void buildTable (const juce::XmlElement& widget);
    void readTableLook (const SkinManager& skin, const juce::XmlElement& widget);
    void dropAndRenumberCabs();
    void listenToDevice (bool listen);
    void repaintTable();

    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    Ded3DeviceManager* devices;
    Ded3GlobalConfiguration* settings;
    BundleModel model;
    BundleDialogPanel frame;
    Widgets widgets;
    juce::uint32 lastUpdateTime = 0;

    JUCE_DECLARE_NON_COPYABLE (PresetCabBundleImport)
};
