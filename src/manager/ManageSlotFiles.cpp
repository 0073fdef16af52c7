// Files into the manager's slots: the check that a file may go into the current tab, Import,
// the conversion and placement of a file or browser entry, and the drops of browser rows and of
// files from the desktop onto the slot list.

#include "ManageSlotFiles.h"

#include "ManageBrowserPane.h"
#include "ManageSlotExport.h"
#include "ManageDialogWidgets.h"
#include "ZibManageDialog.h"
#include "ZibManageDialogShared.h"

#include "files/cabs/CabImage.h"
#include "files/cabs/IrConverter.h"
#include "manager/browser/BrowserItemCab.h"
#include "files/presets/PresetTranslatorDed3.h"
#include "manager/browser/Z3BrowserList.h"
#include "desktop/PromptService.h"
#include "protocol/DeviceInfo.h"
#include "protocol/DeviceModels.h"
#include "protocol/SysExFileKind.h"
#include "protocol/SysExFrame.h"
#include "settings/Ded3GlobalConfiguration.h"
#include "settings/FileHelpers.h"
#include "settings/LanguageTextFile.h"
#include "settings/UiTextTables.h"
#include "widgets/QelScrollableListCtrl.h"
#include "widgets/ScrollableListCell.h"

using namespace ZibManageShared;

namespace
{
enum FileTextId
{
    importPresetTitleText = 22,
    importCabTitleText = 24,
    systemBankText = 25,
    cabNotPresetText = 26,
    presetNotCabText = 27,
    wrongModelText = 29,
    useBrowserText = 31,
    severalNotCabsText = 32,
    severalNotPresetsText = 33,
    unsupportedFileText = 62,
    presetBundleOnPresetsText = 70,
    presetBundleOnCabsText = 71
};

constexpr const char* bundleText = "You are importing one or more Preset+Cab Bundles.\n\nTo import Preset+Cab Bundles, please use "
                                   "\"Import Preset\" from the editor's Preset menu.";
constexpr const char* plenexOnStandardTabText = "Plenex(tm) IR files can not be loaded into the standard resolution User Cab bank.";
constexpr const char* standardOnPlenexTabText = "Standard resolution IR files can not be loaded into the Plenex(tm) Cab bank.";

/** Larger files are refused unread: the largest valid input, a preset bank, is about 13 MB. */
constexpr juce::int64 largestImportBytes = 64 * 1024 * 1024;

/** The model byte of a block of our SysEx, else 0. */
int modelOf (const juce::MemoryBlock& bytes)
{
    // A match needs at least 6 bytes: 0xF0, the three manufacturer id bytes, then the model at
    // offset 4. Raw cab words fail this test and so report model 0.
    const auto* data = static_cast<const juce::uint8*> (bytes.getData());

    if (bytes.getSize() < 6 || data[0] != 0xF0 || data[1] != sysExManufacturerId[0] || data[2] != sysExManufacturerId[1]
        || data[3] != sysExManufacturerId[2])
        return 0;

    return data[4];
}

/** Whether a block holding one cab is of Plenex resolution. */
bool isPlenexCab (const juce::MemoryBlock& bytes)
{
    const auto* data = static_cast<const juce::uint8*> (bytes.getData());

    // Anything that starts like SysEx is decided by byte 5 alone, even when the manufacturer id is
    // not ours, so it never falls through to the raw test below.
    if (modelOf (bytes) != 0 || (bytes.getSize() >= 6 && data[0] == 0xF0))
        return bytes.getSize() >= 6 && data[5] == 0x5A;

    // Raw cab data has no header, so the 32-bit word at byte offset 64 decides. Reading it takes
    // bytes 64 to 67, hence the minimum of 68.
    return bytes.getSize() >= 68 && juce::ByteOrder::littleEndianInt (data + 64) == 0x10000;
}

/** Whether presets of the model may go into the presets tab of the connected model. */
bool isPresetModelAccepted (int connected, int model)
{
    if (model == connected)
        return true;

    // The table is not symmetric: a connected zibFx2Xl takes zibFx2 presets, but a connected
    // zibFx2 reaches the default and takes only its own. A pair meant to work both ways needs an
    // entry under each model.
    switch (connected)
    {
        case DeviceModel::wq3:          return model == DeviceModel::wq3Mk2;
        case DeviceModel::wq3Mk2:       return model == DeviceModel::wq3;
        case DeviceModel::zibFx2Xl:     return model == DeviceModel::zibFx2 || model == DeviceModel::zibFx2XlPlus;
        case DeviceModel::zibFx2XlPlus: return model == DeviceModel::zibFx2 || model == DeviceModel::zibFx2Xl;
        case DeviceModel::zibFx3:       return model == DeviceModel::kr2 || model == DeviceModel::kr5;
        case DeviceModel::kr2:          return model == DeviceModel::zibFx3 || model == DeviceModel::kr5;
        case DeviceModel::kr5:          return model == DeviceModel::zibFx3 || model == DeviceModel::kr2;
        default:                        return false;
    }
}

/** The extension of the path's file name, from its last dot; empty without one. */
juce::String extensionOf (const juce::String& path)
{
    // The folders are cut off first so that a dot in a folder name does not count: "/my.cabs/room"
    // has no extension, while "/my.cabs/room.v2.syx" has ".syx".
    const auto name = path.fromLastOccurrenceOf ("/", false, false);
    return name.containsChar ('.') ? name.fromLastOccurrenceOf (".", true, false) : juce::String();
}

/** The item kind of a file placed into a tab: preset, cab or Plenex cab. */
int itemKindForTab (int tab) noexcept
{
    return tab == ZibManageDialog::cabsTab ? BrowserItem::cab : tab == ZibManageDialog::plenexCabsTab ? BrowserItem::plenexCab : BrowserItem::preset;
}

/** The bytes of a file that may be imported: none for a folder, a missing or unreadable file, or
    one larger than any file a slot can take. */
bool readImportFile (const juce::File& file, juce::MemoryBlock& bytes)
{
    // The order matters: the size is tested before the load, so an oversized file never reaches
    // memory. The limit is inclusive, at 67,108,864 bytes.
    return file.existsAsFile() && file.getSize() <= largestImportBytes && file.loadFileAsData (bytes);
}
} // namespace

