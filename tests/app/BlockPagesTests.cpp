/*
 * Checks the shipped layout documents against the parameters of the simulated KR5, without a
 * window. The fixture's constructor reads the documents and the skin's page layouts into one
 * layout manager, and the tests walk it from a block's record through variants to pages. For the
 * geometry test, buildPage teaches the effect manager each definition an item needs, lets the
 * factory build the control and keeps only its bounds. Two tests go back to the document itself,
 * as XML or as text, because names that don't resolve and comments aren't found in the loaded
 * layouts. Fixed totals guard against loops that skip too much.
 */
#include "app/LayoutDocuments.h"
#include "app/ResourceArchive.h"
#include "device/Ded3DeviceManager.h"
#include "device/DeviceManagerThread.h"
#include "controls/factory/ControlManager.h"
#include "effects/EffectCatalogue.h"
#include "controls/factory/PageLayoutReader.h"
#include "effects/KR5EffectLayoutManager.h"
#include "effects/KR5EffectManager.h"
#include "effects/ParameterNames.h"
#include "platform/XmlReader.h"
#include "settings/Ded3GlobalConfiguration.h"
#include "settings/SettingsStorage.h"
#include "simulator/SimulatedDefinitions.h"
#include "skin/KR5ImageDepot.h"
#include "support/WidgetTesting.h"

#include <map>
#include <optional>
#include <set>
#include <utility>

namespace
{
// The last block type is included in the loops that run up to it.
constexpr int lastBlockType = 58, editorSideIds = 0xFF00;

/** The page area of the block editor panel: right of the page tabs, inside the page field. */
const juce::Rectangle<int> pageArea { 128, 60, 1272 - 128, 406 - 60 };

/** A device manager that runs no jobs: pages only ask it for channels and the scene. */
class PageDeviceManager final : public Ded3DeviceManager
{
public:
    explicit PageDeviceManager (Ded3GlobalConfiguration& config) : Ded3DeviceManager (&config) {}

    std::unique_ptr<DeviceManagerThread> createWorkerThread (const juce::String&) override { return nullptr; }
};

/** The block types whose parameters the device names, each with the table its names come from. */
const ParameterNameTable* namesOf (int type)
{
    // Types 42 to 45 are answered with the table of 41, and 48 and 49 with that of 46. The result
    // can be null, which the callers take as a block without named parameters.
    if (type == 42 || type == 43 || type == 44 || type == 45)
        return findParameterNameTable (41);

    if (type == 48 || type == 49)
        return findParameterNameTable (46);

    return findParameterNameTable (type);
}

/** The modifier and sequencer dialogs' pages fill their dialog's content area (758 x 497 under
    the modifier dialog's title, 1202 x 447), not the block editor's; the others fit the editor's
    page area. */
/** Where a page of a variant that a window of its own shows may place controls: the window's
    panel (the levelling window's 580 x 500, the foot controller's Config and Devices dialogs'
    790 x 470 and 660 x 240) under its 28-pixel title. Other variants' pages go to the editor. */
std::optional<juce::Rectangle<int>> ownWindowPageArea (int blockType, const juce::String& variantName)
{
    constexpr int titleHeight = 28, footControllerType = 56;

    // This variant is known by its name alone, while "Config" and "Devices" count only for the
    // foot controller's block type, so another block may use those names for pages in the editor.
    // The title comes off the height: 500 - 28 leaves 472.
    if (variantName == "LevelingPanel")
        return juce::Rectangle<int> (0, 0, 580, 500 - titleHeight);

    if (blockType == footControllerType && variantName == "Config")
        return juce::Rectangle<int> (0, 0, 790, 470 - titleHeight);

    if (blockType == footControllerType && variantName == "Devices")
        return juce::Rectangle<int> (0, 0, 660, 240 - titleHeight);

    // No value means that the variant has no window of its own; the caller then picks the area by
    // the page's layout id.
    return std::nullopt;
}

juce::Rectangle<int> areaOfLayout (int layoutId)
{
    constexpr int modifierDialogLayout = 13, sequencerDialogLayout = 14;

    if (layoutId == modifierDialogLayout)
        return { 0, 0, 758, 497 };

    return layoutId == sequencerDialogLayout ? juce::Rectangle<int> (0, 0, 1202, 447) : pageArea;
}

/**
    The shipped layout documents as start-up reads them, and the control factory over the built-in
    skin, its page layouts and the definitions the simulated KR5 describes.
*/
class BlockPagesTest : public WidgetTesting::BuiltInSkinTest
{
protected:
    BlockPagesTest()
    {
        // The loader asks for documents by file name and this callback serves them from the
        // built-in archive. A document that can't be read is reported with its name and error, and
        // the null is handed on to the loader.
        LayoutDocuments::load (layouts, [this] (const juce::String& fileName)
        {
            juce::String error;
            auto document = LayoutDocuments::read (*archive, fileName, error);
            EXPECT_NE (document, nullptr) << fileName << ": " << error;

            // The block layout is also kept as plain XML, since the test of parameter names has to
            // see names that the layout reader would drop.
            if (fileName == "__block_layout.xml")
                blockDocument = XmlReader::parse (archive->readEntry (fileName));

            return document;
        });

        // Page layouts come from the skin's XML and go into the same manager as the documents,
        // where buildPage looks them up by a page's layout id. This and the control styles must be
        // in place before a control is created.
        readPageLayouts (skin(), *skin().getSkinXml(), layouts);
        factory.loadControlStyles (&skin());
    }

