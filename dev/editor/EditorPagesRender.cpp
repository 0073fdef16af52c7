// kr5_editor_pages_render: draws the block editor panel of the built-in skin with the pages of the
// built-in layouts, over a device model and value cache filled here, so that the pages' look can
// be checked by eye:
//
//   kr5_editor_pages_render [--out FOLDER]
//
// editor-amp.png: the first amplifier's Preamp page; editor-amp-eq.png its EQ page;
// editor-cab.png: the first cabinet's Cabinets page with a user cab and a Finedex cab name;
// editor-cab-dynamic.png: its Dynamic page; pageCabMuteSolo.png: the Cabinets page with cab 1
// soloed, cab 2 dimmed; cabPicker.png: the shared picker opened on cab 2, whose slot is empty, with
// the User bank's names, the other empty slot marked. FOLDER defaults to "gallery" in the build
// folder.
// Needs a display for the fonts (xvfb-run -a).

#include "device/KR5DeviceManager.h"
#include "editor/EffectEditorDeviceEvents.h"
#include "editor/EffectEditorEventRouter.h"
#include "editor/KR5EffectEditorContent.h"
#include "editor/EffectEditorHost.h"
#include "controls/factory/ControlManager.h"
#include "editor/EffectEditorPages.h"
#include "editor/EffectEditorValues.h"
#include "effects/KR5EffectLayoutManager.h"
#include "effects/KR5EffectManager.h"
#include "effects/LayoutVocabularies.h"
#include "platform/XmlReader.h"
#include "skin/KR5SkinManager.h"
#include "tools/PickerWindow.h"
#include "widgets/QELLabelComponent.h"

#include <KR5Resources.h>

#include <iostream>