ManageSlotFiles::ManageSlotFiles (ZibManageDialog& windowToFill)
    : window (windowToFill), slotExport (std::make_unique<ManageSlotExport> (windowToFill))
{
}

// Defined here, where ManageSlotExport is a complete type, because destroying the owned export
// object needs its full definition.
ManageSlotFiles::~ManageSlotFiles() = default;

//==============================================================================
bool ManageSlotFiles::checkFileForTab (const juce::String& path, const juce::MemoryBlock& bytes, bool several)
{
    const auto extension = extensionOf (path);

    // Bundles are recognised by extension alone, before the bytes are looked at, and their message
    // is fixed text that does not need the language file.
    if (extension == ".qelBundle")
    {
        PromptService::showMessage (PromptService::Icon::warning, window.windowTitle, bundleText);
        return false;
    }

    // From here the contents decide what the file is; the extension is used again only to choose a
    // message for unknown data.
    const auto kind = classifySysExData (bytes);
    const auto model = modelOf (bytes);
    const auto plenex = kind == SysExFileKind::cab && isPlenexCab (bytes);
    bool needsTranslation = false;

    if (window.currentTab == ZibManageDialog::presetsTab && kind == SysExFileKind::preset && isPresetModelAccepted (window.deviceInfo.model, model))
        return true;

    // The resolution must match the tab as well as the kind: a Plenex cab passes only on the
    // Plenex tab and a standard cab only on the cabs tab. needsTranslation is filled by the call
    // but not used here.
    if (((window.currentTab == ZibManageDialog::cabsTab && ! plenex) || (window.currentTab == ZibManageDialog::plenexCabsTab && plenex)) && kind == SysExFileKind::cab
        && canTranslatePreset ((juce::uint8) model, window.deviceInfo.model, needsTranslation))
        return true;

    // On tabs numbered above the Plenex one, or without a language file, the refusal is silent;
    // the caller sees only the false result.
    if (window.currentTab > ZibManageDialog::plenexCabsTab || LanguageTextFile::getInstanceWithoutCreating() == nullptr)
        return false;

    juce::String refusal;

    // The first match wins. A system bank keeps its own message even when several files are
    // dropped, but after that the plural texts take precedence over the more exact reasons for a
    // single file.
    if (kind == SysExFileKind::system)
        refusal = getUiText (systemBankText);
    else if (window.currentTab == ZibManageDialog::presetsTab)
    {
        if (several)
            refusal = getUiText (severalNotPresetsText);
        else if (kind == SysExFileKind::cab)
            refusal = getUiText (cabNotPresetText);
        else if (kind == SysExFileKind::presetWithCabs || kind == SysExFileKind::presetWithCabsBank)
            refusal = getUiText (presetBundleOnPresetsText);
        else if (kind == SysExFileKind::preset)
        {
            // The name put into the message is that of the model the file was made for, taken from
            // its SysEx header, not that of the connected device.
            juce::String modelName;
            findDeviceModelName (model, modelName);
            refusal = getUiText (wrongModelText).replace ("<QELMODEL>", modelName);
        }
        else if (kind == SysExFileKind::presetBank)
            refusal = getUiText (useBrowserText);
        else
            refusal = getUiText (unsupportedFileText);
    }
    else if (several)
        refusal = getUiText (severalNotCabsText);
    else if (kind == SysExFileKind::preset)
        refusal = getUiText (presetNotCabText);
    else if (kind == SysExFileKind::presetWithCabs || kind == SysExFileKind::presetWithCabsBank)
        refusal = getUiText (presetBundleOnCabsText);
    else if (kind == SysExFileKind::unknown && (extension == ".ir" || extension == ".wav"))
        refusal = getUiText (useBrowserText);
    else if (kind == SysExFileKind::cab && plenex != (window.currentTab == ZibManageDialog::plenexCabsTab))
        refusal = window.currentTab == ZibManageDialog::cabsTab ? plenexOnStandardTabText : standardOnPlenexTabText;
    else
        refusal = getUiText (unsupportedFileText);

    PromptService::showMessage (PromptService::Icon::warning, window.windowTitle, refusal);
    return false;
}

