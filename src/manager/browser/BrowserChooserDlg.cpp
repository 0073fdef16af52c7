/*
 * Runs a folder or file scan on a worker thread behind a panel and reports its end by a result
 * code and a change message. runScan stores the mode, device and flags, then either starts the
 * scan or leaves the panel waiting for Browse. startScan hands paths and flags to the worker and
 * starts a timer, through which pollScan follows the worker and collects its entries once it has
 * ended. Whether the worker's thread runs decides if a new scan may start, what Cancel does and
 * which button gets the focus.
 */
#include "BrowserChooserDlg.h"

#include "desktop/PromptService.h"
#include "settings/GlobalConfiguration.h"
#include "settings/LanguageTextFile.h"
#include "settings/UiTextTables.h"
#include "skin/SkinManager.h"
#include "skin/SkinValues.h"
#include "widgets/QELCheckBox.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/QELPaintedButton.h"
#include "widgets/QELProgressBar.h"

namespace
{
constexpr auto sectionName = "BrowserDialog";
constexpr float panelCornerSize = 6.0f;

/** The texts of the store that title and describe a scan by mode. */
namespace TextId
{
constexpr int presetTitle = 100, presetDescription = 101, cabTitle = 102, cabDescription = 103;
constexpr int includeSubFolders = 104, includeBankFiles = 105;
} // namespace TextId

// Both cab modes share their title, description and chooser title through this test; getFoundText
// tells them apart again.
bool listsCabs (int mode)
{
    return mode == BrowserWorkerThread::cabMode || mode == BrowserWorkerThread::plenexCabMode;
}
} // namespace

//==============================================================================
BrowserChooserDlg::BrowserChooserDlg (LanguageTextFile* textStore, GlobalConfiguration* configuration, SkinManager* skin)
    : texts (textStore), settings (configuration)
{
    auto& w = widgets;

    for (auto* label : { &w.labelTitle, &w.labelDescription, &w.labelDirectory, &w.progressLabel, &w.swatchProgress })
        *label = std::make_unique<QELLabelComponent>();

    w.progressBar = std::make_unique<QELProgressBar>();

    // Default buttons at 0, 0, which stay in use where the skin yields no button for them.
    for (auto* button : { &w.btnBrowse, &w.btnCancel, &w.btnClose })
        *button = std::make_unique<QELPaintedButton> (0, 0, 88, 24);

    for (auto* box : { &w.checkRecursive, &w.checkBankFiles })
    {
        *box = std::make_unique<QELCheckBox> (juce::String(), juce::Font (13.0f), 13);
        (*box)->setWantsKeyboardFocus (true);
    }

    // The skin comes before the children are added and the listeners attached, because readWidget
    // may replace button and check box objects outright. A registration made earlier would be lost
    // with the old object.
    if (skin != nullptr)
        applySkin (*skin);

    for (auto* label : { w.labelTitle.get(), w.labelDescription.get(), w.labelDirectory.get(), w.progressLabel.get(),
                         w.swatchProgress.get() })
        addAndMakeVisible (*label);

    // The bar's timer runs while the bar is visible, hidden panel or not, and a full bar repaints
    // every time: it is visible only while the panel is.
    w.progressBar->getProgress() = 1.0;
    addChildComponent (*w.progressBar);

    for (auto* button : { w.btnBrowse.get(), w.btnCancel.get(), w.btnClose.get() })
    {
        addAndMakeVisible (*button);
        button->addChangeListener (this);
    }

    for (auto* box : { w.checkRecursive.get(), w.checkBankFiles.get() })
    {
        addAndMakeVisible (*box);
        box->addListener (this);
    }

    // Set after the skin, which may have replaced the default background of 1280 by 932.
    setBounds (backgroundBounds);
    setUnscaledBounds (backgroundBounds.getX(), backgroundBounds.getY(), backgroundBounds.getWidth(),
                       backgroundBounds.getHeight());
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
    setVisible (false);
}

BrowserChooserDlg::~BrowserChooserDlg()
{
    // The timer and the listeners go while the widgets still exist. Members are then destroyed in
    // reverse order of declaration, the worker before the widgets.
    stopTimer();

    for (auto* button : { widgets.btnBrowse.get(), widgets.btnCancel.get(), widgets.btnClose.get() })
        button->removeChangeListener (this);

    for (auto* box : { widgets.checkRecursive.get(), widgets.checkBankFiles.get() })
        box->removeListener (this);
}

