#pragma once

#include "files/cabs/CabFileInfo.h"
#include "files/cabs/IrConversion.h"
#include "widgets/QELLabelComponent.h"

class Ded3DeviceManager;
class GlobalConfiguration;
class IrConverter;
class LanguageTextFile;

/**
    The name of one user cab slot of the device, coloured by the cab's resolution: green for a
    standard cab, violet for the others (white when the colouring is off), with the resolution's
    name as tooltip.

    Its menu (right button) imports a cab file into the slot or exports the slot's cab to a .syx
    file; one file dropped on it is imported too. Refusals and failures are shown as warnings
    titled "KR5-Edit"; the device's own operations ("Import User Cab", "Export User Cab") do the
    transfer.

    The label listens to the device manager only between "Export Cab..." and the end of the
    export that follows.
*/
class CabNameLabel : public QELLabelComponent,
                     public juce::FileDragAndDropTarget,
                     public juce::ChangeListener
{
public:
    /** The name colours: standard resolution, higher resolutions, no colouring. */
    static constexpr juce::uint32 standardColour = 0xff008000, highResolutionColour = 0xff9361e6,
                                  plainColour = 0xffffffff;

    /** The colours of a name by the resolution of its cab; a skin that gives none keeps the
        built-in ones above. */
    struct KindColours
    {
        juce::Colour standard { standardColour }, highResolution { highResolutionColour };

        /** Reads "standardTextColor" and "highResolutionTextColor" of the label's skin widget;
            an attribute that is absent keeps its colour. */
        void read (const juce::XmlElement& widget);
    };

    /** The colour of the outline drawn while a file is dragged over the label. */
    static constexpr juce::uint32 dragColour = 0xffffbc00;

    /** The items of the cab menu. */
    enum MenuItem
    {
        importItem = 1,
        exportItem = 2
    };

    /** The text id of the import chooser's title, and its text when no text store gives one. */
    static constexpr int importTitleTextId = 24;
    static constexpr auto defaultImportTitle = "Import User Cab";

    /** The warnings of an import. */
    static constexpr auto notAnImportBankText = "To import a Cab IR, please select a User or Scratchpad bank.";
    static constexpr auto notAPlenexBankText
        = "Unable to import.\nPlease select a Plenex User or Scratchpad bank when importing a Plenex IR.";
    static constexpr auto notAStandardBankText
        = "Unable to import.\nPlease select a non-Plenex bank when importing a standard resolution or Finedex IR.";
    static constexpr auto notACabText = "Unable to import.\nNot a valid Cab IR file.";

    /** The warning of an export whose data from the device is no cab. */
    static constexpr auto noCabFromDeviceText = "Unable to export.\nThe device sent no valid cab.";

    /** How a loaded cab file is converted for a bank: the processing and resolution, or, when the
        bank cannot take it, the warning to show. */
    struct ImportPlan
    {
        bool plenex = false;
        IrProcessingMode mode = IrProcessingMode::none;
        CabResolution resolution = CabResolution::standard;
        juce::String refusal;
    };

    /**
        Chooses the way for a loaded file: an .syx or .ir cab of 65536 samples goes the Plenex way,
        any other file (WAV files always, on this device) the standard way. The standard way takes
        the device's standard user banks with IR_PROCESSING_MODE and IR_OUTPUT_FORMAT (1 and 1
        without settings); the Plenex way its full-resolution banks with IR_PROCESSING_MODE (3 taken
        as 2) at the Plenex resolution. A WAV record is set to its first channel.
    */
    static ImportPlan planImport (CabFileInfo& record, int bank, const Ded3DeviceManager& devices,
                                  const GlobalConfiguration* settings);

    CabNameLabel();
    ~CabNameLabel() override;

    /** A label of the style, or none when the style was never read. It reports clicks. */
    static std::unique_ptr<CabNameLabel> create (const LabelStyle& style);

    /** Where the names come from and where cabs go; none leaves the label as it is. */
    void setDeviceManager (Ded3DeviceManager* manager) noexcept { deviceManager = manager; }

    /** The folders and IR settings; may be absent. */
    void setSettings (GlobalConfiguration* newSettings) noexcept { settings = newSettings; }

    /** The store of the chooser's title; may be absent. */
    void setTexts (LanguageTextFile* newTexts) noexcept { texts = newTexts; }

    void setColourByKind (bool shouldColour) noexcept { colourByKind = shouldColour; }

    /** The colours of a name by the resolution of its cab, used from the next name shown. */
    void setKindColours (const KindColours& colours) noexcept { kindColours = colours; }
    const KindColours& getKindColours() const noexcept { return kindColours; }
    bool isColourByKind() const noexcept { return colourByKind; }

    void setBank (int newBank);
    void setSlot (int newSlot);
    int getBank() const noexcept { return bank; }
    int getSlot() const noexcept { return slot; }

    /** Shows the device manager's name of the bank's slot, coloured by its kind. */
    void updateCabName();

    /** Shows the cab menu and runs the chosen item. */
    void showCabMenu();

    /** Imports the file into the slot: checks the bank, loads and converts the file and starts
        the device's import, warning about what stops it. */
    void importCabFile (const juce::String& path);

    /** Writes the cab that the device exported to a file the user chooses. */
    void exportCabFile();

    /** True while the label waits for the end of an export it started. */
    bool isWaitingForExport() const noexcept { return waitingForExport; }

    bool isDragOver() const noexcept { return dragOver; }

    //==============================================================================
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType cause) override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

private:
    void chooseFileToImport();
    void startExport();
    void stopListening();
    void setDragOver (bool isOver);
    juce::File getStartFolder (bool importFolder) const;
    static void warn (const juce::String& text);

    Ded3DeviceManager* deviceManager = nullptr;
    GlobalConfiguration* settings = nullptr;
    LanguageTextFile* texts = nullptr;
    bool dragOver = false;
    bool colourByKind = true;
    KindColours kindColours;
    int bank = -1, slot = -1;
    bool clickNotify = false;
    bool waitingForExport = false;

    /** Made at the first import: it holds large buffers that most labels never need. */
    std::unique_ptr<IrConverter> converter;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CabNameLabel)
};
