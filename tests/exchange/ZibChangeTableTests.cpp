/*
 * Checks the table that shows exchange results: its columns from the skin, the text it makes of
 * JSON values, its striped painting and the events it posts to its owner. Tables are built from
 * the program's skin or from small XML snippets and filled through setResults. EventLog listens as
 * the dialog would, noting the last event and the sort column at each notification. Notifications
 * arrive through the message loop, so messages are pumped before the log is read.
 */
#include "exchange/ZibChangeTableListBox.h"
#include "support/WidgetTesting.h"

namespace
{
using namespace WidgetTesting;

/** Records the events a table posts, as its owner reads them. */
struct EventLog : public juce::ChangeListener
{
    // Registers with the table, and the destructor takes the listener off again, so a log has to
    // be destroyed before its table. Declaring it after the table ensures that.
    explicit EventLog (ZibChangeTableListBox& tableToWatch) : table (tableToWatch) { table.addChangeListener (this); }
    ~EventLog() override { table.removeChangeListener (this); }

    // JUCE merges change messages that are sent before delivery, so several quick actions can
    // arrive as one call carrying the last event. The tests therefore mostly look at the last
    // entry.
    void changeListenerCallback (juce::ChangeBroadcaster*) override
    {
        events.push_back (table.getLastEvent());
        juce::String identifier;
        bool forwards = false;
        table.getSortColumn (identifier, forwards);
        // A sort entry is stored with each event, so both lists have the same length and matching
        // indices.
        sorts.push_back ({ identifier, forwards });
    }

    ZibChangeTableListBox& table;
    std::vector<int> events;
    std::vector<std::pair<juce::String, bool>> sorts;
};

struct ExchangeTableTest : public BuiltInSkinTest
{
    static std::unique_ptr<ZibChangeTableListBox> makeTable (const char* name)
    {
        auto* element = findWidget ("ZibChangeDlg", name);
        EXPECT_NE (element, nullptr) << name;
        auto table = std::make_unique<ZibChangeTableListBox> (*element, &skin());
        // Gives the table its real size from the skin, since the row painting test depends on the
        // layout.
        table->setBounds (readSkinBoundsOf (*element));
        return table;
    }

    static juce::Rectangle<int> readSkinBoundsOf (const juce::XmlElement& element)
    {
        auto bounds = juce::Rectangle<int>::fromString (element.getStringAttribute ("bounds"));
        // Drops the position inside the dialog, so that pixel coordinates start at the table's own
        // corner.
        return bounds.withZeroOrigin();
    }

    static juce::var results (const juce::String& json) { return juce::JSON::parse (json); }
};
} // namespace

TEST_F (ExchangeTableTest, TheSkinGivesBothTablesTheirColumns)
{
    struct Case
    {
        const char* table;
        juce::StringArray texts;
        juce::StringArray identifiers;
    };

    const Case cases[] = {
        { "tableListBoxPresets",
          { "ID", "Name", "Genre", "Artist", "FW", "Date", "Author", "SNF", "DLs", "Song", "Inst", "SF of Live Cab", "Description", "Filename" },
          { "id", "name", "genre", "artist", "fw", "date", "author", "sonofit", "downloads", "song", "instrument", "live", "description", "filename" } },
        { "tableListBoxCabs",
          { "ID", "Name", "Type", "Finedex", "SNF", "SNF of Live Amp/Cab", "Date", "Author", "DLs", "Description", "Filename" },
          { "id", "name", "cabtype", "finedex", "sonofit", "live", "date", "author", "downloads", "description", "filename" } },
    };

    for (const auto& c : cases)
    {
        auto table = makeTable (c.table);
        auto& header = table->getHeader();
        // Counts hidden columns too. Stopping on a mismatch keeps the indices in the loop below
        // within range.
        ASSERT_EQ (header.getNumColumns (false), c.texts.size()) << c.table;
        EXPECT_EQ (table->getHeaderHeight(), 21);

        for (int i = 0; i < c.texts.size(); ++i)
        {
            // Header column ids count from 1 and the table's own column list from 0, hence i + 1
            // here and i below.
            EXPECT_EQ (header.getColumnName (i + 1), c.texts[i]) << c.table;
            EXPECT_EQ (table->getColumns()[i].identifier.toString(), c.identifiers[i]) << c.table;
        }

        EXPECT_TRUE (header.isColumnVisible (1));
        EXPECT_FALSE (header.isColumnVisible (c.texts.size())) << "the last columns are hidden";
        ASSERT_NE (table->getTableModel(), nullptr);
        // rowColourB carries the skin's rowColorOdd, which is the ground of rows 0, 2, 4 and so
        // on.
        EXPECT_EQ (table->getTableModel()->rowColourB, juce::Colour (0xff2a2c2f));
        EXPECT_EQ (table->getTableModel()->textColour, juce::Colour (0xffe0e3e6));
    }
}