    /** Gives the effect manager the simulated KR5's definition of the parameter, as the
        definitions job would; false when the device defines none. */
    bool learn (int effectId, int parameterId)
    {
        // Many items share a parameter, so a definition that is already stored ends the call
        // without a new request.
        if (effects.getParamDefinition (effectId, parameterId) != nullptr)
            return true;

        ParamMessage request;
        request.kind = paramKindDefinition;
        request.a = (juce::uint16) effectId;
        request.b = (juce::uint16) parameterId;
        // The reply starts as a copy of the request, so its kind and ids are set before the
        // simulator fills in the rest.
        ParamMessage reply = request;
        SimulatedDefinitions::answer (request, reply);

        // A status other than 0 means that the simulator has no such definition, and nothing is
        // stored. Otherwise exactly the reply's length in bytes goes to the effect manager, whose
        // refusal also makes the result false.
        return reply.status == 0
               && effects.storeParamDefinition (effectId, parameterId, juce::MemoryBlock (reply.data, (size_t) reply.length));
    }

    /** The controls one page of a variant builds for a firmware, with where they stand. */
    struct BuiltControl
    {
        juce::String description;
        juce::Rectangle<int> bounds;
    };

    // Sends the items of the page, the parameter row, the tables and the mixer row through one
    // lambda; only the mixer row's are created with the mixer flag set. Problems are reported as
    // failed expectations on the way, so the returned list holds just the controls that were built
    // and have a component.
    std::vector<BuiltControl> buildPage (int effectId, const EffectVariant& variant, const EffectPage& page, int major,
                                         int minor)
    {
        std::vector<BuiltControl> built;
        const auto* pageLayout = layouts.findPageLayout (page.layoutId);
        EXPECT_NE (pageLayout, nullptr) << page.name;

        const auto add = [&] (const EditorControl& item, bool mixer)
        {
            // Comes first, so that an item for another firmware is neither looked up in the device
            // nor built, and can't count as overlapping the item that takes its place.
            if (! item.appliesToFirmware (major, minor))
                return;

            const auto description = variant.getName() + " / " + page.name + " / " + item.name.replace ("\n", " ") + " ("
                                     + KR5EffectLayoutManager::getControlTypeName (item.controlType) + ")";
            // An item may name an effect other than the page's. Its definition is then looked up
            // there, while the factory still gets the page's effect id along with the item.
            const auto itemEffect = item.effectId.value_or ((juce::uint16) effectId);

            // Ids past the block's parameter count (the Scene MIDI test buttons) and from 0xFF00
            // (pickers, names, set-all actions) name items of the editor, which the device does not define.
            if (item.parameterId.has_value() && *item.parameterId < editorSideIds
                && *item.parameterId < getParamCount (itemEffect))
            {
                // The definition has to be stored before createControl runs, because the factory
                // works with the same effect manager.
                EXPECT_TRUE (learn (itemEffect, *item.parameterId)) << description << ": the device defines no parameter "
                                                                     << *item.parameterId;
            }

            auto control = factory.createControl (effectId, item, pageLayout, mixer, nullptr);
            // An item without a parameter id may end up without a control. For one that has an id,
            // a missing control is a failure.
            const auto parameterless = ! item.parameterId.has_value();

            if (control == nullptr)
            {
                EXPECT_TRUE (parameterless) << description << ": no control was built";
                return;
            }

            // The control itself is destroyed when the lambda returns, so its description and
            // bounds are copied out here.
            if (auto* component = Ded3ControlManager::asComponent (control.get()))
                built.push_back ({ description, component->getBounds() });
        };

        for (auto* item : page.pageControls)
            add (*item, false);

        for (auto* item : page.parameterRowControls)
            add (*item, false);

        for (auto* table : page.tables)
            for (auto* item : table->controls)
                add (*item, false);

        for (auto* item : page.mixerRowControls)
            add (*item, true);

        return built;
    }

