/*
 * Drives the whole exchange dialog against a fake HTTP service and checks both what the widgets
 * show and which search bodies were sent. Most tests call openForKr5, which runs the first cab and
 * preset searches, then act through the dialog's own callbacks and pump messages before they look.
 * newSearches returns the searches since its previous call, so it is also called just to throw
 * away earlier traffic before a step that is measured. Menus, prompts and file choosers get
 * scripted answers, and auditions are recorded in handOffs.
 */
#include "ExchangeDialogFixture.h"

using namespace WidgetTesting;
using Fault = FakeExchangeService::Fault;

namespace
{
// Bodies are compared whole, so the order of the keys counts. Both come from opening with product
// 18, the KR5: the preset search sends that choice as product=13, and the cab search sends
// product=0.
const juce::String firstCabSearch = "terms=&field=0&setup=0&product=0&searchType=cab&itemsPerPage=15&pageNumber=1";
const juce::String firstPresetSearch = "terms=&field=0&setup=0&product=13&searchType=preset&itemsPerPage=15&pageNumber=1";

// Calls the dialog's mouseDown directly with an event made for the label. The ASSERT inside leaves
// only this helper, so after a missing label the test itself runs on.
void clickLabel (ZibChange& dialog, const char* name)
{
    auto* label = dialog.findWidget (name);
    ASSERT_NE (label, nullptr) << name;
    dialog.mouseDown (mouseEventIn (*label));
    pumpMessages();
}
} // namespace

TEST_F (ExchangeDialogTest, IsBuiltFromTheSkinWithThePresetsTableOnTop)
{
    EXPECT_EQ (dialog->getBounds(), juce::Rectangle<int> (0, 0, 1024, 646));
    auto* presets = dialog->findWidget ("tableListBoxPresets");
    auto* cabs = dialog->findWidget ("tableListBoxCabs");
    ASSERT_NE (presets, nullptr);
    ASSERT_NE (cabs, nullptr);
    // The two tables share one rectangle, so the child order decides which is seen: JUCE draws a
    // higher index on top.
    EXPECT_EQ (presets->getBounds(), cabs->getBounds());
    EXPECT_GT (dialog->getIndexOfChildComponent (presets), dialog->getIndexOfChildComponent (cabs));
    EXPECT_EQ (dialog->getCurrentTable(), presets);
    EXPECT_FALSE (dialog->findWidget ("labelTableListBoxHeaderOverlay")->isVisible());
    EXPECT_EQ (dialog->findWidget ("editSearchTerms"), nullptr) << "the text editors are made when the dialog opens";
    EXPECT_EQ (dialog->findWidget ("editFilterTerms"), nullptr);
    EXPECT_EQ (details().findWidget ("descriptionText"), nullptr);
    EXPECT_FALSE (dialog->getPagination()->isVisible());
    EXPECT_FALSE (details().findWidget ("btnAuditionTo")->isVisible()) << "audition-to starts hidden";
    EXPECT_EQ (dynamic_cast<QELPaintedButton*> (dialog->findWidget ("btnResultsPerPage"))->getParamName(),
               "15  " + juce::String::charToString ((juce::juce_wchar) 214));
    EXPECT_EQ (textOf ("labelSearchText"), "Search presets and cabs");
}

TEST_F (ExchangeDialogTest, OpeningForTheKr5SearchesCabsThenPresetsOnce)
{
    openForKr5();

    EXPECT_EQ (dialog->getSearchState().product, 18);
    EXPECT_EQ (textOf ("labelSearchProducts"), "KR5");
    EXPECT_EQ (newSearches(), juce::StringArray (firstCabSearch, firstPresetSearch));
    EXPECT_EQ (textOf ("labelTabNumPresets"), "(40)");
    EXPECT_EQ (textOf ("labelTabNumCabs"), "(31)");
    EXPECT_EQ (table().getSelectedRow(), 0);
    EXPECT_EQ (positionText(), "1 of 40");
    EXPECT_TRUE (dialog->getPagination()->isVisible()) << "40 results make three pages";
    EXPECT_TRUE (dialog->isVisible());
    EXPECT_TRUE (dialog->isEnabled());

    for (auto* name : { "editSearchTerms", "editFilterTerms" })
    {
        auto* editor = dynamic_cast<juce::TextEditor*> (dialog->findWidget (name));
        ASSERT_NE (editor, nullptr) << name;
        EXPECT_EQ (editor->getParentComponent(), dialog.get()) << name;
        EXPECT_FALSE (editor->isVisible()) << name << " shows only while editing";
    }

    auto* description = details().findWidget ("descriptionText");
    ASSERT_NE (description, nullptr);

    dialog->deactivate();
    openForKr5();
    EXPECT_TRUE (newSearches().isEmpty()) << "a second opening keeps the results";
    EXPECT_EQ (details().findWidget ("descriptionText"), description) << "the editors are made once";
}

