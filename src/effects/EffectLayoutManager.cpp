/*
 * Turns the XML of layout documents into editor records, which hold variants, pages, controls and
 * tables, and answers lookups on them by effect id or block type. loadLayouts() descends from
 * section to variant to page to control and resolves names to numbers on the way, so the name
 * lists must be filled before it runs. Reading can be put off: a waiting reader is run by the
 * first call that needs the editor records or the modifier assignments. Page layouts are held
 * apart from this, and pages refer to them by id.
 */
#include "EffectLayoutManager.h"

#include "effects/LayoutValues.h"
#include "settings/SkinColourText.h"

using namespace LayoutValues;

namespace
{
/** Calls the function with every child whose tag is the name, ignoring case, in order. */
template <typename Function>
void forEachChild (const juce::XmlElement& parent, const char* tagName, Function&& function)
{
    for (auto* child : parent.getChildIterator())
        if (hasTag (*child, tagName))
            function (*child);
}

/** The first child whose tag is the name, ignoring case, or null. */
const juce::XmlElement* findChild (const juce::XmlElement& parent, const char* tagName)
{
    for (auto* child : parent.getChildIterator())
        if (hasTag (*child, tagName))
            return child;

    return nullptr;
}

/** A sum of layout coordinates, which wraps around instead of overflowing. */
int addCoordinates (juce::int64 a, juce::int64 b)
{
    // The sum is made in 64 bits and its low 32 bits are kept, so 2147483647 + 1 gives
    // -2147483648.
    return (int) (juce::uint32) (juce::uint64) (a + b);
}
} // namespace

EffectLayoutManager::~EffectLayoutManager()
{
    // Documents never read are dropped unread: the product layer that reads them is gone.
    pendingReader = nullptr;

    // The page layouts go first, then the editors with everything they hold.
    clearPageLayouts();
    // This call starts by running a waiting reader, which is why the pointer has to be null by
    // now: the derived class is already destroyed, and the reader could reach its virtual
    // functions.
    clearEditorControls();
}

// Callers in this class treat a negative result as unresolved, so an entry whose own number is
// negative counts as missing for them.
int EffectLayoutManager::lookupNameId (const NameList& list, const juce::String& name)
{
    for (auto& entry : list)
        if (entry.name == name)
            return entry.number;

    return -1;
}

juce::String EffectLayoutManager::lookupIdName (int blockType) const
{
    for (auto& entry : blockTypeNames)
        if (entry.number == blockType)
            return entry.name;

    return {};
}

//==============================================================================
EditorControls* EffectLayoutManager::getEditorControls (int blockType) const
{
    readPendingDocuments();

    for (auto* record : editorControls)
        if (record->getType() == blockType)
            return record;

    const auto name = lookupIdName (blockType);

    // Without this test a type that has no name would match a record whose name is empty.
    if (name.isEmpty())
        return nullptr;

    // Types that share a name meet here. If 5 and 6 are both named "Input", lookupNameId() gives
    // 5, so the documents create a record for 5 only; a request for 6 fails by type and finds that
    // record by name.
    for (auto* record : editorControls)
        if (record->getName() == name)
            return record;

    return nullptr;
}

bool EffectLayoutManager::addEditorControls (std::unique_ptr<EditorControls>& record)
{
    // Waiting documents come first, so their records are already held when the type is compared
    // below, and a record of the same type is then refused.
    readPendingDocuments();

    if (record == nullptr)
        return false;

    for (auto* held : editorControls)
        if (held->getType() == record->getType())
            return false;

    // The pointer gives up ownership only after the tests, so a refused record still belongs to
    // the caller.
    editorControls.add (record.release());
    return true;
}

void EffectLayoutManager::clearEditorControls()
{
    // Reading before clearing keeps a waiting reader from filling the list again later. Modifier
    // assignments that it reads are kept.
    readPendingDocuments();
    editorControls.clear();
}

EffectVariant* EffectLayoutManager::selectVariantForEffect (juce::uint16 effectId, int value, int firmwareMajor,
                                                            int firmwareMinor) const
{
    // The effect id serves only to find the block type; effects of one type therefore share the
    // same record and variants.
    auto* record = getEditorControls (getBlockType (effectId));
    return record != nullptr ? record->selectVariant (value, firmwareMajor, firmwareMinor) : nullptr;
}

EffectVariant* EffectLayoutManager::findVariantForEffectByValue (juce::uint16 effectId, int value) const
{
    auto* record = getEditorControls (getBlockType (effectId));
    return record != nullptr ? record->findVariantByValue (value) : nullptr;
}

EffectVariant* EffectLayoutManager::findVariantForEffectByName (juce::uint16 effectId,
                                                                const juce::String& variantName) const
{
    auto* record = getEditorControls (getBlockType (effectId));

    if (record == nullptr)
        return nullptr;

    if (auto* variant = record->findVariant (variantName))
        return variant;

    return record->findVariant ({});
}