//==============================================================================
void BrowserChooserDlg::applySkin (const SkinManager& skin)
{
    // Without the section the default background, an empty panel rectangle and the constructor's
    // plain widgets remain.
    auto* section = skin.getSection (sectionName);

    if (section == nullptr)
        return;

    // "backgroudBounds" is spelled as the skins that exist spell it.
    if (const auto text = section->getStringAttribute ("backgroudBounds"); text.isNotEmpty())
        backgroundBounds = parseIntRectangle (text);

    // Has to be final before the widgets are read, since readWidget shifts them by the panel's
    // position.
    panelBounds = parseIntRectangle (section->getStringAttribute ("dlgBounds"));

    // A position of 0, 0 asks for a centred panel: 400 by 200 on a background of 1280 by 932 goes
    // to x = 640 - 200 = 440 and y = 466 - 100 = 366. With just one coordinate at 0 the position
    // is kept as read.
    if (panelBounds.getX() == 0 && panelBounds.getY() == 0)
        panelBounds.setPosition (juce::roundToInt (backgroundBounds.getWidth() / 2.0 - panelBounds.getWidth() / 2.0),
                                 juce::roundToInt (backgroundBounds.getHeight() / 2.0 - panelBounds.getHeight() / 2.0));

    backgroundColour = parseSkinHexColour (section->getStringAttribute ("backgroundColor"));
    panelColour = parseSkinHexColour (section->getStringAttribute ("dlgColor"));

    for (auto* widget : section->getChildWithTagNameIterator ("Widget"))
        readWidget (skin, *widget);
}

// Matches the element's name against the labels, the buttons, the check boxes and the bar in turn;
// an unknown name is ignored. Skin positions count from the panel's corner, but the widgets are
// children of the whole dialog, so the panel's origin is added.
void BrowserChooserDlg::readWidget (const SkinManager& skin, const juce::XmlElement& widget)
{
    auto& w = widgets;
    const auto name = widget.getStringAttribute ("name");
    const auto origin = panelBounds.getPosition();

    const std::pair<const char*, QELLabelComponent*> labels[] { { "labelTitle", w.labelTitle.get() },
                                                                 { "labelDescription", w.labelDescription.get() },
                                                                 { "labelDirectory", w.labelDirectory.get() },
                                                                 { "progressLabel", w.progressLabel.get() },
                                                                 { "swatchProgress", w.swatchProgress.get() } };

    for (const auto& [labelName, label] : labels)
    {
        if (name == labelName)
        {
            // A label keeps its object and is restyled, whereas buttons and check boxes are built
            // anew from the skin.
            LabelStyle style;
            QELLabelComponent::readSkinProps (&skin, &widget, style);
            style.x += origin.x;
            style.y += origin.y;
            QELLabelComponent::applyProps (*label, style);
            return;
        }
    }

    const std::pair<const char*, std::unique_ptr<QELPaintedButton>*> buttons[] { { "btnBrowse", &w.btnBrowse },
                                                                                 { "btnCancel", &w.btnCancel },
                                                                                 { "btnClose", &w.btnClose } };

    for (const auto& [buttonName, slot] : buttons)
    {
        if (name == buttonName)
        {
            // When no button can be made, the default one stays in its slot, so the slot is not
            // left null.
            if (auto button = QELPaintedButton::createFromSkin (&skin, &widget, true))
            {
                button->setBounds (button->getBounds() + origin);
                *slot = std::move (button);
            }

            return;
        }
    }

    if (name == "checkRecursive" || name == "checkBankFiles")
    {
        CheckBoxProperties boxProperties;
        QELCheckBox::readSkinProps (&skin, &widget, boxProperties);

        if (auto box = QELCheckBox::createFromProps (boxProperties))
        {
            box->setBounds (box->getBounds() + origin);
            (name == "checkRecursive" ? w.checkRecursive : w.checkBankFiles) = std::move (box);
        }
    }
    else if (name == "progressBar")
    {
        w.progressBar->setColour (juce::ProgressBar::foregroundColourId,
                                  parseSkinHexColour (widget.getStringAttribute ("foregroundColor")));
        w.progressBar->setColour (juce::ProgressBar::backgroundColourId,
                                  parseSkinHexColour (widget.getStringAttribute ("backgroundColor")));
        w.progressBar->setBounds (juce::Rectangle<int> (widget.getIntAttribute ("positionX"), widget.getIntAttribute ("positionY"),
                                                        widget.getIntAttribute ("width"), widget.getIntAttribute ("height"))
                                  + origin);
    }
}