TEST_F (ExchangeDialogTest, AnUnreachableOrFaultyServiceShowsEmptyTabsAndSaysWhy)
{
    // Texts are matched as prefixes; the malformed JSON case stops at the bracket because a detail
    // follows it.
    const std::pair<Fault, const char*> faults[] = {
        { Fault::serverError, "Could not reach 127.0.0.1: the server answered 500. Check the address in Preferences." },
        { Fault::malformedJson, "The exchange's reply could not be read (" },
        { Fault::jsonArray, "The exchange's reply holds no search results." },
        { Fault::resultsNotArray, "The exchange's reply holds no list of results." },
        { Fault::deeplyNested, "The exchange's reply could not be read (nested deeper than 64 levels)." },
        { Fault::longNumber, "The exchange's reply could not be read (a number of 23 digits)." },
    };

    for (const auto& [fault, message] : faults)
    {
        service.setFault (fault);
        // An opening after the first keeps its results and sends nothing, so the search is reset
        // to make each fault meet fresh requests. Old prompts go too, because two failing searches
        // must leave exactly one.
        dialog->resetSearch (true);
        prompts.shown.clear();
        openForKr5();

        EXPECT_EQ (textOf ("labelTabNumPresets"), "(0)") << (int) fault;
        EXPECT_EQ (textOf ("labelTabNumCabs"), "(0)") << (int) fault;
        EXPECT_EQ (positionText(), "0 of 0") << (int) fault;
        ASSERT_EQ (prompts.shown.size(), 1u) << "opening searches both tabs, but says it once: " << (int) fault;
        EXPECT_EQ (prompts.shown[0].prompt.title, "Zib-Change");
        EXPECT_TRUE (prompts.shown[0].prompt.text.startsWith (message)) << prompts.shown[0].prompt.text;
    }

    // Here the service answers normally but the address is wrong, so the failure comes from
    // connecting and not from a reply. The reason in the middle of the message is left unchecked;
    // its start and end are fixed.
    settings->getUserSettings()->setValue ("EXCHANGE_SERVER", "http://127.0.0.1:1/");
    service.setFault (Fault::none);
    prompts.shown.clear();
    dialog->searchBothTabs();
    EXPECT_EQ (textOf ("labelTabNumPresets"), "(0)");
    EXPECT_EQ (positionText(), "0 of 0");
    ASSERT_EQ (prompts.shown.size(), 1u);
    EXPECT_TRUE (prompts.shown[0].prompt.text.startsWith ("Could not reach 127.0.0.1: ")) << prompts.shown[0].prompt.text;
    EXPECT_TRUE (prompts.shown[0].prompt.text.endsWith (". Check the address in Preferences."));

    service.setFault (Fault::none);
    settings->getUserSettings()->setValue ("EXCHANGE_SERVER", service.getServerAddress());
    prompts.shown.clear();
    dialog->searchBothTabs();
    EXPECT_EQ (textOf ("labelTabNumPresets"), "(40)");
    EXPECT_TRUE (prompts.shown.empty()) << "a search that worked says nothing";
}

TEST_F (ExchangeDialogTest, TheSearchSaysItIsRunningUntilItsReplyIsIn)
{
    openForKr5();
    juce::String shownWhileSearching;
    // The handler runs while the request is out, so it can see the text of a running search.
    // searchFirstPage has to finish the search before it returns, since the checks after it pump
    // no messages.
    service.getServer().setHandler ("/zib-edit/search2.php",
                                    [&] (const LocalHttpServer::Request&)
                                    {
                                        // Nothing changes the widgets while this reply is out.
                                        shownWhileSearching = positionText();
                                        return LocalHttpServer::text (R"({"totalResults": 0, "results": []})");
                                    });

    dialog->searchFirstPage();

    EXPECT_EQ (shownWhileSearching, "Searching...");
    EXPECT_EQ (positionText(), "0 of 0");
    EXPECT_TRUE (prompts.shown.empty());
}