//==============================================================================
PageLayout* EffectLayoutManager::findPageLayout (int id) const
{
    // Unlike the editor lookups, this runs no waiting reader, since the layout documents add no
    // page layouts.
    for (auto* layout : pageLayouts)
        if (layout->id == id)
            return layout;

    return nullptr;
}

bool EffectLayoutManager::addPageLayout (std::unique_ptr<PageLayout>& layout)
{
    if (layout == nullptr || findPageLayout (layout->id) != nullptr)
        return false;

    pageLayouts.add (layout.release());
    return true;
}

void EffectLayoutManager::clearPageLayouts()
{
    pageLayouts.clear();
}

//==============================================================================
bool EffectLayoutManager::isModifierAssignable (int blockType, juce::uint16 parameterId) const
{
    // The documents may hold the very pair asked for, so they have to be read before the search.
    readPendingDocuments();

    for (auto& entry : modifierAssignables)
        if (entry.blockType == blockType && entry.parameterId == parameterId)
            return true;

    return false;
}

void EffectLayoutManager::addModifierAssignable (int blockType, juce::uint16 parameterId)
{
    // The test also runs a waiting reader, so a pair from the documents is seen here and not added
    // twice.
    if (! isModifierAssignable (blockType, parameterId))
        modifierAssignables.push_back ({ blockType, parameterId });
}

//==============================================================================
void EffectLayoutManager::deferDocuments (std::function<void()> reader)
{
    // A reader that already waits is run now, not overwritten, so its documents are not lost and
    // at most one reader waits at a time.
    readPendingDocuments();
    pendingReader = std::move (reader);
}

bool EffectLayoutManager::readPendingDocuments() const
{
    if (pendingReader == nullptr)
        return false;

    // Taken out first: the reader's own lookups must not run it again.
    const auto reader = std::move (pendingReader);
    // A moved-from std::function is left in an unspecified state, so it is set to null explicitly;
    // the test above and hasPendingDocuments() depend on that.
    pendingReader = nullptr;
    reader();
    return true;
}

//==============================================================================
bool EffectLayoutManager::loadLayouts (const juce::XmlElement& root)
{
    // Documents put off earlier are read before this one, which keeps their order. When the reader
    // itself calls this function, the pointer is already null and nothing runs here.
    readPendingDocuments();

    if (auto* layouts = findChild (root, "EffectLayouts"))
    {
        forEachChild (*layouts, "EditorControls", [this] (const juce::XmlElement& element)
        {
            const auto name = element.getStringAttribute ("name");
            const auto type = lookupNameId (blockTypeNames, name);

            if (type < 0)
                return;

            // A record from an earlier document is reused, so that this document's variants are
            // added to it.
            auto* record = getEditorControls (type);

            if (record == nullptr)
            {
                // The plain pointer is taken before addEditorControls() empties the owning one. It
                // stays usable afterwards because the array stores pointers and does not move the
                // records themselves.
                auto created = std::make_unique<EditorControls> (type, name);
                record = created.get();

                if (! addEditorControls (created))
                    return;
            }

            readVariants (*record, element);
        });
    }

    if (auto* assignment = findChild (root, "ModifierAssignment"))
        readModifierAssignment (*assignment);

    return false;
}

void EffectLayoutManager::readVariants (EditorControls& record, const juce::XmlElement& element)
{
    forEachChild (element, "EffectVariants", [this, &record] (const juce::XmlElement& variants)
    {
        forEachChild (variants, "EffectVariant", [this, &record] (const juce::XmlElement& variantElement)
        {
            // A variant whose name the record holds already stays here and is dropped.
            auto variant = readVariant (record.getType(), variantElement);
            record.addVariant (variant);
        });
    });

    // These names are resolved within the type of the record, which can differ from the type found
    // in loadLayouts() when the record was matched by name. Names that do not resolve are skipped.
    for (auto& item : toItems (element.getStringAttribute ("parameters"), commasSemicolonsAndBlanks))
    {
        const auto id = getParameterId (record.getType(), item);

        if (id >= 0)
            record.addSelectorParameter ((juce::uint16) id);
    }
}

std::unique_ptr<EffectVariant> EffectLayoutManager::readVariant (int type, const juce::XmlElement& element) const
{
    auto variant = std::make_unique<EffectVariant>();
    variant->setName (element.getStringAttribute ("name"));

    for (auto value : toIntegers (element.getStringAttribute ("value"), commas))
        variant->addValue (value);

    readVersionRange (element, *variant);
    readControlRow (type, 0, element, variant->variantControls);

    forEachChild (element, "Page", [&] (const juce::XmlElement& pageElement)
    {
        // The page is read before it is added, so the count passed as its default number covers
        // only the pages before it: 0 for the first page, 1 for the second, even when the first
        // gave a number of its own.
        variant->addPage (readPage (type, pageElement, variant->getNumPages()));
    });

    return variant;
}

