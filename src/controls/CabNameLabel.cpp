/*
 * Shows the name of one cab slot and moves cabs between that slot and files. The bank and slot
 * setters both end in updateCabName, which fetches and colours the name. An import, chosen from
 * the menu or dropped as a file, runs through importCabFile: bank check, load, planImport,
 * conversion, device import. An export has two stages: startExport registers as a listener and
 * asks the device, then changeListenerCallback calls exportCabFile once the device reports the
 * end. The flag waitingForExport stands for that registration, so the two must change together.
 */
#include "CabNameLabel.h"

#include "device/Ded3DeviceManager.h"
#include "device/DeviceEvents.h"
#include "files/cabs/CabSysEx.h"
#include "files/cabs/IrConverter.h"
#include "desktop/PromptService.h"
#include "settings/FileHelpers.h"
#include "settings/GlobalConfiguration.h"
#include "settings/LanguageTextFile.h"
#include "skin/QELResizableComponent.h"
#include "skin/SkinValues.h"
#include "widgets/PopupMenuRunner.h"

namespace
{
constexpr int plenexSampleCount = 65536;
constexpr auto messageTitle = "KR5-Edit";
constexpr auto cabFilePattern = "*.syx";
} // namespace

// The sample count is judged first, because the permitted banks, the processing and the resolution
// all depend on it. A .syx cab of 65536 samples aimed at a standard bank is refused with
// notAPlenexBankText; one of 2048 samples aimed at a Plenex bank, with notAStandardBankText. A
// refused plan keeps the default mode and resolution, so callers must test the refusal before
// using them.
CabNameLabel::ImportPlan CabNameLabel::planImport (CabFileInfo& record, int bank, const Ded3DeviceManager& devices,
                                                   const GlobalConfiguration* settings)
{
    ImportPlan plan;
    const auto isCab = record.fileKind == CabFileInfo::cabSysExFile || record.fileKind == CabFileInfo::irFile;

    // This device takes WAV files at standard and Finedex resolution only.
    if (record.fileKind == CabFileInfo::wavFile)
        record.channelSelect = CabFileInfo::firstChannel;

    // A WAV file of 65536 samples still goes the standard way, because isCab is false for it.
    plan.plenex = isCab && record.sampleCount == plenexSampleCount;

    juce::Array<int> banks;
    devices.getCabinets().listWritableBanks (! plan.plenex, false, plan.plenex, banks);

    if (! banks.contains (bank))
    {
        plan.refusal = plan.plenex ? notAPlenexBankText : notAStandardBankText;
        return plan;
    }

    const auto mode = settings != nullptr ? settings->get (Setting::irProcessingMode) : (int) IrProcessingMode::none;

    if (plan.plenex)
    {
        // Minimum phase does not suit a Plenex IR: it is trimmed instead.
        plan.mode = (IrProcessingMode) (mode == (int) IrProcessingMode::minimumPhase ? (int) IrProcessingMode::autoTrim : mode);
        // The output format setting has no say here; it applies to the standard way alone.
        plan.resolution = CabResolution::plenex;
    }
    else
    {
        plan.mode = (IrProcessingMode) mode;
        plan.resolution = (CabResolution) (settings != nullptr ? settings->get (Setting::irOutputFormat)
                                                               : (int) CabResolution::standard);
    }

    return plan;
}

//==============================================================================
void CabNameLabel::KindColours::read (const juce::XmlElement& widget)
{
    // The fallback is the member's present colour, so reading a second widget keeps what the first
    // one set wherever the second is silent.
    const auto colourOf = [&widget] (const char* name, juce::Colour fallback)
    {
        return widget.hasAttribute (name) ? parseSkinColour (widget.getStringAttribute (name)) : fallback;
    };

    standard = colourOf ("standardTextColor", standard);
    highResolution = colourOf ("highResolutionTextColor", highResolution);
}

//==============================================================================
CabNameLabel::CabNameLabel()
{
    setWantsKeyboardFocus (true);
}

CabNameLabel::~CabNameLabel()
{
    // An export may still be pending here; the device manager must not go on calling a deleted
    // listener.
    stopListening();
}

std::unique_ptr<CabNameLabel> CabNameLabel::create (const LabelStyle& style)
{
    if (! style.valid)
        return nullptr;

    auto label = std::make_unique<CabNameLabel>();
    QELLabelComponent::applyProps (*label, style);
    // A label built by the constructor alone leaves this false and sends no click from mouseDown.
    // The click sent by focusGained does not depend on it.
    label->clickNotify = true;
    return label;
}

void CabNameLabel::setBank (int newBank)
{
    // Each setter looks the name up at once, so changing bank and then slot makes a first lookup
    // with the new bank and the old slot.
    bank = newBank;
    updateCabName();
}

void CabNameLabel::setSlot (int newSlot)
{
    slot = newSlot;
    updateCabName();
}