TEST_F (ExchangeDialogTest, TabsSwapTheTablesAndTheProductSelector)
{
    openForKr5();

    clickLabel (*dialog, "labelTabOverlayCab");
    EXPECT_TRUE (dialog->isCabsTabCurrent());
    EXPECT_EQ (dialog->getCurrentTable(), dialog->findWidget ("tableListBoxCabs"));
    EXPECT_FALSE (dialog->findWidget ("labelSearchProducts")->isVisible());
    EXPECT_FALSE (dialog->findWidget ("searchProductsBackground")->isVisible());
    EXPECT_TRUE (details().findWidget ("btnAuditionTo")->isVisible());
    EXPECT_TRUE (dialog->findWidget ("tabCab")->isVisible());
    EXPECT_FALSE (dialog->findWidget ("tabPreset")->isVisible());
    EXPECT_EQ (positionText(), "1 of 31");

    dialog->setProductList ({});
    clickLabel (*dialog, "labelTabOverlayPreset");
    EXPECT_TRUE (dialog->findWidget ("labelSearchProducts")->isVisible()) << "shown even with no products";
    EXPECT_FALSE (details().findWidget ("btnAuditionTo")->isVisible());

    // The presets tab is already current, so the planted text goes away only if a click on the
    // active tab still refreshes the pane.
    details().setPositionText ("stale");
    clickLabel (*dialog, "labelTabOverlayPreset");
    EXPECT_EQ (positionText(), "1 of 40") << "the active tab refreshes the pane";
    EXPECT_TRUE (newSearches().size() == 2) << "tab switches do not search";
}

TEST_F (ExchangeDialogTest, TheSearchEditorSearchesOnReturnOnly)
{
    openForKr5();
    newSearches();
    auto& editor = *dynamic_cast<juce::TextEditor*> (dialog->findWidget ("editSearchTerms"));

    clickLabel (*dialog, "labelSearchText");
    EXPECT_TRUE (editor.isVisible());
    // The false keeps the editor from reporting the change, so the dialog must take the text from
    // the editor when editing ends.
    editor.setText ("crunch", false);
    dialog->textEditorEscapeKeyPressed (editor);
    pumpMessages();
    EXPECT_TRUE (newSearches().isEmpty()) << "Escape never searches";
    EXPECT_EQ (textOf ("labelSearchText"), "crunch");
    EXPECT_FALSE (editor.isVisible());

    clickLabel (*dialog, "labelSearchText");
    // The text is the same as after Escape, yet Return searches both tabs; unlike the filter, the
    // search text needs no change to trigger a search.
    editor.setText ("crunch", false);
    dialog->textEditorReturnKeyPressed (editor);
    pumpMessages();
    const auto bodies = newSearches();
    ASSERT_EQ (bodies.size(), 2);
    EXPECT_TRUE (bodies[0].contains ("searchType=cab")) << "the other tab first";
    EXPECT_TRUE (bodies[1].startsWith ("terms=crunch&")) << bodies[1];
    EXPECT_EQ (textOf ("labelTabNumPresets"), "(14)");

    clickLabel (*dialog, "labelClearSearchText");
    EXPECT_TRUE (editor.getText().isEmpty());
    EXPECT_EQ (textOf ("labelSearchText"), "Search presets and cabs");
    EXPECT_TRUE (newSearches().isEmpty()) << "clearing the search text does not search";
}