std::unique_ptr<EffectPage> EffectLayoutManager::readPage (int type, const juce::XmlElement& element, int index) const
{
    auto page = std::make_unique<EffectPage>();
    page->name = element.getStringAttribute ("name");
    page->pageNumber = getInteger (element, "pageNum", index);
    page->typeContains = element.getStringAttribute ("typeContains");

    if (const auto effect = findEffect (element))
    {
        page->effectId = *effect;
        // From here on the page's own effect decides the block type. This has to come before the
        // first parameter lookup, since the same name may stand for another id in another type.
        // Only the local copy changes, so the variant's other pages keep the variant's type.
        type = getBlockType (*effect);
    }

    page->selectorParameterId = findParameter (type, element, "parameterName");

    for (auto value : toIntegers (element.getStringAttribute ("value"), commasAndBlanks))
        page->values.add (value);

    // A missing layout name and an unknown one both end as -1. Such a page is still returned and
    // added to its variant, so it counts towards the default number of the next page.
    const auto layout = find (element, "layout");
    const auto layoutId = layout ? lookupNameId (pageLayoutNames, *layout) : -1;

    // Without its geometry the page keeps only what was read so far.
    if (layoutId < 0)
        return page;

    page->layoutId = layoutId;
    readImages (type, element, page->images);
    readFields (type, element, page->fields);
    readControlRow (type, 0, element, page->pageControls);

    // The type is captured here, after a possible change by the page's effect. Rows go to the list
    // given by the caller, while tables of both kinds of section end up in the page's one table
    // list.
    const auto readRowsAndTables = [this, type, &page] (const juce::XmlElement& section,
                                                        juce::OwnedArray<EditorControl>& rowControls)
    {
        // Counts the "Row" elements of one section, including those that yield no control: with an
        // empty second row, controls of the third still get row 2. A further section starts at 0
        // again.
        int row = 0;
        forEachChild (section, "Row", [&] (const juce::XmlElement& rowElement)
        {
            readControlRow (type, row++, rowElement, rowControls);
        });

        forEachChild (section, "Table", [&] (const juce::XmlElement& tableElement)
        {
            page->tables.add (readTable (type, tableElement).release());
        });
    };

    forEachChild (element, "Parameters", [&] (const juce::XmlElement& parameters)
    {
        readRowsAndTables (parameters, page->parameterRowControls);
    });

    // Only the first "Mixer" section is read, whereas every "Parameters" section above adds to the
    // same row list.
    if (auto* mixer = findChild (element, "Mixer"))
        readRowsAndTables (*mixer, page->mixerRowControls);

    page->graphIndex = (juce::uint8) getInteger (element, "graphIndex");
    readVersionRange (element, *page);
    page->showBlockLibrary = getBoolean (element, "show_block_library", true);
    return page;
}

void EffectLayoutManager::readControlRow (int type, int row, const juce::XmlElement& element,
                                          juce::OwnedArray<EditorControl>& controls) const
{
    // Only the controls placed here take a column; an offset carries over to the controls that
    // follow in the row until one gives its own.
    int column = 0;
    int carriedOffsetX = 0;

    // With no column given for the first and third control and 5 for the second, the columns
    // become 0, 5 and 1. For offsets, the sequence none, 12, none, 0, none becomes none, 12, 12,
    // 0, none: an explicit 0 ends the carrying.
    forEachChild (element, "EditorControl", [&] (const juce::XmlElement& controlElement)
    {
        auto control = readEditorControl (type, controlElement);

        // A dropped control leaves before the counters are touched, so it takes no column and its
        // offset is not carried over.
        if (control == nullptr)
            return;

        // A negative row or column means that the element gave none; a given one is kept.
        if (control->row < 0)
            control->row = row;

        if (control->column < 0)
            control->column = column++;

        if (control->offsetX.has_value())
            carriedOffsetX = *control->offsetX;
        else if (carriedOffsetX != 0)
            control->offsetX = carriedOffsetX;

        controls.add (control.release());
    });
}