void ManageSlotFiles::importFileToSlot()
{
    const auto selected = window.widgets->slotList != nullptr ? window.widgets->slotList->getSelection().getFirstSelectedIndex() : -1;

    if (selected >= 0 && window.currentPane != nullptr)
    {
        // An index outside the item range becomes -1. The chooser still opens, and
        // placeItemInSlot() then turns the negative slot down.
        const auto slot = juce::isPositiveAndBelow (selected, window.currentPane->items.getNumSlots()) ? selected : -1;
        const auto title = window.currentTab == ZibManageDialog::presetsTab ? getUiText (importPresetTitleText)
                           : isCabTab (window.currentTab)  ? getUiText (importCabTitleText)
                                                    : juce::String();
        auto* settings = window.getServices().settings;
        juce::String folder =
            settings != nullptr ? settings->get (Setting::importFolder).getFullPathName() : juce::String();
        getExistingFolderOrDocuments (folder);

        const auto chosen = PromptService::chooseFileToOpen (title, fileFromFullPath (folder), "*.syx");

        if (chosen != juce::File())
        {
            // The folder is remembered as soon as a file is picked, so it is kept even when that
            // file is refused below.
            if (settings != nullptr)
                settings->set (Setting::importFolder, chosen.getParentDirectory());

            juce::MemoryBlock bytes;

            // checkFileForTab() reports its own refusals, so nothing is added here. A file that
            // cannot be read ends the import without a message.
            if (readImportFile (chosen, bytes) && checkFileForTab (chosen.getFullPathName(), bytes, false))
            {
                BrowserItem item;
                item.path = chosen.getFullPathName();
                item.data = bytes;
                item.kind = itemKindForTab (window.currentTab);
                placeItemInSlot (item, slot);
            }
        }
    }

    // Runs on every path, including a cancelled chooser or no selection, so the window takes the
    // focus back after the modal dialogs.
    window.refocus();
}

//==============================================================================
bool ManageSlotFiles::prepareSlotData (const BrowserItem& item, juce::MemoryBlock& out)
{
    // A cab that fails to convert is replaced by the window's empty template, and the result is
    // still true. The caller therefore cannot tell a converted cab from the template by the return
    // value.
    const auto toCab = [this, &item, &out]
    {
        if (! convertItemToCab (item, out))
            window.getEmptyTemplate (out);

        return true;
    };

    // The range test covers the IR and WAV kinds through their order in the BrowserItem enum, so a
    // kind inserted between irFile and rightWavChannel is treated as convertible audio too.
    if (item.kind >= BrowserItem::irFile && item.kind <= BrowserItem::rightWavChannel)
        return isCabTab (window.currentTab) && toCab();

    if (item.kind < BrowserItem::preset || item.kind > BrowserItem::plenexCab)
        return false;

    const auto kind = classifySysExData (item.data);
    const auto model = modelOf (item.data);

    if (kind == SysExFileKind::cab)
        return isCabTab (window.currentTab) && toCab();

    if (kind != SysExFileKind::preset || window.currentTab != ZibManageDialog::presetsTab)
        return false;

    // In these three cases the bytes go out unchanged and the result is false, meaning "not
    // converted" rather than "no data". placeItemInSlot() then tries to read them as a preset of
    // the connected model and refuses them if that fails.
    if (model == window.deviceInfo.model || window.deviceInfo.model == DeviceModel::zibFx2 || ! isPresetModelAccepted (window.deviceInfo.model, model))
    {
        out = item.data;
        return false;
    }

    // A preset that does not translate leaves the slot data empty; the placement refuses it.
    auto& preset = getTranslator();
    out.reset();
    preset.reset();

    // The steps run strictly in this order and stop at the first failure: parse as the source
    // model, translate to the connected one, build the new block. Partial output is discarded,
    // since empty data is how the caller recognises the failure.
    if (! (preset.readPresetSysEx (item.data, (juce::uint8) model) && preset.translate (window.deviceInfo.model) && preset.buildPresetSysEx (out)))
        out.reset();

    return true;
}