TEST_F (ExchangeTableTest, AnIntColumnShowsANumberOutOfRangeAsNothing)
{
    auto table = makeTable ("tableListBoxPresets");
    // The int columns hold 32-bit values. 99999999999 and 1e300 are too large, and -2147483649 is
    // one below the lowest value, so they give empty cells. The two limits themselves, -2147483648
    // and 2147483647, are still shown.
    table->setResults (results (R"([{"id": 1e300, "downloads": -1e300},
                                    {"id": "99999999999", "downloads": "-2147483649"},
                                    {"id": "-2147483648", "downloads": 2147483647}])"), true);

    const auto* model = table->getTableModel();
    const char* expected[][2] = { { "", "" }, { "", "" }, { "-2147483648", "2147483647" } };

    for (int row = 0; row < 3; ++row)
    {
        // Cell columns count from 0: 0 is the id and 8 the downloads.
        EXPECT_EQ (model->getCellText (row, 0), expected[row][0]) << "id of row " << row;
        EXPECT_EQ (model->getCellText (row, 8), expected[row][1]) << "downloads of row " << row;
    }
}

TEST_F (ExchangeTableTest, APageOfThreeShowsFifteenStripedRowsThreeWithText)
{
    auto table = makeTable ("tableListBoxPresets");
    table->setResults (results (R"([{"id": 7, "name": "Lead", "sonofit": true, "downloads": 12},
                                    {"id": "8", "name": "Rhythm", "sonofit": 1},
                                    {"id": 9, "name": "Clean", "sonofit": 0}])"), true);

    // Fewer than 15 results are filled up with empty rows, so 3 results give 15 rows while
    // getNumResults stays 3. The true passed to setResults selects the first row.
    EXPECT_EQ (table->getNumRows(), 15);
    EXPECT_EQ (table->getNumResults(), 3);
    EXPECT_EQ (table->getSelectedRow(), 0);

    const auto* model = table->getTableModel();
    EXPECT_EQ (model->getCellText (0, 1), "Lead");
    EXPECT_EQ (model->getCellText (1, 0), "8") << "an int column writes the value as a number";
    EXPECT_EQ (model->getCellText (0, 8), "12");
    EXPECT_EQ (model->getCellText (1, 8), "0") << "an absent int is 0";
    EXPECT_EQ (model->getCellText (3, 1), "") << "rows past the results are empty";
    // A column number beyond the last one gives empty text instead of reading outside the list.
    EXPECT_EQ (model->getCellText (0, 40), "");

    // The three rows hold true, 1 and 0, so a number other than zero counts as true.
    const char* expectedBools[] = { "Y", "Y", "N" };

    for (int row = 0; row < 3; ++row)
        EXPECT_EQ (model->getCellText (row, 7), expectedBools[row]) << row;

    EXPECT_EQ (model->getCellText (0, 11), "N") << "an absent bool is N";

    // The selected row would be painted in another colour and spoil the ground measured in row 0.
    table->deselectAllRows();
    const auto image = paintToImage (*table);
    const auto rowHeight = table->getRowHeight();
    // Samples one pixel from the left edge at half the row's height, in front of the area where
    // text is looked for.
    auto rowColourAt = [&] (int row) { return pixelAt (image, 1, table->getHeaderHeight() + row * rowHeight + rowHeight / 2); };

    // The palette's dark grounds, as in the rest of the program.
    EXPECT_TRUE (isNear (rowColourAt (0), juce::Colour (0xff2a2c2f), 2)) << "row 0 takes rowColorOdd";
    EXPECT_TRUE (isNear (rowColourAt (1), juce::Colour (0xff303236), 2));
    EXPECT_TRUE (isNear (rowColourAt (8), juce::Colour (0xff2a2c2f), 2)) << "empty rows are striped too";
    EXPECT_TRUE (isNear (rowColourAt (9), juce::Colour (0xff303236), 2));

    // Starts at x = 3 in the id column. Moving it down by 4 rows lands on another even row, so the
    // same ground colour serves for the row with text and the row without.
    const auto firstColumn = juce::Rectangle<int> (3, table->getHeaderHeight(), 50, rowHeight);
    EXPECT_GT (countPixelsNotNear (image, firstColumn, juce::Colour (0xff2a2c2f)), 10) << "row 0 has text";
    EXPECT_EQ (countPixelsNotNear (image, firstColumn.translated (0, 4 * rowHeight), juce::Colour (0xff2a2c2f)), 0) << "row 4 has none";
}