namespace
{
// These block ids are juce::uint16 so that they go unchanged into effectId, the routing entries
// and the records; every helper below names a block by them.
constexpr juce::uint16 amp = 58, cab = 62;

// A missing entry, or one whose stream cannot be made, gives an empty block instead of an error,
// so the caller has to notice it when it parses the data.
juce::MemoryBlock readEntry (juce::ZipFile& archive, const juce::String& name)
{
    juce::MemoryBlock data;

    if (auto* entry = archive.getEntry (name))
        if (std::unique_ptr<juce::InputStream> stream { archive.createStreamForEntry (*entry) })
            stream->readIntoMemoryBlock (data);

    return data;
}

// Only a skin failure stops the run. The skin comes first because the control manager takes its
// styles from it.
bool loadResources (juce::ZipFile& archive)
{
    auto& skin = *KR5SkinManager::getInstance();
    const auto failure = skin.loadSkinXml (readEntry (archive, "__components.xml"), 2.0);

    if (failure.isNotEmpty())
    {
        std::cerr << "The built-in skin does not load: " << failure << "\n";
        return false;
    }

    skin.loadResources (archive);
    KR5ControlManager::getInstance()->loadControlStyles (&skin);

    auto& layouts = *KR5EffectLayoutManager::getInstance();
    addLayoutVocabularies (layouts);

    // All three documents go into the same layout manager, in this order. One that does not parse
    // is passed over without a message and leaves the result true.
    for (auto* name : { "__block_layout.xml", "__amp_layout.xml", "__amp_layout_v06p00.xml" })
        if (auto document = XmlReader::parse (readEntry (archive, name).toString()))
            layouts.loadLayouts (*document);

    return true;
}

// Puts one value into the effect manager as if it had been read from a device. Number, fraction
// and text are stored as given and none is worked out from another, so each table row has to agree
// with itself.
void cache (EffectManager& effects, juce::uint16 block, juce::uint16 parameter, int intValue, float value,
            const juce::String& text)
{
    ParamInfo info;
    info.effectId = block;
    info.parameterId = parameter;
    info.intValue = intValue;
    info.value = value;
    info.text = text;
    effects.storeParamInfo (0, info);
}

/** A preset with the amplifier and the cabinet, their values and the user bank's cab names. */
void fillDeviceModel (KR5DeviceManager& devices, EffectManager& effects)
{
    DeviceVersionInfo version;
    version.major = 9;
    version.minor = 2;
    version.model = DeviceModel::kr5;
    devices.getIdentity().setDeviceVersion (version);
    devices.getWorkers().setModelSyncEnabled (true);

    PresetStatus status;
    status.setRoutingEntry (0, { amp, 0b000100 });
    status.setRoutingEntry (6, { cab, 0b000100 });
    devices.getRecords().setPresetStatus (status);

    for (auto id : { amp, cab })
    {
        GridBlockRecord record;
        record.setBlockId (id);
        record.setChannelCount (4);
        record.setChannel (0);
        devices.getRecords().placeBlockRecord (record);
    }

    // In the amplifier rows 11 to 15 the text is ten times the fraction: 0.65 goes with "6.50",
    // 0.35 with "3.50".
    struct Value { juce::uint16 parameter; int intValue; float value; const char* text; };

    for (const auto& v : { Value { 10, 20, 0.2f, "Plexi 100W" }, Value { 11, 0, 0.65f, "6.50" }, Value { 12, 0, 0.5f, "5.00" },
                           Value { 13, 0, 0.35f, "3.50" }, Value { 14, 0, 0.7f, "7.00" }, Value { 15, 0, 0.8f, "8.00" },
                           Value { 1, 0, 0.5f, "0.00 dB" }, Value { 2, 0, 0.5f, "C" }, Value { 46, 1, 1.0f, "ON" } })
        cache (effects, amp, v.parameter, v.intValue, v.value, v.text);

    // For parameters 4 and 5 the integer counts from zero and the text from one. Parameter 4 holds
    // 3 with the text "4", which is names[3], "Blue 2x12"; parameter 5 holds 1 with the text "2",
    // which is names[1], "Finedex Room".
    for (const auto& v : { Value { 0, 2, 0.0f, "User" }, Value { 4, 3, 0.0f, "4" }, Value { 1, 2, 0.0f, "User" },
                           Value { 5, 1, 0.0f, "2" }, Value { 32, 0, 0.5f, "0.50" }, Value { 33, 0, 0.25f, "0.25" } })
        cache (effects, cab, v.parameter, v.intValue, v.value, v.text);

    const juce::StringArray names { "Greenback 4x12", "Finedex Room", "EMPTY", "Blue 2x12", "EMPTY" };
    // Runs parallel to names, and the loop below is bounded by names alone, so a new name needs a
    // kind here too. The single 1 belongs to "Finedex Room".
    const int kinds[] = { 0, 1, 0, 0, 0 };

    for (int i = 0; i < names.size(); ++i)
    {
        effects.addParamValueName (Ded3DeviceManager::cabinetBlockId, 0xFFF3, names[i]);
        effects.addCabinetParamValue (0, 0xFFF3, kinds[i]);
    }
}

/** The window of the panel: only the shared picker. */
struct PickerHost final : public EffectEditorHost
{
    // The host keeps ownership; the pointer is good only as long as the host lives.
    PickerWindow* getPickerWindow() const override { return picker.get(); }
    // From here on the answers are null or false, and messages and codes are dropped, so the
    // editor runs without a main window around it.
    juce::Component* getVisiblePanel() const override { return nullptr; }
    bool isPopupPanelVisible() const override { return false; }
    bool isPerformPanelVisible() const override { return false; }
    juce::ChangeBroadcaster* getWindowBroadcaster() const override { return nullptr; }
    bool getCommStateFlag() const override { return false; }
    void showBubbleMessage (const juce::String&, int) override {}
    void addPendingCode (int) override {}
    SequencerDialog* getSequencerDialog() const override { return nullptr; }

    std::unique_ptr<PickerWindow> picker = std::make_unique<PickerWindow> (1280, 932, "PickerWindow");
};

/** A value of the block as the device reports it, which the page reacts to. */
void report (EffectEditorContent& editor, juce::uint16 block, juce::uint16 parameter, int intValue, const juce::String& text)
{
    // The value goes straight to the open editor, not through cache(), so the editor must exist
    // and show the block first. The fraction is not set here; only the integer and the text carry
    // the change.
    ParamInfo info;
    info.effectId = block;
    info.parameterId = parameter;
    info.intValue = intValue;
    info.text = text;
    editor.getValues().onParamValueText (info);
}

// Paints the component into an image of its own size, so nothing has to be on the screen.
bool writePanel (juce::Component& editor, const juce::File& file)
{
    juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
    {
        // The inner scope ends the drawing before the image is encoded.
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xff2a2c30));
        editor.paintEntireComponent (g, false);
    }

    // A FileOutputStream appends to an existing file, so an old picture left in place would stay
    // in front of the new one.
    file.deleteFile();
    juce::FileOutputStream out (file);
    const auto written = out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
    std::cout << (written ? "wrote " : "could not write ") << file.getFullPathName() << "\n";
    return written;
}