TEST_F (ExchangeDialogTest, TheFilterSearchesWhenItChanged)
{
    openForKr5();
    newSearches();
    auto& editor = *dynamic_cast<juce::TextEditor*> (dialog->findWidget ("editFilterTerms"));

    clickLabel (*dialog, "labelFilterText");
    editor.setText ("Metal", false);
    // Escape and loss of focus both end the edit, and both are delivered here. One body must come
    // out, so the second callback has to find the filter already applied.
    dialog->textEditorEscapeKeyPressed (editor);
    dialog->textEditorFocusLost (editor);
    auto bodies = newSearches();
    // The filter searches just the tab on show, hence one body where the search editor gives two.
    ASSERT_EQ (bodies.size(), 1) << "Escape after a change still searches";
    EXPECT_TRUE (bodies[0].endsWith ("&filterText=Metal")) << bodies[0];
    EXPECT_EQ (textOf ("labelFilterText"), "Metal");

    clickLabel (*dialog, "labelFilterText");
    dialog->textEditorFocusLost (editor);
    EXPECT_TRUE (newSearches().isEmpty()) << "no change, no search";

    clickLabel (*dialog, "labelClearFilterText");
    bodies = newSearches();
    ASSERT_EQ (bodies.size(), 1);
    // An empty filter is left out of the body altogether, not sent as a key without a value.
    EXPECT_FALSE (bodies[0].contains ("filterText"));
}

TEST_F (ExchangeDialogTest, TheFilterMenusChangeTheLabelAndTheNextSearch)
{
    openForKr5();
    newSearches();

    // Field and setup menus count from 1 while the search sends values from 0: answer 4 becomes
    // field=3 and answer 3 becomes setup=2 in the body below.
    menus.answer = 4;
    dialog->changeListenerCallback (dynamic_cast<juce::ChangeBroadcaster*> (dialog->findWidget ("labelSearchFields")));
    EXPECT_EQ (textOf ("labelSearchFields"), "Author");
    menus.answer = 3;
    dialog->buttonClicked (dynamic_cast<juce::Button*> (dialog->findWidget ("searchSetupsBackground")));
    EXPECT_EQ (textOf ("labelSearchSetups"), "4-Cable Method");
    EXPECT_TRUE (newSearches().isEmpty()) << "choosing does not search";

    // Dismissing the menu keeps the product. Its entry ids are the product numbers themselves, 18
    // for the KR5, which the search still sends as product=13.
    menus.answer = 0;
    dialog->buttonClicked (dynamic_cast<juce::Button*> (dialog->findWidget ("searchProductsBackground")));
    ASSERT_EQ (menus.lastMenu().size(), 3u);
    EXPECT_EQ (menus.lastMenu()[2].id, 18);
    EXPECT_EQ (menus.lastMenu()[2].text, "KR5");

    dialog->searchBothTabs();
    EXPECT_TRUE (newSearches()[1].startsWith ("terms=&field=3&setup=2&product=13&"));
}

TEST_F (ExchangeDialogTest, TheSetupHelpIsTheInformationBox)
{
    dialog->buttonClicked (dynamic_cast<juce::Button*> (dialog->findWidget ("helpSearch")));
    ASSERT_EQ (prompts.shown.size(), 1u);
    EXPECT_EQ (prompts.shown[0].prompt.title, "Determining Your Setup");
    EXPECT_EQ (prompts.shown[0].prompt.icon, PromptService::Icon::info);
    // fromTokens splits at single characters, so the blank line between paragraphs is first turned
    // into one marker character; splitting at the newline itself would add empty entries.
    const auto paragraphs = juce::StringArray::fromTokens (prompts.shown[0].prompt.text.replace ("\n\n", "\x01"), "\x01", {});
    EXPECT_EQ (paragraphs.size(), 9);
    EXPECT_EQ (paragraphs[8], "\"Cab\" search results ignore the settings of this filter.");
}