void CabNameLabel::updateCabName()
{
    juce::String name;
    int kind = 255;

    // On failure the previous text, colour and tooltip all stay, rather than the label going
    // blank.
    if (deviceManager == nullptr || ! deviceManager->getCabinets().getCabName (bank, slot, name, kind))
        return;

    setText (name.trim(), juce::dontSendNotification);
    // Kind 0 takes the standard colour and every other value the high-resolution one. Kinds 1 and
    // 2 also get a tooltip; the starting value 255 would get the colour with an empty tooltip.
    setNormalTextColour (colourByKind ? (kind == 0 ? kindColours.standard : kindColours.highResolution) : juce::Colour (plainColour));
    setTooltip (kind == 1 ? "Finedex (tm)" : (kind == 2 ? "Plenex (tm)" : ""));
}

//==============================================================================
void CabNameLabel::showCabMenu()
{
    const auto userBank = deviceManager != nullptr && deviceManager->getCabinets().isUserBank (bank);

    juce::PopupMenu menu;
    menu.addItem (importItem, "Import Cab...", userBank);
    menu.addItem (exportItem, "Export Cab...", userBank);

    // The label can be deleted while the menu is open, so no member may be touched afterwards
    // until this pointer has been checked.
    juce::Component::SafePointer<CabNameLabel> self (this);
    const auto choice = PopupMenuRunner::show (menu, juce::PopupMenu::Options().withTargetComponent (this));

    if (self == nullptr)
        return;

    if (choice == importItem)
        chooseFileToImport();
    else if (choice == exportItem)
        startExport();
}

void CabNameLabel::chooseFileToImport()
{
    juce::String title (defaultImportTitle);

    if (texts != nullptr)
        texts->getText (importTitleTextId, title);

    const auto file = PromptService::chooseFileToOpen (title, getStartFolder (true), cabFilePattern);

    if (file == juce::File())
        return;

    // Stored before the import is tried, so the folder is remembered even when the file is then
    // refused.
    if (settings != nullptr)
        settings->set (Setting::importFolder, file.getParentDirectory());

    importCabFile (file.getFullPathName());
}

void CabNameLabel::importCabFile (const juce::String& path)
{
    // The menu disables its items outside user banks, but a dropped file never passes through the
    // menu, so the bank is checked here too, before any file is read.
    if (deviceManager == nullptr || ! deviceManager->getCabinets().isWritableBank (bank))
    {
        warn (notAnImportBankText);
        return;
    }

    if (converter == nullptr)
        converter = std::make_unique<IrConverter>();

    // The converter is kept between imports. Without clearing its list, front() below could still
    // be the cab of an earlier import.
    converter->clearCabList();
    converter->setFileList (juce::StringArray (path));
    converter->loadAll();

    if (converter->getCabList().empty())
    {
        warn (notACabText);
        return;
    }

    auto& record = *converter->getCabList().front();
    const auto plan = planImport (record, bank, *deviceManager, settings);

    if (plan.refusal.isNotEmpty())
    {
        warn (plan.refusal);
        return;
    }

    CabImage image;

    // A record marked finedexCab is let through although its ok flag is false. Any other failed
    // record stops here before buildCabSysEx runs.
    if ((! record.ok && record.errorCode != CabFileInfo::finedexCab)
        || ! buildCabSysEx (*converter, record, plan.mode, plan.resolution, image) || image.isEmpty())
    {
        warn (notACabText);
        return;
    }

    // A running device operation refuses the import; the label then does nothing more.
    deviceManager->getCabinets().importUserCab (bank, slot, juce::MemoryBlock (image.words.data(), image.words.size() * sizeof (juce::uint32)));
}

void CabNameLabel::startExport()
{
    if (deviceManager == nullptr)
        return;

    // Registration comes before the request, so that an end reported early is not missed. If the
    // device refuses the export, the registration is undone at once.
    deviceManager->addChangeListener (this);
    waitingForExport = true;

    if (! deviceManager->getCabinets().exportUserCab (bank, slot))
        stopListening();
}

void CabNameLabel::exportCabFile()
{
    // Done before the file chooser opens, so that later device events cannot start a second save
    // for the same export.
    stopListening();

    if (deviceManager == nullptr)
        return;

    const auto data = deviceManager->getIdentity().getCabData();
    CabImage image;
    juce::String name;

    // Parsing checks the data and supplies the cab's name for the file; what gets written further
    // down is the data as received, not this image.
    if (! parseCabSysEx (data, image))
    {
        warn (noCabFromDeviceText);
        return;
    }

    unpackCabName (image, name);
    // An empty folder setting falls back to the current working directory, since a bare File has
    // no child to offer.
    const auto folder = getStartFolder (false);
    const auto legalName = juce::File::createLegalFileName (name);
    const auto initial = folder == juce::File() ? juce::File::getCurrentWorkingDirectory().getChildFile (legalName)
                                                : folder.getChildFile (legalName);

    auto file = PromptService::chooseFileToSave ("Export Cab", initial, cabFilePattern);

    if (file == juce::File())
        return;

    if (settings != nullptr)
        settings->set (Setting::mruFolder, file.getParentDirectory());

    // The extension is appended, not exchanged, so that a dot in the cab's name survives: "Cab
    // 1.5" becomes "Cab 1.5.syx".
    if (! file.hasFileExtension ("syx"))
        file = juce::File (file.getFullPathName() + ".syx");

    const auto error = writeBlockToFile (file, data);

    if (error.isNotEmpty())
        warn (error);
}

