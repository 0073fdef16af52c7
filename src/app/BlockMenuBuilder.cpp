/*
 * Builds two popup menus afresh at each call from what the device manager, the image depot and the
 * block library hold at that moment. The Insert menu goes through a helper that lives for one
 * build: it turns block ids into items and carries the last icon seen from the block items to the
 * submenu around them, so the order of its calls shows in the icons. The library menu gathers
 * categories first, sorts their names, then makes a submenu for each name. In both, an item id
 * holds a number shifted above the 16 bits left to the command.
 */
#include "BlockMenuBuilder.h"

#include "menus/CommandTables.h"
#include "device/KR5DeviceManager.h"
#include "effects/BlockNames.h"
#include "effects/EffectCatalogue.h"
#include "effects/EffectIdList.h"
#include "files/blocklib/BlockLibraryManager.h"
#include "protocol/BlockTypes.h"
#include "protocol/ShuntIds.h"
#include "skin/KR5ImageDepot.h"
#include "widgets/TablePopupMenus.h"

namespace
{
// The bounds are inclusive and the ranges do not overlap (41 then 42, 45 then 46), so an input or
// output block is not listed again among the grouped blocks.
constexpr int firstInputBlock = 37, lastInputBlock = 41;
constexpr int firstOutputBlock = 42, lastOutputBlock = 45;
constexpr int firstGroupedBlock = 46, lastGroupedBlock = 205;

juce::String blockName (int blockId)
{
    juce::String name;
    getEffectName ((juce::uint16) blockId, name);
    return name;
}

// Compares case-sensitively from the start of the table, and the first matching row wins. The -1
// for an unknown name lies below firstGroupedBlock, so the range test in addGroupedBlocks() drops
// it.
int findBlockIdByName (const juce::String& name)
{
    for (const auto& row : effectNameTable)
        if (name == row.name)
            return row.id;

    return -1;
}

std::unique_ptr<juce::Drawable> makeIcon (const juce::Image& image)
{
    if (! image.isValid())
        return nullptr;

    auto icon = std::make_unique<juce::DrawableImage>();
    icon->setImage (image);
    return icon;
}

/** Builds the Insert menu: remembers the icon of the last block item for the submenus. */
class InsertMenuBuilder
{
public:
    InsertMenuBuilder (const PresetGridRecords& gridRecords, ImageDepot* imageDepot, bool insertEnabled)
        : records (gridRecords), images (imageDepot), enabled (insertEnabled)
    {
    }

    juce::Image iconOf (int blockId) const
    {
        if (images != nullptr)
            if (auto* record = images->findEffectImage (blockId))
                return record->iconMenu;

        return {};
    }

    bool isPresent (int blockId) const { return records.isBlockAvailable (blockId); }
    bool isOnGrid (int blockId) const { return records.findBlockCell (blockId) >= 0; }

    void addShunt (juce::PopupMenu& menu, bool freeShuntExists)
    {
        // Set even when the shunt has no icon. A submenu whose blocks supply no icon shows what
        // earlier items left here.
        lastIcon = iconOf (firstShuntEffectId);
        juce::PopupMenu::Item item (blockName (firstShuntEffectId));
        item.itemID = (firstShuntEffectId << 16) + CommandTables::insertBlock;
        item.isEnabled = enabled && freeShuntExists;
        item.image = makeIcon (lastIcon);
        menu.addItem (std::move (item));
    }

    void addBlock (juce::PopupMenu& menu, int blockId)
    {
        const auto icon = iconOf (blockId);

        // Only a valid icon replaces lastIcon, so a submenu shows the icon of the last block in it
        // that has one.
        if (icon.isValid())
            lastIcon = icon;

        juce::PopupMenu::Item item (blockName (blockId));
        // The block id sits above the low 16 bits: id 46 gives 46 * 65536 = 3014656, plus
        // insertBlock. The command number must stay below 65536, or it would run into the id.
        item.itemID = (blockId << 16) + CommandTables::insertBlock;
        item.isEnabled = enabled && ! isOnGrid (blockId);
        item.image = makeIcon (icon);
        menu.addItem (std::move (item));
    }

    void addSubMenu (juce::PopupMenu& menu, const juce::String& name, juce::PopupMenu subMenu)
    {
        menu.addSubMenu (name, std::move (subMenu), true, makeIcon (lastIcon));
    }

    void addPresentBlocks (juce::PopupMenu& menu, const juce::String& name, int first, int last)
    {
        juce::PopupMenu subMenu;

        for (int id = first; id <= last; ++id)
            if (isPresent (id))
                addBlock (subMenu, id);

        addSubMenu (menu, name, std::move (subMenu));
    }