bool ManageSlotFiles::convertItemToCab (const BrowserItem& item, juce::MemoryBlock& out)
{
    if (! isCabTab (window.currentTab))
        return false;

    const auto* settings = window.getServices().settings;
    auto mode = settings != nullptr ? settings->get (Setting::irProcessingMode) : (int) IrProcessingMode::none;
    auto resolution = settings != nullptr ? settings->get (Setting::irOutputFormat) : (int) CabResolution::standard;

    // The Plenex tab overrides the settings: the resolution is fixed to Plenex, and minimum phase
    // becomes auto trim. The other processing modes pass through as set, and the stored settings
    // stay untouched.
    if (window.currentTab == ZibManageDialog::plenexCabsTab)
    {
        mode = mode == (int) IrProcessingMode::minimumPhase ? (int) IrProcessingMode::autoTrim : mode;
        resolution = (int) CabResolution::plenex;
    }

    // The converter is created at the first conversion and kept for later ones.
    if (irConverter == nullptr)
        irConverter = std::make_unique<IrConverter>();

    CabImage image;

    if (! convertBrowserItemToCab (*irConverter, item, (IrProcessingMode) mode, (CabResolution) resolution, image) || image.isEmpty())
        return false;

    // The slot receives the bare image words without SysEx framing, four bytes each, so 2048 words
    // would give 8192 bytes. readCabImage() parses this block again when the cab is placed to find
    // its name.
    out.replaceAll (image.words.data(), image.words.size() * sizeof (juce::uint32));
    return true;
}

// One translator, built on first use, serves both prepareSlotData() and placeItemInSlot(). It
// keeps state between calls, so each user resets it before reading a preset. The work folder is
// taken from the settings at creation; a later change there does not reach it.
PresetTranslatorDed3& ManageSlotFiles::getTranslator()
{
    if (slotTranslator == nullptr)
    {
        const auto* settings = window.getServices().settings;
        slotTranslator = std::make_unique<PresetTranslatorDed3> (settings != nullptr ? settings->getWorkFolder().getFullPathName() : juce::String());
    }

    return *slotTranslator;
}

// True means the slot was filled. The checks and the preset validation come before anything is
// written, so a false result leaves the slot's item and cell as they were.
bool ManageSlotFiles::placeItemInSlot (const BrowserItem& item, int slot)
{
    if (window.currentPane == nullptr || window.widgets->slotList == nullptr || slot < 0 || window.widgets->slotList->getCell (slot) == nullptr)
        return false;

    juce::MemoryBlock data;
    // The return value is ignored on purpose of the flow below: presets of the connected model
    // come back with false but with usable bytes, so data itself is what gets examined.
    prepareSlotData (item, data);
    juce::String name;

    if (window.currentTab == ZibManageDialog::presetsTab)
    {
        // A preset the connected model cannot read would be written as a broken slot: refused.
        auto& preset = getTranslator();
        // prepareSlotData() may just have used this same translator for the source model, so it is
        // cleared before the result is read back as a preset of the connected model.
        preset.reset();

        if (data.isEmpty() || ! preset.readPresetSysEx (data, window.deviceInfo.model))
        {
            PromptService::showMessage (PromptService::Icon::warning, window.windowTitle, getUiText (unsupportedFileText));
            return false;
        }

        name = preset.getPresetName();
    }
    else if (isCabTab (window.currentTab))
    {
        CabImage image;

        if (readCabImage (data, image))
            unpackCabName (image, name);
    }

    if (auto* slotItem = window.currentPane->items.getItem (slot))
    {
        // The reset drops what the old content left in the item before the new values go in. The
        // modified flag marks the slot as unsaved, which also makes exportSelected() refuse until
        // the change is saved or reverted.
        slotItem->reset();
        slotItem->name = name;
        slotItem->data = data;
        slotItem->flags = ManageListItem::modified;
    }

    auto* cell = window.widgets->slotList->getCell (slot);
    juce::String number, shown;
    // setTexts() takes both texts, so the present number is fetched first and handed back
    // unchanged; only the name differs.
    cell->getSlot().getTexts (number, shown);
    cell->setTexts (number, name);
    // This has to follow the item update above, because the italics are worked out from what the
    // pane's items now hold for the slot.
    cell->getSlot().setItalic (window.currentPane->items.isFinedexCab (slot));
    window.slotView->showSlotModified (slot);
    return true;
}