TEST_F (ExchangeTableTest, APageOfFortyShowsFortyRowsAndNoArrayShowsNone)
{
    auto table = makeTable ("tableListBoxCabs");
    juce::Array<juce::var> many;

    // 40 objects, more than the 15 rows a short page is filled up to, so the row count has to
    // follow the results.
    for (int i = 0; i < 40; ++i)
        many.add (results ("{\"id\": " + juce::String (i) + "}"));

    table->setResults (many, true);
    EXPECT_EQ (table->getNumRows(), 40);

    // A single object is not an array, so it counts as no results. The 40 rows shown before are
    // gone and the 15 empty ones remain.
    table->setResults (results ("{\"id\": 1}"), true);
    EXPECT_EQ (table->getNumRows(), 15);
    EXPECT_EQ (table->getNumResults(), 0);
}

TEST_F (ExchangeTableTest, ClicksPostEventsOnlyWhileEnabledAndSortsAlways)
{
    auto table = makeTable ("tableListBoxPresets");
    table->setResults (results (R"([{"id": 1}, {"id": 2}, {"id": 3}])"), true);
    // Delivers the messages caused by the first page before the log is attached, so they are not
    // counted.
    pumpMessages();

    EventLog log (*table);
    auto* model = table->getTableModel();
    const auto click = mouseEventIn (*table);

    // Row 7 lies past the three results. The two clicks and the selection share one pump, and only
    // the last event, 3 for a selection, is checked.
    model->cellClicked (7, 2, click);
    model->cellDoubleClicked (1, 2, click);
    table->selectRow (2);
    pumpMessages();
    ASSERT_FALSE (log.events.empty());
    EXPECT_EQ (log.events.back(), 3);

    table->setResults (results (R"([{"id": 1}])"), false);
    pumpMessages();
    EXPECT_EQ (log.events.back(), 3) << "a page shown without selecting posts a selection event";

    // On its own this gives event 2, the double click.
    model->cellDoubleClicked (0, 2, click);
    pumpMessages();
    EXPECT_EQ (log.events.back(), 2);

    // Header ids count from 1, so id 9 is the downloads column, whose cells have index 8.
    const auto downloadsColumn = 9;
    table->getHeader().columnClicked (downloadsColumn, {});
    pumpMessages();
    ASSERT_EQ (log.events.back(), 4);
    EXPECT_EQ (log.sorts.back().first, "downloads");
    // The direction of the first click is not prescribed. The second one only has to turn it.
    const auto firstDirection = log.sorts.back().second;

    table->getHeader().columnClicked (downloadsColumn, {});
    pumpMessages();
    EXPECT_EQ (log.events.back(), 4);
    EXPECT_EQ (log.sorts.back().first, "downloads");
    EXPECT_NE (log.sorts.back().second, firstDirection) << "the second click turns the direction";

    table->setTableEnabled (false);
    EXPECT_FALSE (table->getHeader().isEnabled());
    const auto before = log.events.size();
    model->cellClicked (1, 2, click);
    model->cellDoubleClicked (1, 2, click);
    table->selectRow (0);
    pumpMessages();
    EXPECT_EQ (log.events.size(), before) << "clicks post nothing while disabled";

    // Called on the model directly, because the header is disabled at this point. Id 2 is the name
    // column.
    model->sortOrderChanged (2, true);
    pumpMessages();
    ASSERT_EQ (log.events.size(), before + 1) << "a sort still posts";
    EXPECT_EQ (log.sorts.back(), std::make_pair (juce::String ("name"), true));
}

TEST (ExchangeTableSkin, AModelBeforeTheHeaderHasNoColumnsAndNoModelShowsNothing)
{
    SkinManager skin;
    // The model element stands before the header, so the header has no columns yet when the model
    // is set up. The column then appears in the header, but the model has none to take text from.
    const auto modelFirst = juce::parseXML (R"(<Widget name="t">
        <Widget name="tableModel" rowColorOdd="FF112233" fontColor="FF000000"/>
        <Widget name="tableHeader" headerHeight="19"><Column text="Name" identifier="name" identifierType="string" width="80" columnProperties="31"/></Widget>
      </Widget>)");
    ZibChangeTableListBox table (*modelFirst, &skin);
    table.setResults (juce::JSON::parse (R"([{"name": "x"}])"), true);

    EXPECT_EQ (table.getHeader().getNumColumns (true), 1) << "the header shows its columns";
    EXPECT_EQ (table.getTableModel()->getCellText (0, 0), "") << "the cells stay empty";
    EXPECT_EQ (table.getTableModel()->rowColourA, juce::Colour (0x00000000)) << "an absent colour is transparent";

    // Without a model element there is nothing to hold results, so the table has 0 rows and not
    // the 15 that a model fills up to.
    const auto noModel = juce::parseXML (R"(<Widget name="t"><Widget name="tableHeader" headerHeight="19"/></Widget>)");
    ZibChangeTableListBox bare (*noModel, &skin);
    bare.setResults (juce::JSON::parse (R"([{"name": "x"}])"), true);
    EXPECT_EQ (bare.getNumResults(), 0);
    EXPECT_EQ (bare.getNumRows(), 0);
}