    /** Adds the effect blocks, grouping the instances of a type into a submenu named after it. */
    void addGroupedBlocks (juce::PopupMenu& menu)
    {
        juce::StringArray names;
        getSortedBlockNames (names);

        juce::String currentGroup;
        std::unique_ptr<juce::PopupMenu> openSubMenu;

        // Each name is compared only with the group before it, so the instances of a type have to
        // be neighbours in the list; separated ones would open a second submenu of the same name.
        for (const auto& name : names)
        {
            const auto id = findBlockIdByName (name);

            if (id < firstGroupedBlock || id > lastGroupedBlock || ! isPresent (id))
                continue;

            // Dropping one character and the space before it turns a name such as "Delay 2" into
            // "Delay", so "Delay 1" opens the submenu and "Delay 2" joins it.
            const auto group = name.dropLastCharacters (1).trimEnd();

            if (group != currentGroup)
            {
                // The finished submenu is named after currentGroup, so it has to be added before
                // currentGroup takes the new name.
                if (openSubMenu != nullptr)
                    addSubMenu (menu, currentGroup, std::move (*openSubMenu));

                // Without this the emptied menu would still count as open and be added again at
                // the next change of group or after the loop.
                openSubMenu.reset();

                if (getMaxInstances (getEffectType ((juce::uint16) id)) < 2)
                {
                    // A type with a single instance goes straight into the menu. currentGroup
                    // keeps its old value here, which is why the branch for a matching group also
                    // asks for an open submenu.
                    addBlock (menu, id);
                    continue;
                }
            }
            else if (openSubMenu != nullptr)
            {
                addBlock (*openSubMenu, id);
                continue;
            }

            openSubMenu = std::make_unique<juce::PopupMenu>();
            currentGroup = group;
            addBlock (*openSubMenu, id);
        }

        // A submenu is added only when another group begins, so the last one is still open here.
        if (openSubMenu != nullptr)
            addSubMenu (menu, currentGroup, std::move (*openSubMenu));
    }

private:
    const PresetGridRecords& records;
    ImageDepot* images;
    bool enabled;
    juce::Image lastIcon;
};
} // namespace

BlockMenuBuilder::BlockMenuBuilder (KR5DeviceManager* deviceManager, KR5ImageDepot* imageDepot,
                                    KR5BlockLibraryManager* blockLibrary)
    : devices (deviceManager), images (imageDepot), library (blockLibrary)
{
}

std::unique_ptr<juce::PopupMenu> BlockMenuBuilder::buildInsertBlockMenu (bool insertEnabled) const
{
    if (devices == nullptr)
        return nullptr;

    juce::Array<GridRoutingEntry> routing;
    devices->getRecords().getGridRouting (routing);

    EffectIdList routingIds;

    for (const auto& cell : routing)
        routingIds.add ({ cell.blockId, cell.inputMask });

    InsertMenuBuilder builder (devices->getRecords(), images, insertEnabled);

    auto menu = std::make_unique<juce::PopupMenu>();
    builder.addShunt (*menu, routingIds.findFreeShuntId() != -1);
    menu->addSeparator();
    builder.addPresentBlocks (*menu, "Input", firstInputBlock, lastInputBlock);
    builder.addPresentBlocks (*menu, "Output", firstOutputBlock, lastOutputBlock);
    menu->addSeparator();
    builder.addGroupedBlocks (*menu);
    return menu;
}

std::unique_ptr<juce::PopupMenu> BlockMenuBuilder::buildLibraryMenu (int selectedBlockId, bool recallEnabled,
                                                                     juce::ApplicationCommandManager* commandManager) const
{
    if (library == nullptr)
        return nullptr;

    // With no block selected, id 0 is not looked up; -1 takes the place of a type.
    const auto selectedType = selectedBlockId != 0 ? getEffectType ((juce::uint16) selectedBlockId) : -1;
    auto menu = createPopupMenuFromTable (CommandTables::libraryMenu(), commandManager);

    struct Category
    {
        int type;
        juce::String name;
        juce::Array<BlockLibraryEntry::Id> entryIds;
    };

    std::vector<Category> categories;
    juce::Array<int> types;
    library->collectEffectTypes (types);

    for (auto type : types)
    {
        if ((type >= BlockType::none && type <= BlockType::shunt) || type == BlockType::performance)
            continue;

        Category category { type, {}, {} };
        getBlockTypeName (type, category.name);
        library->getEntriesOfType (type, category.entryIds);
        categories.push_back (std::move (category));
    }

    juce::StringArray names;

    for (const auto& category : categories)
        names.add (category.name);

    names.sort (false);

    juce::PopupMenu recall;

    for (const auto& name : names)
    {
        // The names were copied from categories, so the search finds a match and its result can be
        // dereferenced without an end check.
        const auto& category = *std::find_if (categories.begin(), categories.end(),
                                              [&name] (const Category& c) { return c.name == name; });
        int freeBlock = 0;
        // The selected block's type passes without asking the device, so its entries stay usable
        // when no block of that type is free. The call needs freeBlock as an output, but its value
        // is not used.
        const auto typeUsable = category.type == selectedType
                             || (devices != nullptr && devices->getRecords().findFreeBlockId (category.type, freeBlock));
        juce::PopupMenu entries;

        for (const auto& id : category.entryIds)
        {
            auto* entry = library->findEntryById (id);

            if (entry == nullptr)
                continue;

            juce::PopupMenu::Item item (entry->getName());
            // The item carries the entry's index at the time of building, not its id: index 3
            // gives 3 * 65536 = 196608, plus insertFromLibrary.
            item.itemID = (entry->getIndex() << 16) + CommandTables::insertFromLibrary;
            item.isEnabled = recallEnabled && typeUsable;
            int channel = 0;

            // getChannel() serves here only as a yes or no that picks the icon. The item owns its
            // drawable, so it gets a copy and the depot keeps its own.
            if (images != nullptr)
                if (auto* icon = entry->getChannel (channel) ? images->getChannelLibraryIcon() : images->getWholeBlockLibraryIcon())
                    item.image = icon->createCopy();

            entries.addItem (std::move (item));
        }

        juce::Image typeIcon;

        if (images != nullptr)
            if (auto* record = images->findEffectImage (getFirstEffectIdOfType (category.type)))
                typeIcon = record->iconMenu;

        recall.addSubMenu (category.name, std::move (entries), true, makeIcon (typeIcon));
    }

    menu->addSubMenu ("Recall", std::move (recall), true);
    return menu;
}