    // Members are built in the order they are declared: the archive must be open before the
    // constructor's body reads from it, and the settings must exist before the device manager that
    // takes them.
    std::unique_ptr<ResourceArchive> archive = ResourceArchive::openBuiltIn();
    std::unique_ptr<juce::XmlElement> blockDocument;
    KR5EffectLayoutManager layouts;
    KR5EffectManager effects;
    Ded3GlobalConfiguration settings { "In", "Out", "", SettingsStorage() };
    PageDeviceManager devices { settings };
    KR5ImageDepot depot;
    // Declared last because it is given the addresses of the members above, so it is built after
    // them and destroyed before them. The cast is needed because skin() gives a const reference
    // and the factory takes a mutable pointer.
    KR5ControlManager factory { { const_cast<SkinManager*> (&skin()), &effects, &layouts, &settings, &devices, &depot } };
};
} // namespace

TEST_F (BlockPagesTest, EveryBlockTypeWithParametersHasPagesThatBuildAndFitTheirPage)
{
    int blocksChecked = 0;

    for (int type = 1; type <= lastBlockType; ++type)
    {
        juce::String typeName;
        const auto effectId = getFirstEffectIdOfType (type);

        // A block type needs a name and an effect id to be checked. It also needs a table of
        // parameter names, except type 58, which goes on without one.
        if (! getBlockTypeName (type, typeName) || effectId < 0 || (namesOf (type) == nullptr && type != 58))
            continue; // Tuner, Shunt and the unnamed type have no parameters, so no pages

        SCOPED_TRACE (typeName.toStdString() + " (block type " + std::to_string (type) + ")");
        auto* record = layouts.getEditorControls (type);
        ASSERT_NE (record, nullptr) << "no \"EditorControls\" record";
        ASSERT_GT (record->getNumVariants(), 0);
        ++blocksChecked;

        for (int v = 0; v < record->getNumVariants(); ++v)
        {
            const auto& variant = *record->getVariant (v);
            EXPECT_GT (variant.getNumPages(), 0) << "variant \"" << variant.getName() << "\" has no page";
            EXPECT_LE (variant.getNumPages(), 10) << "the panel has ten page buttons";

            for (int p = 0; p < variant.getNumPages(); ++p)
            {
                const auto& page = *variant.getPage (p);

                // Pages are built once for firmware 5.10 and once for 6.0. Controls meant for
                // different firmwares may share a place, so overlaps are looked for only within
                // one build.
                for (const auto& firmware : { std::pair (5, 10), std::pair (6, 0) })
                {
                    if (! variant.appliesToFirmware (firmware.first, firmware.second)
                        || ! page.appliesToFirmware (firmware.first, firmware.second))
                        continue;

                    const auto built = buildPage (effectId, variant, page, firmware.first, firmware.second);

                    for (size_t i = 0; i < built.size(); ++i)
                    {
                        // A window of its own goes before the layout id: the foot controller's
                        // "Config" gets 790 x 442. Otherwise layout 13 gets 758 x 497, and an
                        // ordinary page 1144 x 346 starting at (128, 60).
                        const auto area = ownWindowPageArea (type, variant.getName()).value_or (areaOfLayout (page.layoutId));
                        EXPECT_TRUE (area.contains (built[i].bounds))
                            << built[i].description << " at " << built[i].bounds.toString() << " leaves the page";

                        // Starting at i + 1 compares each pair once: three controls give (0, 1),
                        // (0, 2) and (1, 2). Controls that only share an edge don't intersect.
                        for (size_t j = i + 1; j < built.size(); ++j)
                            EXPECT_FALSE (built[i].bounds.intersects (built[j].bounds))
                                << built[i].description << " at " << built[i].bounds.toString() << " overlaps "
                                << built[j].description << " at " << built[j].bounds.toString();
                    }
                }
            }
        }
    }

    // The loop visits 58 types and three of them have no pages, which leaves 55. The total would
    // reveal a block that is skipped because its name or table went missing.
    EXPECT_EQ (blocksChecked, 55) << "every block type of the catalogue with parameters, each input and output";
}