//==============================================================================
bool BrowserChooserDlg::runScan (const DeviceVersionInfo& deviceInfo, int scanMode, const juce::StringArray& paths,
                                 bool recurse, bool appendResults)
{
    // A request while a scan runs would relabel that scan's count by another mode: it changes nothing.
    if (worker.isThreadRunning())
        return false;

    auto& w = widgets;
    // Kept in members because Browse may start the scan long after this call has returned.
    mode = scanMode;
    device = deviceInfo;
    recursive = recurse;
    append = appendResults;

    const auto cabs = listsCabs (mode);
    // Modes other than the preset and the two cab ones show an empty title and description.
    const auto titled = mode == BrowserWorkerThread::presetMode || cabs;
    w.labelTitle->setText (titled ? getText (cabs ? TextId::cabTitle : TextId::presetTitle) : juce::String(),
                           juce::dontSendNotification);
    w.labelDescription->setText (titled ? getText (cabs ? TextId::cabDescription : TextId::presetDescription) : juce::String(),
                                 juce::dontSendNotification);

    const std::tuple<QELCheckBox*, int, bool> boxes[] { { w.checkRecursive.get(), TextId::includeSubFolders, recursive },
                                                       { w.checkBankFiles.get(), TextId::includeBankFiles, includeBankFiles } };

    // The width is fitted after the text is set, as it depends on it. The state is set silently,
    // so it does not come back through buttonClicked as if the user had clicked.
    for (const auto& [box, textId, state] : boxes)
    {
        box->setButtonText (getText (textId));
        box->fitWidthToText();
        box->setToggleState (state, juce::dontSendNotification);
    }

    // The worker may be reconfigured here because the check at the top has ruled out a running
    // thread.
    worker.setMode (mode);
    worker.setDeviceInfo (device);
    w.progressLabel->setText ({}, juce::dontSendNotification);
    w.progressBar->getProgress() = 0.0;
    w.progressBar->setStatusText ({});

    if (! paths.isEmpty())
    {
        startScan (paths);
    }
    else
    {
        w.labelDirectory->setText ({}, juce::dontSendNotification);
        w.labelDirectory->setTooltip ({});
        setScanControlsEnabled (true);
        // Close reports done, so it stays disabled until pollScan has seen a scan end. Before
        // that, Cancel or Escape leaves the panel.
        w.btnClose->setEnabled (false);
    }

    // In front of its siblings: the manager window that asks for the scan covers the same area.
    setVisible (true);
    toFront (false);
    setWantsKeyboardFocus (true);

    // A component that is not on screen cannot take the focus. The target is Cancel when a scan
    // has just been started, and Browse when the panel waits for a folder, as Close is disabled
    // then.
    if (isShowing())
    {
        grabKeyboardFocus();

        if (auto* target = getFocusTarget(); target != nullptr && target->isShowing())
            target->grabKeyboardFocus();
    }

    return true;
}

void BrowserChooserDlg::startScan (const juce::StringArray& paths)
{
    // A running worker must not be given new files, and an empty list has no first path to show
    // below.
    if (worker.isThreadRunning() || paths.isEmpty())
        return;

    auto& w = widgets;
    cancelledScan = false;
    // The label shows the first path even when several are scanned.
    w.labelDirectory->setText (paths[0], juce::dontSendNotification);
    w.labelDirectory->setTooltip (paths[0]);
    w.progressBar->setStatusText ("Scanning...");
    // With the check boxes disabled, the flags stay as the worker received them until the scan has
    // ended.
    setScanControlsEnabled (false);

    worker.setWavImportFormat (settings != nullptr ? settings->get (Setting::wavImportFormat)
                                                   : BrowserWorkerThread::bothChannels);
    // The flags are read here rather than in runScan, so a box changed while the panel waits for
    // Browse still counts. The worker gets its settings before its thread starts.
    worker.setFiles (paths, recursive, includeBankFiles);
    worker.startThread();
    // The timer calls back on the message thread, where pollScan may change the widgets.
    startTimer (pollIntervalMs);
}