void CabNameLabel::stopListening()
{
    // The flag makes repeated calls harmless: after the first, nothing is left to remove.
    if (waitingForExport && deviceManager != nullptr)
        deviceManager->removeChangeListener (this);

    waitingForExport = false;
}

// Imports and exports remember separate folders; without settings both start in the user's
// documents folder.
juce::File CabNameLabel::getStartFolder (bool importFolder) const
{
    if (settings != nullptr)
        return importFolder ? settings->get (Setting::importFolder) : settings->get (Setting::mruFolder);

    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
}

void CabNameLabel::warn (const juce::String& text)
{
    PromptService::showMessage (PromptService::Icon::warning, messageTitle, text);
}

//==============================================================================
void CabNameLabel::mouseDown (const juce::MouseEvent& event)
{
    // The menu and the dialogs it leads to run inside showCabMenu, and the label may be gone when
    // it returns.
    juce::Component::SafePointer<CabNameLabel> self (this);

    if (event.mods.isPopupMenu())
        showCabMenu();

    if (self == nullptr)
        return;

    QELLabelComponent::mouseDown (event);
    updateStateColours();

    if (clickNotify)
        sendParamChange (ParamChangeKind::click, false, 0);
}

void CabNameLabel::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    // The comparison flips the direction for a reversed wheel: a positive deltaY gives true
    // normally and false when reversed.
    if (isWheelEnabled())
        sendParamChange (getWheelStepCommand ((wheel.deltaY > 0) != isWheelReversed()), false, 0);

    juce::Component::mouseWheelMove (event, wheel);
}

bool CabNameLabel::keyPressed (const juce::KeyPress& key)
{
    const auto code = key.getKeyCode();
    const auto fine = key.getModifiers().isCtrlDown();

    if (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey)
    {
        sendParamChange (fine ? ParamChangeKind::stepUpFine : ParamChangeKind::stepUpCoarse, false, 0);
        return true;
    }

    if (code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey)
    {
        sendParamChange (fine ? ParamChangeKind::stepDownFine : ParamChangeKind::stepDownCoarse, false, 0);
        return true;
    }

    // An unused key is reported as such, so that parent components get their turn at it.
    return false;
}

void CabNameLabel::focusGained (FocusChangeType cause)
{
    QELLabelComponent::focusGained (cause);

    // Focus given by code sends nothing; only the user's own click or Tab counts as choosing the
    // label.
    if (cause == focusChangedByMouseClick || cause == focusChangedByTabKey)
        sendParamChange (ParamChangeKind::click, false, 0);
}

void CabNameLabel::paint (juce::Graphics& g)
{
    QELLabelComponent::paint (g);

    if (dragOver)
    {
        // Leaves one pixel free on each side: a width of 100 gives 98, starting at x = 1. Sizes
        // below 3 give 0, never a negative size.
        const auto shrunk = [] (int size) { return size < 3 ? 0 : size - 2; };
        drawDashedRect (g, { 1, 1, shrunk (getWidth()), shrunk (getHeight()) }, juce::Colour (dragColour), 0.5f);
    }
}

//==============================================================================
bool CabNameLabel::isInterestedInFileDrag (const juce::StringArray& files)
{
    // The file type is not judged here; importCabFile warns about a file that holds no cab.
    return files.size() == 1;
}

void CabNameLabel::fileDragEnter (const juce::StringArray&, int, int)
{
    setDragOver (true);
}

void CabNameLabel::fileDragMove (const juce::StringArray&, int, int) {}

void CabNameLabel::fileDragExit (const juce::StringArray&)
{
    setDragOver (false);
}

void CabNameLabel::filesDropped (const juce::StringArray& files, int, int)
{
    juce::Component::SafePointer<CabNameLabel> self (this);

    if (files.size() == 1)
        importCabFile (files[0]);

    // JUCE may not call fileDragExit after a drop, so the outline is cleared here, provided the
    // label outlived the import's dialogs.
    if (self != nullptr)
        setDragOver (false);
}

void CabNameLabel::setDragOver (bool isOver)
{
    dragOver = isOver;
    repaint();
}

void CabNameLabel::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Other events of the device manager pass by without ending the wait.
    if (! waitingForExport || deviceManager == nullptr || source != static_cast<juce::ChangeBroadcaster*> (deviceManager))
        return;

    if (deviceManager->getEvents().getEventCode() == DeviceEvent::exportUserCabEnded)
        exportCabFile();
}