TEST_F (BlockPagesTest, EveryControlOfTheBlockLayoutNamesAParameterOfItsBlock)
{
    // The reader drops a control whose name does not resolve: here such a name is a failure.
    ASSERT_NE (blockDocument, nullptr);
    auto* effectLayouts = blockDocument->getChildByName ("EffectLayouts");
    ASSERT_NE (effectLayouts, nullptr);
    int records = 0, named = 0;

    for (auto* element : effectLayouts->getChildWithTagNameIterator ("EditorControls"))
    {
        ++records;
        const auto blockName = element->getStringAttribute ("name");
        const auto type = EffectLayoutManager::lookupNameId (layouts.getBlockTypeNames(), blockName);
        ASSERT_GT (type, 0) << blockName;

        // A std::function, because the lambda calls itself for child elements. The scope type is
        // passed by value, so an effect named on one element holds for it and its descendants but
        // not for its siblings.
        std::function<void (const juce::XmlElement&, int)> check = [&] (const juce::XmlElement& node, int scopeType)
        {
            if (const auto effect = node.getStringAttribute ("effectName"); effect.isNotEmpty())
            {
                // From here on, parameter names are looked up in the type of the named effect
                // instead of the record's block. A failed ASSERT leaves only this call of the
                // lambda, so the element's children go unchecked while its siblings are still
                // visited.
                const auto id = EffectLayoutManager::lookupNameId (layouts.getEffectIdNames(), effect);
                ASSERT_GE (id, 0) << blockName << ": effect " << effect;
                scopeType = getEffectType ((juce::uint16) id);
            }

            for (auto* attribute : { "parameterName", "secondaryParameterName", "modifierName", "controllingParamName" })
            {
                if (const auto name = node.getStringAttribute (attribute); name.isNotEmpty())
                {
                    ++named;
                    const auto id = layouts.getParameterId (scopeType, name);
                    // Two results count as unresolved: a negative id and the marker for an
                    // unlisted block type.
                    EXPECT_TRUE (id >= 0 && id != unlistedBlockTypeParameterId)
                        << blockName << ": " << attribute << " \"" << name << "\" is no parameter of its block";
                }
            }

            if (node.hasTagName ("EditorControl"))
            {
                EXPECT_GT (KR5EffectLayoutManager::findControlType (node.getStringAttribute ("type")), 0)
                    << blockName << ": control type \"" << node.getStringAttribute ("type") << "\"";
            }

            for (auto* child : node.getChildIterator())
                check (*child, scopeType);
        };

        check (*element, type);
    }

    EXPECT_EQ (records, 50) << "every block type with parameters, the second and third inputs and the tuner's settings";
    // A lower bound shows that the walk really reached the named attributes, since an empty walk
    // would pass the checks above.
    EXPECT_GT (named, 1000);
}

TEST_F (BlockPagesTest, EveryParameterOfABlockStandsOnAPageOrInTheCommentThatLeavesItOff)
{
    // The names a text holds: runs of capitals, digits and underscores.
    const auto wordsOf = [] (const juce::String& text)
    {
        // A character outside the set ends a word, and the added space ends the last one:
        // "LOW_CUT, MIX2" gives LOW_CUT and MIX2. A capital in ordinary prose becomes a word as
        // well, so "Mix" gives M. As this is a set, a name used twice still counts once.
        std::set<juce::String> words;
        juce::String word;

        for (auto c : text + " ")
        {
            if (juce::CharacterFunctions::isUpperCase (c) || juce::CharacterFunctions::isDigit (c) || c == '_')
                word << juce::String::charToString (c);
            else if (word.isNotEmpty())
                words.insert (std::exchange (word, {}));
        }

        return words;
    };

    // Reads the documents as text and not as elements, because names inside comments have to be
    // found too.
    const auto text = [this] (const char* name) { return archive->readEntry (name).toString(); };
    const auto document = text ("__block_layout.xml");
    const auto ampDocuments = text ("__amp_layout.xml") + text ("__amp_layout_v06p00.xml");
    const juce::String start ("<EditorControls name=\"");
    int records = 0;

    for (auto at = document.indexOf (start); at >= 0;)
    {
        const auto next = document.indexOf (at + 1, start);
        const auto blockName = document.substring (at + start.length()).upToFirstOccurrenceOf ("\"", false, false);
        const auto before = document.substring (0, at);
        // Takes the last comment that opens before the record, up to its end mark. This is where a
        // block names the parameters it leaves off its pages.
        const auto comment = before.substring (before.lastIndexOf ("<!--")).upToFirstOccurrenceOf ("-->", true, false);
        // The record's text runs to the next record's start tag, or to the end of the document
        // when indexOf found no further one and gave -1.
        auto shown = document.substring (at, next < 0 ? document.length() : next) + comment;
        // Moves on before the continue below; otherwise a record without a name table would be
        // visited forever.
        at = next;

        const auto type = EffectLayoutManager::lookupNameId (layouts.getBlockTypeNames(), blockName);
        const auto* table = namesOf (type);

        if (table == nullptr)
            continue;

        // The Amp's pages are spread over documents of their own, so their text is added for this
        // block only.
        if (blockName == "Amp")
            shown += ampDocuments;

        ++records;
        const auto words = wordsOf (shown);

        // Names are matched as whole words, so MIX isn't satisfied by MIX2 or LOW_MIX.
        for (const auto& entry : table->names)
            EXPECT_EQ (words.count (entry.name), 1u)
                << blockName << ": " << entry.name << " is on no page and not named as left off";
    }

    // One fewer than the 50 records that the test of parameter names counts, as a record without a
    // name table is skipped.
    EXPECT_EQ (records, 49) << "every record of a block type with parameter names";
}