void BrowserChooserDlg::browseForDirectory()
{
    const auto start = settings != nullptr ? settings->get (Setting::importFolder)
                                           : juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    const auto title = listsCabs (mode) ? getText (TextId::cabDescription)
                                        : (mode == BrowserWorkerThread::presetMode ? getText (TextId::presetDescription) : juce::String());
    const auto folder = PromptService::chooseFolder (title, start);

    // A dismissed chooser ends here, before the stored folder or the earlier entries are touched.
    if (! folder.isDirectory())
        return;

    if (settings != nullptr)
        settings->set (Setting::importFolder, folder);

    // The focus moves to Cancel before startScan disables Browse, since Cancel is the button that
    // stays enabled during a scan.
    if (widgets.btnCancel->isShowing())
        widgets.btnCancel->grabKeyboardFocus();

    // pollScan counts the collected entries together with the worker's, so leftovers of an earlier
    // scan would inflate the number shown.
    clearResults();
    startScan ({ folder.getFullPathName() });
}

void BrowserChooserDlg::cancelScan()
{
    // Cancel thus works in two steps: the first press stops a running scan and keeps the panel,
    // the next one closes it and drops the entries.
    if (! worker.isThreadRunning())
    {
        finish (true);
        return;
    }

    // A worker that takes longer to stop is left to end on its own; the poll finishes the scan then.
    worker.signalThreadShouldExit();
    worker.waitForThreadToExit (stopTimeoutMs);
    // Setting the flag after the wait is in time: the wait blocks the message thread, so the timer
    // cannot run pollScan in between. startScan resets the flag.
    cancelledScan = true;
}

void BrowserChooserDlg::finish (bool cancel)
{
    setVisible (false);
    setWantsKeyboardFocus (false);

    // Entries are dropped before the result is announced, so an owner told of a cancelled panel
    // finds none to take.
    if (cancel)
        clearResults();

    setResult (cancel ? cancelled : done);
}

void BrowserChooserDlg::pollScan()
{
    auto& w = widgets;
    // Counts what is already collected plus what the worker holds so far: 3 collected and 9 new
    // ones show as 12.
    w.progressLabel->setText (getFoundText (collected.size() + worker.getNumItems()), juce::dontSendNotification);

    if (worker.isThreadRunning())
    {
        // The bar does not measure progress: it is full while the worker runs and empty
        // afterwards.
        w.progressBar->getProgress() = 1.0;

        if (const auto file = worker.getCurrentFile(); file.isNotEmpty())
            w.progressBar->setStatusText (file);

        return;
    }

    // Entries are taken once the thread has ended, so none can be added meanwhile. The count is
    // written again because the worker may have found more between the first count and its end.
    stopTimer();
    worker.takeItems (collected);
    w.progressLabel->setText (getFoundText (collected.size()), juce::dontSendNotification);
    w.progressBar->getProgress() = 0.0;
    w.progressBar->setStatusText (cancelledScan ? "Scan Canceled." : "Scan Complete.");
    setScanControlsEnabled (true);

    // Comes after the controls are enabled, because a disabled button is not given the focus.
    if (w.btnClose->isShowing())
        w.btnClose->grabKeyboardFocus();
}

//==============================================================================
int BrowserChooserDlg::getResult() const
{
    const juce::ScopedLock sl (resultLock);
    return result;
}

void BrowserChooserDlg::setResult (int code)
{
    {
        // The lock covers the store alone and is released before the message is sent. runScan does
        // not reset the result, so until a scan's own message arrives getResult gives the previous
        // code.
        const juce::ScopedLock sl (resultLock);
        result = code;
    }

    sendChangeMessage();
}

void BrowserChooserDlg::takeResults (juce::OwnedArray<BrowserItem>& destination)
{
    for (auto* item : collected)
        destination.add (item);

    // Passing false empties the array without deleting the entries, which destination owns from
    // here on; deleting them too would leave it with dangling pointers.
    collected.clear (false);
}