TEST_F (ExchangeDialogTest, NextAndPreviousCrossPagesAndStopAtTheEnds)
{
    // 31 presets at 15 a page make pages of 15, 15 and 1, and the 10 cabs fit on one page. The
    // catalogue must be in place before the opening, which runs the first searches.
    auto catalogue = FakeExchangeService::makeStandardCatalogue (31, 10);
    service.setCatalogue (catalogue);
    openForKr5();

    struct Step
    {
        const char* what;
        int event;
        int expectedPage, expectedRow;
        const char* position;
    };

    selectRow (14);
    // The steps run in order, the second from where the first ended. A position is (page - 1) * 15
    // + row + 1: page 2, row 0 gives 16, and page 1, row 14 gives 15.
    const Step steps[] = {
        { "next from the last row of page 1", 2, 2, 0, "16 of 31" },
        { "previous from row 0 of page 2", 1, 1, 14, "15 of 31" },
    };

    for (const auto& step : steps)
    {
        detailsAction (step.event);
        EXPECT_EQ (dialog->getSearchState().presetQuery.page, step.expectedPage) << step.what;
        EXPECT_EQ (table().getSelectedRow(), step.expectedRow) << step.what;
        EXPECT_EQ (positionText(), step.position) << step.what;
    }

    // The loop ended on page 1, row 14, so this goes to page 2 and the next one to page 3, whose
    // single row is number 31.
    detailsAction (2);
    selectRow (14);
    detailsAction (2);
    EXPECT_EQ (dialog->getSearchState().presetQuery.page, 3) << "next from the last row of page 2 loads page 3";
    EXPECT_EQ (positionText(), "31 of 31");
    newSearches();
    detailsAction (2);
    EXPECT_EQ (dialog->getSearchState().presetQuery.page, 3) << "nothing after the last page";
    EXPECT_TRUE (newSearches().isEmpty());

    clickLabel (*dialog, "labelTabOverlayCab");
    selectRow (9);
    detailsAction (2);
    EXPECT_EQ (dialog->getSearchState().cabQuery.page, 1) << "10 results: next at the last row does nothing";
    EXPECT_EQ (table().getSelectedRow(), 9);

    selectRow (0);
    detailsAction (1);
    EXPECT_EQ (dialog->getSearchState().cabQuery.page, 1) << "previous at the first row of page 1 does nothing";
}

TEST_F (ExchangeDialogTest, ThePageSizeKeepsTheSelectedResult)
{
    openForKr5();
    // The request loads page 2 directly, and the pager is then set by hand to match. Row 4 there
    // is result 15 + 4 + 1 = 20.
    dialog->sendSearchRequest (2, 0, true);
    dialog->getPagination()->setCurrentPage (2);
    selectRow (4);
    EXPECT_EQ (positionText(), "20 of 40");
    newSearches();

    menus.answer = 30;
    dialog->changeListenerCallback (dynamic_cast<juce::ChangeBroadcaster*> (dialog->findWidget ("btnResultsPerPage")));
    auto* button = dynamic_cast<QELPaintedButton*> (dialog->findWidget ("btnResultsPerPage"));
    button->sendParamChange (ParamChangeKind::discreteChange, true, 0);
    pumpMessages();

    // Result 20 has index 19 counting from 0. At 30 a page that falls on page 19 / 30 + 1 = 1, row
    // 19; keeping row 4 would have selected result 5.
    EXPECT_EQ (dialog->getSearchState().presetQuery.page, 1);
    EXPECT_EQ (table().getSelectedRow(), 19) << "the same result";
    EXPECT_EQ (positionText(), "20 of 40");
    EXPECT_TRUE (newSearches()[0].contains ("&itemsPerPage=30&pageNumber=1"));
    EXPECT_EQ (button->getParamName(), "30  " + juce::String::charToString ((juce::juce_wchar) 214));

    // Entry 1 is "All", not a size of one: it is sent as itemsPerPage=0, the 40 results fill a
    // single page and the pager goes away.
    menus.answer = 1;
    button->sendParamChange (ParamChangeKind::discreteChange, true, 0);
    pumpMessages();
    EXPECT_TRUE (newSearches().contains ("terms=&field=0&setup=0&product=13&searchType=preset&itemsPerPage=0&pageNumber=1"));
    EXPECT_FALSE (dialog->getPagination()->isVisible());
    EXPECT_EQ (table().getNumRows(), 40);
    EXPECT_EQ (button->getParamName(), "All " + juce::String::charToString ((juce::juce_wchar) 214));
    selectRow (0);
    EXPECT_EQ (positionText(), "1 of 40");
}