int render (const juce::File& folder)
{
    // The stream reads the built-in data in place, without a copy, and the archive owns the
    // stream.
    juce::ZipFile archive (new juce::MemoryInputStream (KR5Resources::resources_zip,
                                                        (size_t) KR5Resources::resources_zipSize, false),
                           true);

    if (! loadResources (archive) || ! folder.createDirectory())
        return 1;

    auto& effects = *KR5EffectManager::getInstance();
    auto& devices = *KR5DeviceManager::getInstance();
    fillDeviceModel (devices, effects);

    bool ok = true;
    {
        // The host is declared before the editor that points to it, so it is destroyed after it.
        PickerHost host;
        KR5EffectEditorContent editor { &host };
        // No device is attached, so the connected and enabled states are set by hand before the
        // first block is shown.
        editor.getRouter().getDeviceEvents().setConnected (true);
        editor.setControlsEnabled (true);

        editor.showBlock (amp, false);
        ok = writePanel (editor, folder.getChildFile ("editor-amp.png"));

        // Button 1 is the second page. Without one, this picture is left out and the result stays
        // as it was.
        if (editor.getPages().getPageButton (1) != nullptr)
        {
            editor.getPages().openPage (editor.getPages().getPageButton (1));
            // The call stands before "&& ok" so that the picture is still written after an earlier
            // one failed.
            ok = writePanel (editor, folder.getChildFile ("editor-amp-eq.png")) && ok;
        }

        editor.showBlock (cab, false);
        ok = writePanel (editor, folder.getChildFile ("editor-cab.png")) && ok;

        // Parameter 24 is cab 1 and 25 is cab 2: one is soloed while the other stays normal.
        report (editor, cab, 24, 2, "Solo");
        report (editor, cab, 25, 0, "Normal");
        ok = writePanel (editor, folder.getChildFile ("pageCabMuteSolo.png")) && ok;

        // Ends the solo so that it does not carry over into the later pictures, then moves cab 2
        // to integer 4, which is names[4], an "EMPTY" slot.
        report (editor, cab, 24, 0, "Normal");
        report (editor, cab, 5, 4, "5");
        editor.showCabPicker (0xFF01);
        // The picture is taken of the host's picker window, not of the editor.
        ok = writePanel (*host.picker, folder.getChildFile ("cabPicker.png")) && ok;
        editor.closeDropDownPickers();

        // The same button index now refers to the cabinet's pages, because showBlock has changed
        // the block since the EQ picture.
        if (editor.getPages().getPageButton (1) != nullptr)
        {
            editor.getPages().openPage (editor.getPages().getPageButton (1));
            ok = writePanel (editor, folder.getChildFile ("editor-cab-dynamic.png")) && ok;
        }
    }

    // The editor and its host are already gone here, as their scope has closed. The skin goes
    // last, since the control manager was given a pointer to it.
    KR5DeviceManager::deleteInstance();
    KR5EffectManager::deleteInstance();
    KR5ControlManager::deleteInstance();
    KR5EffectLayoutManager::deleteInstance();
    KR5SkinManager::deleteInstance();
    return ok ? 0 : 1;
}
} // namespace

int main (int argc, char* argv[])
{
    // Has to outlive render(), which creates and deletes the components and managers. The variable
    // does not hide the namespace, because a name before :: is looked up only among namespaces,
    // types and templates.
    juce::ScopedJuceInitialiser_GUI juce;
    juce::File folder (KR5_GALLERY_DEFAULT_FOLDER);

    // Stopping one short of the end keeps argv[i + 1] valid, so a final --out without a folder is
    // ignored and the default stays. If --out is given twice, the last one counts.
    for (int i = 1; i + 1 < argc; ++i)
        if (juce::String (argv[i]) == "--out")
            folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[i + 1]);

    return render (folder);
}