//==============================================================================
void ManageSlotFiles::dropBrowserItems()
{
    if (window.widgets->slotList != nullptr)
        dropBrowserItems (window.widgets->slotList->getDragAndDrop().getDropTargetIndex());
}

void ManageSlotFiles::dropBrowserItems (int start)
{
    auto* browser = window.browserPane.getBrowser();
    auto* slotList = window.widgets->slotList.get();

    if (browser == nullptr || slotList == nullptr || window.currentPane == nullptr || start < 0)
        return;

    auto& rows = browser->getListControl();

    // The whole drop is refused before any slot changes. With 10 slots, three rows dropped at slot
    // 7 fit (7 + 3 = 10), but at slot 8 they do not (11).
    if (start + rows.getSelection().getNumSelected() > window.currentPane->items.getNumSlots())
    {
        PromptService::showMessage (PromptService::Icon::warning, window.windowTitle, getUiText (tooFewTargetsText));
        return;
    }

    juce::Array<const BrowserItem*> items;

    juce::Array<int> selectedRows;
    rows.getSelection().getSelectedIndices (selectedRows);

    // Rows without a browser item are left out, so the entries after them move up and the run of
    // filled slots has no gap for them.
    for (auto row : selectedRows)
        if (const auto* item = browser->getItemForRow (rows.getModel().getSlotItem (row)->value))
            items.add (item);

    slotList->getSelection().setCellSelected (-1, false, false, true);

    // Each item keeps its own target even when another is refused. For three items dropped at slot
    // 4 with the second refused, slots 4 and 6 change and are selected, while slot 5 keeps its
    // content.
    for (int j = 0; j < items.size(); ++j)
        if (placeItemInSlot (*items.getUnchecked (j), start + j))
            slotList->getSelection().setCellSelected (start + j, true, false, false);
}

void ManageSlotFiles::dropFilesOnSlot()
{
    const auto slot = window.widgets->slotList != nullptr ? window.widgets->slotList->getDragAndDrop().getDropTargetIndex() : -1;

    if (const auto* cell = window.widgets->slotList != nullptr ? window.widgets->slotList->getCell (slot) : nullptr)
    {
        juce::StringArray paths;
        cell->getDroppedFiles (paths);
        dropFilesOnSlot (slot, paths);
    }
}

void ManageSlotFiles::dropFilesOnSlot (int slot, juce::StringArray paths)
{
    if (window.currentPane == nullptr || slot < 0 || paths.isEmpty())
        return;

    // Natural order decides which file goes to which slot: "cab2" comes before "cab10", where
    // plain text order would reverse them. The list is a by-value parameter, so the caller's copy
    // is not reordered.
    std::sort (paths.begin(), paths.end(), [] (const juce::String& a, const juce::String& b) { return a.compareNatural (b) < 0; });

    if (slot + paths.size() > window.currentPane->items.getNumSlots())
    {
        PromptService::showMessage (PromptService::Icon::warning, window.windowTitle, getUiText (tooFewTargetsText));
        return;
    }

    // All files are read and checked into this list before the first slot is touched, so one bad
    // file cancels the whole drop and leaves the slots as they were.
    std::vector<BrowserItem> items;

    for (const auto& path : paths)
    {
        BrowserItem item;
        item.path = path;

        if (! readImportFile (fileFromFullPath (path), item.data))
        {
            PromptService::showMessage (PromptService::Icon::warning, window.windowTitle, getUiText (unsupportedFileText));
            return;
        }

        // No message is needed here, as the check shows its own. Passing true for more than one
        // path selects the plural refusal texts.
        if (! checkFileForTab (path, item.data, paths.size() > 1))
            return;

        item.kind = itemKindForTab (window.currentTab);
        items.push_back (std::move (item));
    }

    window.widgets->slotList->getSelection().setCellSelected (-1, false, false, true);

    // The files are already accepted by kind, but placement can still refuse a preset that does
    // not translate or parse. That slot is then skipped and the following files keep their
    // positions.
    for (size_t j = 0; j < items.size(); ++j)
        if (placeItemInSlot (items[j], slot + (int) j))
            window.widgets->slotList->getSelection().setCellSelected (slot + (int) j, true, false, true);
}