TEST_F (ExchangeDialogTest, SortingSearchesPageOneAndAppliesToTheOtherTab)
{
    openForKr5();
    dialog->sendSearchRequest (2, 0, true);
    newSearches();

    // The header reports a new sort order later, through the message loop, so the search appears
    // only after pumping.
    table().getHeader().columnClicked (9, {});
    pumpMessages();
    auto bodies = newSearches();
    ASSERT_EQ (bodies.size(), 1);
    EXPECT_TRUE (bodies[0].contains ("&pageNumber=1&sortBy=downloads&isSortedForwards=")) << bodies[0];
    EXPECT_EQ (dialog->getSearchState().presetQuery.page, 1);

    clickLabel (*dialog, "labelTabOverlayCab");
    dialog->searchFirstPage();
    EXPECT_TRUE (newSearches()[0].contains ("searchType=cab&itemsPerPage=15&pageNumber=1&sortBy=downloads"));
}

TEST_F (ExchangeDialogTest, TheAutoAuditionRuleHandsOverOnce)
{
    openForKr5();
    tickAuto (true);

    selectRow (3);
    ASSERT_EQ (dialog->handOffs.size(), 1u) << "selecting a row hands it over";
    EXPECT_TRUE (dialog->handOffs[0].audition);
    EXPECT_EQ (dialog->handOffs[0].data, service.getFile (false, dialog->getRecords (false)[3]->filename));
    EXPECT_TRUE (dialog->findWidget ("labelTableListBoxHeaderOverlay")->isVisible());
    EXPECT_FALSE (details().findWidget ("btnAudition")->isEnabled());
    EXPECT_FALSE (table().isEnabled());

    // If the refresh counted as a selection, Auto would audition the row once more, which would
    // refresh again, and so on without end.
    pumpMessages();
    EXPECT_EQ (dialog->handOffs.size(), 1u) << "the refresh after the download does not hand it over again";

    // An audition leaves the buttons and the table disabled, so the test has to enable them before
    // the next step.
    dialog->setControlsEnabled (true);
    tickAuto (false);
    // This double click comes before row 5 is selected and hands nothing over; after selectRow the
    // same double click does.
    table().getTableModel()->cellDoubleClicked (5, 2, mouseEventIn (table()));
    table().selectRow (5);
    pumpMessages();
    EXPECT_EQ (dialog->handOffs.size(), 1u) << "selection alone with Auto off";
    table().getTableModel()->cellDoubleClicked (5, 2, mouseEventIn (table()));
    pumpMessages();
    ASSERT_EQ (dialog->handOffs.size(), 2u) << "a double click hands it over with Auto off";

    dialog->setControlsEnabled (true);
    tickAuto (true);
    menus.answer = 30;
    // The new page size selects the row again with Auto on, which must not be taken for a choice
    // by the user; the total stays at 2.
    dynamic_cast<QELPaintedButton*> (dialog->findWidget ("btnResultsPerPage"))->sendParamChange (ParamChangeKind::discreteChange, true, 0);
    pumpMessages();
    EXPECT_EQ (dialog->handOffs.size(), 2u) << "a page-size change skips one audition";
}

TEST_F (ExchangeDialogTest, ACabAuditionGoesToTheChosenScratchpad)
{
    openForKr5();
    clickLabel (*dialog, "labelTabOverlayCab");
    menus.answer = 3;
    details().showScratchpadMenu();

    detailsAction (ZibChangeDetailsComponent::auditionEvent);
    ASSERT_EQ (dialog->handOffs.size(), 1u);
    EXPECT_TRUE (dialog->handOffs[0].cab);
    EXPECT_EQ (dialog->handOffs[0].scratchpad, 2);

    dialog->setControlsEnabled (true);
    detailsAction (ZibChangeDetailsComponent::saveToDeviceEvent);
    ASSERT_EQ (dialog->handOffs.size(), 2u);
    EXPECT_FALSE (dialog->handOffs[1].audition);
    EXPECT_TRUE (details().findWidget ("btnAudition")->isEnabled()) << "saving to the device leaves the controls enabled";
}