TEST_F (BlockPagesTest, EveryAmpTypeReachesTheAmpsEveryPage)
{
    // A named variant changes the Preamp page only: EQ, power amp, speaker and the expert pages
    // stay reachable whichever type is chosen.
    constexpr int ampType = 10;
    auto* record = layouts.getEditorControls (ampType);
    ASSERT_NE (record, nullptr);

    const auto pageNames = [] (const EffectVariant& variant)
    {
        juce::StringArray names;

        for (int p = 0; p < variant.getNumPages(); ++p)
            names.add (variant.getPage (p)->name);

        return names;
    };

    // Variant 0 is the fallback and serves as the pattern for the rest. Its page names are pinned
    // first, so that a page missing from all variants alike is noticed too.
    const auto expected = pageNames (*record->getVariant (0));
    EXPECT_EQ (expected.joinIntoString (", "),
               "Preamp, EQ, Power Amp, Speaker, Input, Preamp Tubes, Tone Stack, Power Tubes, Transformer");
    EXPECT_GE (record->getNumVariants(), 6);

    // The arrays compare by content and order, so a page that is missing, added or moved in a
    // variant fails.
    for (int v = 1; v < record->getNumVariants(); ++v)
        EXPECT_EQ (pageNames (*record->getVariant (v)), expected) << record->getVariant (v)->getName();
}

TEST_F (BlockPagesTest, NamedVariantsAreValuesOfTheirBlocksTypeList)
{
    // A variant named after a type lists that type's value in the simulated KR5's list.
    for (int type = 1; type <= lastBlockType; ++type)
    {
        auto* record = layouts.getEditorControls (type);

        // The lookup can give a record that belongs to another type; it is checked under its own
        // type instead. Without a selector parameter there is no list of values to compare variant
        // names with.
        if (record == nullptr || record->getType() != type || record->getSelectorParameters().isEmpty())
            continue;

        const auto effectId = getFirstEffectIdOfType (type);
        const auto selector = (int) record->getSelectorParameters().getFirst();
        SimulatedDefinitions::Definition definition;
        ASSERT_TRUE (SimulatedDefinitions::find (effectId, selector, definition)) << record->getName();

        for (int v = 0; v < record->getNumVariants(); ++v)
        {
            const auto& variant = *record->getVariant (v);

            // An unnamed variant is the one used when no other matches, so it may only stand
            // first, and it has no type name to look up.
            if (variant.getName().isEmpty())
            {
                EXPECT_EQ (v, 0) << record->getName() << ": the fallback comes first";
                continue;
            }

            const auto index = definition.valueNames.indexOf (variant.getName());
            EXPECT_GE (index, 0) << record->getName() << ": \"" << variant.getName() << "\" is no type of the block";
            // Names are listed from the definition's minimum upwards: the name at index 3 stands
            // for value 3 when the minimum is 0, and for 4 when it is 1.
            EXPECT_TRUE (variant.hasValue ((int) definition.minimum + index))
                << record->getName() << ": \"" << variant.getName() << "\" does not list its own value";
        }
    }
}
