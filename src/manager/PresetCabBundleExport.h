#pragma once

#include "files/BundleMap.h"
#include "manager/BundleDialogPanel.h"
#include "skin/QELResizableComponent.h"
#include "widgets/QELCheckBox.h"
#include "widgets/QELControlField.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Ded3GlobalConfiguration;
class ImageDepot;
class LanguageTextFile;
class QELDrawableButton;
class QELPaintedButton;
class SkinManager;

/**
    The export of the current preset as a preset-and-cab bundle file (".qelBundle"), a dialog
    over the whole main content. The device has already read the preset and its cabs into a
    BundleMap; the dialog shows one row per cab block of the skin with a box per channel and cab
    slot, lets the user untick the cabs to leave out, and on Export writes the file the user picks.

    It works on its own copy of the map: the boxes left unticked are removed from a further copy
    when the file is written, so a cancelled chooser loses nothing.
*/
class PresetCabBundleExport final : public juce::Component,
                                    public QELResizableComponent,
                                    private juce::Button::Listener,
                                    private juce::ChangeListener
{
public:
    /** The dialog over the whole 1280 x 932 design frame, hidden, laid out from the skin section
        "PresetCabBundleExport". Any pointer may be null: without a skin the dialog has no widgets,
        without settings the preset numbers start at 0 and the chooser at the Documents folder. */
    PresetCabBundleExport (SkinManager* skin, Ded3GlobalConfiguration* settings, ImageDepot* images,
                           LanguageTextFile* texts);

    ~PresetCabBundleExport() override;

    //==============================================================================
    /** Copies the map (an empty map for null), fills the boxes and the texts from it and shows
        the dialog with the keyboard focus on Cancel. */
    void openForPreset (const BundleMap* bundle);

    /** Asks for a file and writes the map without the cabs whose boxes are clear. A cancelled
        chooser changes nothing; a failed write shows the writer's error and keeps the dialog
        open; a written file closes it and remembers its folder. */
    void exportToFile();

    /** Hides the dialog; the map and the boxes stay until the next openForPreset(). */
    void closeDialog();

    /** The dialog's copy of the map. */
    const BundleMap& getBundleMap() const noexcept { return bundle; }

    /** The copy that exportToFile() writes: the map without the entries of clear boxes. An entry
        that carried a cab's data hands it to the first remaining repeat of the same cab. */
    void makeExportMap (BundleMap& out) const;

    //==============================================================================
    /** One cab block of the preset: its group frame, icon and boxes, channel-major. */
    struct BlockRow
    {
        int effectId = -1;
        int channelCount = 0;
        int slotCount = 0;
        std::unique_ptr<QELControlField> group;
        std::unique_ptr<juce::ImageComponent> icon;
        std::unique_ptr<juce::Drawable> iconDrawable;
        juce::OwnedArray<QELCheckBox> boxes;
    };

    /** The dialog's widgets; null where the skin has none. */
    struct Widgets
    {
        std::unique_ptr<QELLabelComponent> labelTitle, labelDescription, labelPreset, labelPresetName, labelCabs,
            labelCabsInfo;
        std::unique_ptr<QELDrawableButton> btnClose;
        std::unique_ptr<QELPaintedButton> btnCancel, btnExport;
    };

    const Widgets& getWidgets() const noexcept { return widgets; }
    const juce::OwnedArray<BlockRow>& getRows() const noexcept { return rows; }

    /** The panel and the area below its title band. */
    juce::Rectangle<int> getPanelBounds() const noexcept { return frame.panel; }
    juce::Rectangle<int> getInnerBounds() const noexcept { return frame.inner; }

    //==============================================================================
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void applyScale (bool apply) override;

private:
    void applySkin (const SkinManager& skin);
    void readWidget (const SkinManager& skin, const juce::XmlElement& widget);
    void readRowTemplates (const SkinManager& skin, const juce::XmlElement& element);
    void addBlockRow (const juce::XmlElement& block);
    void showBlockIcon (BlockRow& row) const;
    void refreshBox (const BlockRow& row, int channel, int slot, int& count);

    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    SkinManager* skin;
    Ded3GlobalConfiguration* settings;
    ImageDepot* images;
    LanguageTextFile* texts;

    BundleMap bundle;
    BundleDialogPanel frame;
    Widgets widgets;

    ControlFieldProperties groupTemplate;
    CheckBoxProperties boxTemplate;
    juce::Rectangle<int> iconField, iconSize;
    juce::OwnedArray<BlockRow> rows;

    JUCE_DECLARE_NON_COPYABLE (PresetCabBundleExport)
};