TEST_F (ExchangeDialogTest, AFailedDownloadDoesNothingMore)
{
    openForKr5();
    newSearches();

    // Whatever the fault, the outcome is the same: nothing handed over, no file chooser, no
    // refresh, no download counted, and the audition button enabled so the user can try again.
    for (auto fault : { Fault::serverError, Fault::truncatedDownload, Fault::hostileFileName })
    {
        service.setFault (fault);

        // The file name arrives with the search results, so this fault needs a new search to get
        // into the records; the other two rounds use the records from the opening.
        if (fault == Fault::hostileFileName)
            dialog->searchFirstPage();

        newSearches();
        detailsAction (ZibChangeDetailsComponent::auditionEvent);
        detailsAction (ZibChangeDetailsComponent::saveToDiskEvent);

        EXPECT_TRUE (dialog->handOffs.empty()) << (int) fault;
        EXPECT_TRUE (prompts.fileRequests.empty()) << (int) fault;
        EXPECT_TRUE (newSearches().isEmpty()) << "no refresh";
        EXPECT_EQ (service.getServer().countRequests ("/zib-edit/dl-count.php"), 0);
        EXPECT_TRUE (details().findWidget ("btnAudition")->isEnabled());
    }
}

TEST_F (ExchangeDialogTest, SavingToDiskWritesTheServedBytes)
{
    openForKr5();
    const auto mru = folder["Presets"];
    mru.createDirectory();
    settings->set (Setting::mruFolder, mru);
    const auto fileName = dialog->getRecords (false)[0]->filename;

    struct Case
    {
        const char* chosen;
        const char* written;
    };

    // A chosen name without the extension gets .syx added; one that has it in capitals is left
    // alone and does not become NAME.SYX.syx.
    const Case cases[] = { { "Saved/name", "Saved/name.syx" }, { "Saved/NAME.SYX", "Saved/NAME.SYX" } };

    for (const auto& c : cases)
    {
        folder["Saved"].createDirectory();
        prompts.queueFiles ({ folder[c.chosen] });
        detailsAction (ZibChangeDetailsComponent::saveToDiskEvent);

        ASSERT_FALSE (prompts.fileRequests.empty());
        EXPECT_EQ (prompts.fileRequests.back().title, "Save Preset to Disk");
        EXPECT_EQ (prompts.fileRequests.back().patterns, "*.syx");
        juce::MemoryBlock written;
        ASSERT_TRUE (folder[c.written].loadFileAsData (written)) << c.written;
        EXPECT_EQ (written, service.getFile (false, fileName));
        EXPECT_EQ (settings->get (Setting::mruFolder), folder["Saved"]);
    }

    // The first request is the one to check, because the first save moved the folder setting to
    // Saved before the second chooser opened.
    EXPECT_EQ (prompts.fileRequests[0].initialLocation, mru.getChildFile (fileName));

    // No file is queued, so the chooser answers as cancelled. The setting is put back first to
    // show that a cancel leaves it alone.
    settings->set (Setting::mruFolder, mru);
    const auto before = prompts.fileRequests.size();
    detailsAction (ZibChangeDetailsComponent::saveToDiskEvent);
    EXPECT_EQ (prompts.fileRequests.size(), before + 1) << "cancelled: nothing written";
    EXPECT_EQ (settings->get (Setting::mruFolder), mru);

    // A plain file stands where the parent folder should be, so the write cannot succeed, with no
    // need to change permissions.
    const auto blocker = folder["blocked"];
    blocker.replaceWithText ("a file where a folder should be");
    prompts.queueFiles ({ blocker.getChildFile ("x.syx") });
    detailsAction (ZibChangeDetailsComponent::saveToDiskEvent);
    ASSERT_FALSE (prompts.shown.empty());
    EXPECT_EQ (prompts.shown.back().prompt.title, "Zib-Change");
    EXPECT_EQ (prompts.shown.back().prompt.icon, PromptService::Icon::warning);
    EXPECT_EQ (settings->get (Setting::mruFolder), mru) << "unchanged after a failed write";
}

TEST (ExchangeDialogSkin, ADialogWithoutItsSkinHasNoWidgetsAndStillWorks)
{
    ScriptedMenuRunner menus;
    RecordingExchangeDialog dialog (nullptr, nullptr, nullptr);
    DeviceVersionInfo version;
    version.model = 18;

    // With null for the skin there are no widgets to update. These calls pass by returning, and
    // even after selectTab there is no current table.
    dialog.setControlsEnabled (false);
    dialog.selectTab (true);
    dialog.updatePositionText();
    dialog.showSelectedResult();
    dialog.sendSearchRequest (-1, 0, true);
    EXPECT_EQ (dialog.getNumChildComponents(), 0);
    EXPECT_EQ (dialog.getCurrentTable(), nullptr);
}