std::unique_ptr<ControlTable> EffectLayoutManager::readTable (int type, const juce::XmlElement& element) const
{
    auto table = std::make_unique<ControlTable>();
    const auto spacing = getInteger (element, "vSpacing");
    const auto position = toPoint (element.getStringAttribute ("position"));

    if (const auto effect = findEffect (element))
    {
        table->effectId = *effect;
        // As for a page, the table's own effect replaces the block type for the parameter and
        // controls read below.
        type = getBlockType (*effect);
    }

    table->parameterId = findParameter (type, element, "parameterName");

    for (auto value : toIntegers (element.getStringAttribute ("value"), commasAndBlanks))
        table->values.add (value);

    // The table's controls stand one under the other from its position, each in a row of its own.
    int row = 0;

    forEachChild (element, "EditorControl", [&] (const juce::XmlElement& controlElement)
    {
        auto control = readEditorControl (type, controlElement);

        if (control == nullptr)
            return;

        // A control with an exact position is left as it is and uses up no row. For the others,
        // position 10,20 and spacing 30 give 10,20 for the first and 10,50 for the second; one
        // that gives row 4 itself stands at 10,140 and does not advance the counter.
        if (! control->exactPosition.has_value())
        {
            if (control->row < 0)
                control->row = row++;

            // The column is set to 0 even when the element gave another. Offsets are added to the
            // position below and, unlike in readControlRow(), apply to that control alone.
            control->column = 0;
            // Widening the spacing before the multiplication keeps the product of two 32-bit
            // numbers exact; wrapping happens only in addCoordinates().
            const auto y = addCoordinates (position.y, (juce::int64) spacing * control->row);
            control->exactPosition = LayoutPoint { addCoordinates (position.x, control->offsetX.value_or (0)),
                                                   addCoordinates (y, control->offsetY.value_or (0)) };
        }

        table->controls.add (control.release());
    });

    return table;
}

void EffectLayoutManager::readImages (int type, const juce::XmlElement& element,
                                      juce::OwnedArray<EditorImage>& images) const
{
    forEachChild (element, "Image", [&] (const juce::XmlElement& imageElement)
    {
        // The array owns the new image at once, and the fields are filled in through the returned
        // pointer.
        auto* image = images.add (new EditorImage());
        image->imageName = imageElement.getStringAttribute ("image");
        image->placement = toRectangle (imageElement.getStringAttribute ("placement"));
        readControlling (type, imageElement, image->controlling);
    });
}

void EffectLayoutManager::readFields (int type, const juce::XmlElement& element,
                                      juce::OwnedArray<EditorField>& fields) const
{
    forEachChild (element, "Field", [&] (const juce::XmlElement& fieldElement)
    {
        auto* field = fields.add (new EditorField());
        field->placement = toRectangle (fieldElement.getStringAttribute ("placement"));
        field->strokeColour = parseSkinHexArgb (fieldElement.getStringAttribute ("strokeColor"));
        field->strokeWidth = getNumber (fieldElement, "strokeWidth");
        field->radius = getNumber (fieldElement, "radius");
        readControlling (type, fieldElement, field->controlling);
    });
}

void EffectLayoutManager::readControlling (int type, const juce::XmlElement& element,
                                           ControllingParameter& controlling) const
{
    controlling.parameterId = findParameter (type, element, "controllingParamName");

    // Without a resolved parameter there is nothing to compare with, so both value lists stay as
    // they were.
    if (! controlling.parameterId.has_value())
        return;

    // Values are kept as 16 bits, the width of a list entry, so -1 is stored as 65535.
    for (auto value : toIntegers (element.getStringAttribute ("controllingParamValue"), commas))
        controlling.values.add ((juce::uint16) value);

    // The texts are compared with display texts as they stand, blanks included.
    if (const auto texts = find (element, "controllingParamStrValue"))
        controlling.stringValues = juce::StringArray::fromTokens (*texts, commas, "");
}

void EffectLayoutManager::readModifierAssignment (const juce::XmlElement& element)
{
    forEachChild (element, "EffectParameter", [this] (const juce::XmlElement& parameter)
    {
        // Despite its name, the "id" attribute holds a block-type name, not a number.
        const auto type = lookupNameId (blockTypeNames, parameter.getStringAttribute ("id"));

        if (type < 0)
            return;

        if (const auto id = findParameter (type, parameter, "name"))
            addModifierAssignable (type, *id);
    });
}

std::optional<juce::uint16> EffectLayoutManager::findEffect (const juce::XmlElement& element) const
{
    const auto name = find (element, "effectName");
    const auto id = name ? lookupNameId (effectIdNames, *name) : -1;

    // An absent name and an unknown one look the same to the caller, and pages and tables then
    // keep the block type they were given.
    if (id < 0)
        return std::nullopt;

    return (juce::uint16) id;
}

std::optional<juce::uint16> EffectLayoutManager::findParameter (int type, const juce::XmlElement& element,
                                                                const char* attributeName) const
{
    const auto name = find (element, attributeName);
    const auto id = name ? getParameterId (type, *name) : -1;

    // Only negative ids are refused. The optional result keeps parameter id 0, which is valid
    // here, apart from no parameter at all.
    if (id < 0)
        return std::nullopt;

    return (juce::uint16) id;
}