void BrowserChooserDlg::clearResults()
{
    collected.clear();
}

//==============================================================================
void BrowserChooserDlg::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
    g.setColour (panelColour);
    g.fillRoundedRectangle (panelBounds.toFloat(), panelCornerSize);
}

bool BrowserChooserDlg::keyPressed (const juce::KeyPress& key)
{
    // Other keys are left to the parent. Escape acts as the Cancel button does, and also reaches
    // the panel from a focused child that does not use the key.
    if (key.getKeyCode() != juce::KeyPress::escapeKey)
        return false;

    cancelScan();
    return true;
}

void BrowserChooserDlg::visibilityChanged()
{
    widgets.progressBar->setVisible (isVisible());
}

void BrowserChooserDlg::focusGained (FocusChangeType)
{
    // The panel does not keep the focus itself but hands it to the button that fits the current
    // state.
    if (auto* target = getFocusTarget(); target != nullptr && target->isShowing())
        target->grabKeyboardFocus();
}

// While a scan runs the answer is Cancel. Otherwise Close comes first, which is enabled after a
// scan, then Browse, and Cancel if neither can be used. Callers check for null and for a target
// that is not showing.
juce::Component* BrowserChooserDlg::getFocusTarget() const
{
    // While the dialog is deleted, a focused button that goes passes the focus back here after
    // some of the others have gone already.
    if (! worker.isThreadRunning())
        for (auto* button : { widgets.btnClose.get(), widgets.btnBrowse.get() })
            if (button != nullptr && button->isVisible() && button->isEnabled())
                return button;

    return widgets.btnCancel.get();
}

// Cancel is left out on purpose of these controls, as it must work during a scan.
void BrowserChooserDlg::setScanControlsEnabled (bool enabled)
{
    for (juce::Component* control : { static_cast<juce::Component*> (widgets.btnBrowse.get()),
                                      static_cast<juce::Component*> (widgets.btnClose.get()),
                                      static_cast<juce::Component*> (widgets.checkRecursive.get()),
                                      static_cast<juce::Component*> (widgets.checkBankFiles.get()) })
        control->setEnabled (enabled);
}

juce::String BrowserChooserDlg::getText (int id) const
{
    juce::String text;

    // The language store has precedence; without a store, or for an id it lacks, the built-in text
    // is used.
    if (texts != nullptr && texts->getText (id, text))
        return text;

    return getUiText (id);
}

juce::String BrowserChooserDlg::getFoundText (int found) const
{
    switch (mode)
    {
        case BrowserWorkerThread::presetMode: return juce::String (found) + " Presets Found";
        case BrowserWorkerThread::cabMode: return juce::String (found) + " User Cabs Found";
        case BrowserWorkerThread::plenexCabMode: return juce::String (found) + " Plenex(tm) IRs Found";
        default: return {};
    }
}

//==============================================================================
void BrowserChooserDlg::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto& w = widgets;

    // Sources are compared through their ChangeBroadcaster base, the type the callback receives. A
    // button acts on a discrete change alone; other kinds of change are ignored.
    if (source == static_cast<juce::ChangeBroadcaster*> (w.btnClose.get()))
    {
        if (w.btnClose->getChangeKind() == ParamChangeKind::discreteChange)
            finish (false);
    }
    else if (source == static_cast<juce::ChangeBroadcaster*> (w.btnCancel.get()))
    {
        if (w.btnCancel->getChangeKind() == ParamChangeKind::discreteChange)
            cancelScan();
    }
    else if (source == static_cast<juce::ChangeBroadcaster*> (w.btnBrowse.get()))
    {
        if (w.btnBrowse->getChangeKind() == ParamChangeKind::discreteChange)
            browseForDirectory();
    }
}

void BrowserChooserDlg::buttonClicked (juce::Button* button)
{
    // A click changes the flag, which takes effect at the next startScan. The next runScan
    // overwrites recursive with its caller's value, while includeBankFiles carries over.
    if (button == widgets.checkRecursive.get())
        recursive = button->getToggleState();
    else if (button == widgets.checkBankFiles.get())
        includeBankFiles = button->getToggleState();
}
