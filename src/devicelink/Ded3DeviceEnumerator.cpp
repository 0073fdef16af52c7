/*
 * Runs the device search dialog: it places itself and its widgets from the skin, starts a worker
 * thread and turns what the worker found into list rows. Button presses arrive in
 * changeListenerCallback(), and the list and keyboard handlers trigger the same buttons, so each
 * action has one path. During a search the timer polls the worker; once it has stopped,
 * collectRows() copies its results and deletes it. A choice is copied to chosenDevice before
 * close() stores the result and notifies the listeners, who can then call getResult() and
 * getChosenPorts().
 */
#include "devicelink/Ded3DeviceEnumerator.h"

#include "desktop/PromptService.h"
#include "protocol/MidiProcessing.h"
#include "skin/SkinManager.h"
#include "skin/SkinValues.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/QELPaintedButton.h"
#include "widgets/QELProgressBar.h"

namespace
{
constexpr auto sectionName = "DeviceEnumerator";
constexpr auto noSelectionTitle = "KR5-Edit";
constexpr auto noSelectionText = "Please select a device.";

/** The list font's height, whatever the skin's "font" says about its size. */
constexpr float listFontHeight = 18.0f;

/** The room the list keeps beside its widest row. */
constexpr int rowWidthMargin = 10;

/** The height of the top of the body that is filled again with square corners. */
constexpr float squareBodyTop = 100.0f;

/** The row text starts this far from the row's left edge. */
constexpr int rowTextInset = 4;
} // namespace

//==============================================================================
int DeviceEnumerator::DeviceLBModel::getNumRows()
{
    return owner.rows.size();
}

void DeviceEnumerator::DeviceLBModel::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    const auto* device = owner.rows[row];

    // A list box may ask for rows past the end of the data; the array gives null for those, and
    // nothing is painted.
    if (device == nullptr)
        return;

    // Unselected rows are not filled, so the list's own background colour shows through.
    if (selected)
        g.fillAll (selectedColour);

    g.setColour (selected ? selectedTextColour : textColour);
    g.setFont (font);
    g.drawText (getRowText (*device), rowTextInset, 0, width - rowTextInset, height,
                juce::Justification::centredLeft, true);
}

// The row number is ignored: the click ends in connectSelected(), which reads the list's current
// selection.
void DeviceEnumerator::DeviceLBModel::listBoxItemDoubleClicked (int, const juce::MouseEvent&)
{
    owner.btnConnect->triggerClick();
}

void DeviceEnumerator::DeviceLBModel::returnKeyPressed (int)
{
    owner.btnConnect->triggerClick();
}

//==============================================================================
DeviceEnumerator::DeviceEnumerator (const SkinManager* skin)
    : DeviceEnumerator (skin, MidiProcessing::getInstanceWithoutCreating())
{
}

DeviceEnumerator::DeviceEnumerator (const SkinManager* skin, MidiProcessing* midiToUse) : midi (midiToUse)
{
    labelTitle = std::make_unique<QELLabelComponent>();
    labelDescription = std::make_unique<QELLabelComponent>();
    progressBar = std::make_unique<QELProgressBar>();

    for (auto* button : { &btnConnect, &btnCancel, &btnScan, &btnPing })
        *button = std::make_unique<QELPaintedButton> (0, 0, 88, 24);

    listModel.font = juce::Font (listFontHeight);

    // The skin is read before the children are added and listened to, because readWidget() may
    // replace a button object. A button swapped in later would have neither a parent nor a
    // listener.
    if (skin != nullptr)
        readSkin (*skin);


    addAndMakeVisible (*labelTitle);
    addAndMakeVisible (*labelDescription);
    addAndMakeVisible (listbox);
    addChildComponent (*progressBar);

    for (auto* button : { btnConnect.get(), btnCancel.get(), btnScan.get(), btnPing.get() })
    {
        addAndMakeVisible (*button);
        button->addChangeListener (this);
    }

    // This follows readSkin(), which may have replaced the default background rectangle.
    setBounds (backgroundBounds);
    setUnscaledBounds (backgroundBounds.getX(), backgroundBounds.getY(), backgroundBounds.getWidth(),
                       backgroundBounds.getHeight());
    setVisible (false);
}

DeviceEnumerator::~DeviceEnumerator()
{
    stopTimer();

    // Covers the buttons now in the slots, which are the ones the constructor registered with.
    for (auto* button : { btnConnect.get(), btnCancel.get(), btnScan.get(), btnPing.get() })
        button->removeChangeListener (this);

    if (thread != nullptr)
        thread->stop();

    thread.reset();
}

//==============================================================================
void DeviceEnumerator::readSkin (const SkinManager& skin)
{
    auto* section = skin.getSection (sectionName);

    if (section == nullptr)
        return;

    if (const auto text = section->getStringAttribute ("backgroudBounds"); text.isNotEmpty())
        backgroundBounds = parseIntRectangle (text);

    // The dialog rectangle must be final before the widgets are read, since they are offset by its
    // corner. With the default 1280 by 932 background, a 400 by 300 dialog given at 0, 0 moves to
    // (1280 - 400) / 2 = 440 and (932 - 300) / 2 = 316.
    dialogBounds = parseIntRectangle (section->getStringAttribute ("dlgBounds"));

    if (dialogBounds.getX() == 0 && dialogBounds.getY() == 0)
        dialogBounds.setPosition ((backgroundBounds.getWidth() - dialogBounds.getWidth()) / 2,
                                  (backgroundBounds.getHeight() - dialogBounds.getHeight()) / 2);

    backgroundColour = parseSkinHexColour (section->getStringAttribute ("backgroundColor"));
    dialogColour = parseSkinHexColour (section->getStringAttribute ("dlgColor"));
    titlebarColour = parseSkinHexColour (section->getStringAttribute ("titlebarColor"));
    titlebarHeight = section->getIntAttribute ("titlebarHeight");
    cornerRadius = (float) section->getDoubleAttribute ("dlgCornerRadius");

    for (auto* widget : section->getChildWithTagNameIterator ("Widget"))
        readWidget (skin, *widget);
}

void DeviceEnumerator::readWidget (const SkinManager& skin, const juce::XmlElement& widget)
{
    const auto name = widget.getStringAttribute ("name");
    // The widgets are children of the whole component, not of the dialog rectangle, so their skin
    // positions need this offset added.
    const auto origin = dialogBounds.getPosition();

    if (name == "labelTitle" || name == "labelDescription")
    {
        LabelStyle style;
        QELLabelComponent::readSkinProps (&skin, &widget, style);
        style.x += origin.x;
        style.y += origin.y;
        QELLabelComponent::applyProps (name == "labelTitle" ? *labelTitle : *labelDescription, style);
    }
    else if (name == "listbox")
    {
        listbox.setBounds (parseIntRectangle (widget.getStringAttribute ("bounds")) + origin);

        if (isSkinAttributeSet (widget, "font"))
            listModel.font = skin.getFont (widget.getStringAttribute ("font"), listFontHeight);

        // Leaves the target as it was when the skin does not set the attribute, so the defaults
        // survive a partial skin.
        const auto readColour = [&widget] (const char* attributeName, juce::Colour& target)
        {
            if (isSkinAttributeSet (widget, attributeName))
                target = parseSkinHexColour (widget.getStringAttribute (attributeName));
        };

        // Starts from the list's present colour, so that a skin without "backgroundColor" sets the
        // same colour again.
        auto background = listbox.findColour (juce::ListBox::backgroundColourId);
        readColour ("backgroundColor", background);
        listbox.setColour (juce::ListBox::backgroundColourId, background);
        readColour ("fontColor", listModel.textColour);
        readColour ("selectedColor", listModel.selectedColour);
        readColour ("selectedFontColor", listModel.selectedTextColour);
        // 18 for the font plus 6 gives rows 24 pixels high.
        listbox.setRowHeight (juce::roundToInt (listFontHeight) + 6);
    }
    else if (name == "progressBar")
    {
        progressBar->setBounds (parseIntRectangle (widget.getStringAttribute ("bounds")) + origin);
    }
    else
    {
        // The table holds the addresses of the slots, so that the loop can replace the button a
        // slot owns.
        const std::pair<const char*, std::unique_ptr<QELPaintedButton>*> buttons[] { { "btnCancel", &btnCancel },
                                                                                     { "btnConnect", &btnConnect },
                                                                                     { "btnScan", &btnScan },
                                                                                     { "btnPing", &btnPing } };

        for (const auto& [buttonName, slot] : buttons)
        {
            if (name != buttonName)
                continue;

            // When no button can be made from the skin, the slot keeps the default one from the
            // constructor; a slot is therefore never null.
            if (auto button = QELPaintedButton::createFromSkin (&skin, &widget, true))
            {
                button->setBounds (button->getBounds() + origin);
                *slot = std::move (button);
            }
        }
    }
}

//==============================================================================
void DeviceEnumerator::showAndDisconnect (const juce::String& inputFilter, const juce::String& outputFilter)
{
    // Forgets the choice of an earlier showing, so getChosenPorts() cannot return it after this
    // one is cancelled.
    chosenDevice = FoundDevice();
    // Only the two names of currentDevice are used: scan() passes them to the worker as port
    // filters.
    currentDevice.inputName = inputFilter;
    currentDevice.outputName = outputFilter;

    if (midi != nullptr)
    {
        // Communication stops before the ports close, and both must be done before the scan below,
        // whose worker opens the ports itself.
        midi->stopCommunication();
        midi->getPortManager().closeInput();
        midi->getPortManager().closeOutput();
    }

    progressBar->setVisible (false);
    progressBar->getProgress() = 0.0;

    setVisible (true);
    setWantsKeyboardFocus (true);

    // JUCE expects a component to be on screen when it grabs the focus, which fails if a parent is
    // hidden or there is no window yet.
    if (isShowing())
        grabKeyboardFocus();

    btnScan->triggerClick();
    setResultAndNotify (shown);
}

// A caller passing false must have filled chosenDevice first, as connectSelected() does, because
// listeners may fetch the ports as soon as they are told.
void DeviceEnumerator::close (bool cancel)
{
    setWantsKeyboardFocus (false);
    setVisible (false);
    setResultAndNotify (cancel ? cancelled : chosen);
}

int DeviceEnumerator::getResult() const
{
    const juce::ScopedLock sl (resultLock);
    return result;
}

// The indexes are positions in the port lists the worker copied for its search, so they match the
// system's ports only while those lists stay the same. The names come from the same entries.
void DeviceEnumerator::getChosenPorts (juce::String& inputName, int& inputIndex, juce::String& outputName,
                                       int& outputIndex) const
{
    inputName = chosenDevice.inputName;
    inputIndex = chosenDevice.inputIndex;
    outputName = chosenDevice.outputName;
    outputIndex = chosenDevice.outputIndex;
}

// The result is stored before the message is sent, so a listener that calls getResult() sees it.
// Change messages are delivered later and may be merged: two quick changes can reach a listener as
// one call, with the last result.
void DeviceEnumerator::setResultAndNotify (int newResult)
{
    {
        const juce::ScopedLock sl (resultLock);
        result = newResult;
    }

    sendChangeMessage();
}

// Called from scan() and ping(), not from the constructor, so an override in a derived class is
// reached.
std::unique_ptr<DeviceEnumeratorThread> DeviceEnumerator::createThread()
{
    return std::make_unique<DeviceEnumeratorThread> (midi);
}

// Both the painting and the width measurement in collectRows() use this text, so a change here
// also changes how far the list scrolls sideways.
juce::String DeviceEnumerator::getRowText (const FoundDevice& device)
{
    juce::String modelName, firmware;
    device.versionInfo.getDescription (modelName, firmware, nullptr);

    juce::String text;

    if (device.name.isNotEmpty())
        text << device.name << " - ";

    text << modelName << " (" << firmware << ") ";
    text << "Ports[ " << device.inputName << ", " << device.outputName << " ]";
    return text;
}

//==============================================================================
void DeviceEnumerator::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // The cast gives the address of the button's ChangeBroadcaster part, which is what the source
    // pointer holds.
    if (source == static_cast<juce::ChangeBroadcaster*> (btnCancel.get()))
        close (true);
    else if (source == static_cast<juce::ChangeBroadcaster*> (btnConnect.get()))
        connectSelected();
    else if (source == static_cast<juce::ChangeBroadcaster*> (btnScan.get()))
        scan();
    else if (source == static_cast<juce::ChangeBroadcaster*> (btnPing.get()))
        ping();
}

void DeviceEnumerator::connectSelected()
{
    // With nothing selected the row is -1, for which the array gives null. The same happens during
    // a search, because scan() has emptied the rows.
    const auto* row = rows[listbox.getSelectedRow()];

    if (row == nullptr)
    {
        PromptService::showMessageAsync (PromptService::Icon::warning, noSelectionTitle, noSelectionText);
        return;
    }

    // A copy is taken because the next scan deletes the row objects.
    chosenDevice = *row;
    close (false);
}

void DeviceEnumerator::scan()
{
    // A worker left over from a finished ping is used again, since startSearch() gives it a new
    // mode and filters.
    if (thread == nullptr)
        thread = createThread();

    if (thread->isThreadRunning())
        return;

    startTimer (timerIntervalMs);
    // The list is told at once that its rows are gone; otherwise it would keep the old row count
    // until the search ends.
    rows.clear();
    listbox.updateContent();
    progressBar->setVisible (true);
    // Hidden for the length of the search; collectRows() shows it again.
    btnPing->setVisible (false);
    thread->startSearch (DeviceEnumeratorThread::search, currentDevice.inputName, currentDevice.outputName);
}

void DeviceEnumerator::ping()
{
    // A worker that is still busy, searching or pinging, makes the press do nothing.
    if (thread != nullptr && thread->isThreadRunning())
        return;

    const auto* row = rows[listbox.getSelectedRow()];

    if (row == nullptr)
        return;

    // The worker being replaced has already ended, so deleting it does not hold up the interface.
    // The row's full port names serve as the filters.
    thread = createThread();
    thread->startSearch (DeviceEnumeratorThread::ping, row->inputName, row->outputName);
}

void DeviceEnumerator::timerCallback()
{
    if (thread == nullptr)
    {
        stopTimer();
        return;
    }

    // Read once, so that a worker ending during this call is still treated as running; the next
    // tick then collects its rows.
    const auto running = thread->isThreadRunning();

    if (thread->getMode() == DeviceEnumeratorThread::search)
    {
        if (running)
            progressBar->getProgress() = thread->getProgress();
        else
            collectRows();
    }
    else if (! running)
    {
        stopTimer();
        thread.reset();
    }
}

// Must be called only after the worker has ended: copyFoundDevices() gives nothing while it runs,
// and the worker is deleted below.
void DeviceEnumerator::collectRows()
{
    stopTimer();
    rows.clear();
    thread->copyFoundDevices (rows);

    int widest = 0;

    // Widths are rounded up so the longest text is not cut: 250.3 counts as 251, and the margin of
    // 10 makes the content at least 261 wide.
    for (const auto* row : rows)
        widest = juce::jmax (widest, juce::roundToInt (std::ceil (listModel.font.getStringWidthFloat (getRowText (*row)))));

    listbox.setMinimumContentWidth (widest + rowWidthMargin);
    listbox.updateContent();
    // The selection follows updateContent(), which lets the list learn its new row count first.
    listbox.selectRow (0);

    // With the focus on the list and a row selected, Return connects to that row instead of
    // reaching keyPressed(), where it would scan again.
    if (listbox.isShowing())
        listbox.grabKeyboardFocus();

    // The rows are copies owned by the dialog, so the worker and its results can go now.
    thread.reset();
    progressBar->getProgress() = 0.0;
    progressBar->setVisible (false);

    if (showPingAfterScan)
        btnPing->setVisible (true);
}

//==============================================================================
bool DeviceEnumerator::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey)
    {
        btnCancel->triggerClick();
        return true;
    }

    if (key == juce::KeyPress::returnKey)
    {
        btnScan->triggerClick();
        return true;
    }

    // Keys not handled here are passed on to the parent components.
    return false;
}

void DeviceEnumerator::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);

    // The whole dialog is filled in the title bar colour and the body is laid over it, leaving the
    // title strip and a one-pixel border. For a dialog at 440, 316 of 400 by 300 with a title bar
    // of 30, the body starts at 441, 345 and measures 398 by 270, ending at 615, one pixel above
    // the dialog's bottom.
    const auto dialog = dialogBounds.toFloat();
    g.setColour (titlebarColour);
    g.fillRoundedRectangle (dialog, cornerRadius);

    const auto body = juce::Rectangle<float> (dialog.getX() + 1.0f, dialog.getY() + (float) titlebarHeight - 1.0f,
                                              dialog.getWidth() - 2.0f, dialog.getHeight() - (float) titlebarHeight);
    g.setColour (dialogColour);
    g.fillRoundedRectangle (body, cornerRadius);
    // Squares off the body's upper corners where they meet the title bar; the limit keeps the fill
    // inside a body lower than 100 pixels.
    g.fillRect (body.withHeight (juce::jmin (squareBodyTop, body.getHeight())));
}

//==============================================================================
std::unique_ptr<DeviceEnumeratorThread> Ded3DeviceEnumerator::createThread()
{
    return std::make_unique<Ded3DeviceEnumeratorThread> (getMidiProcessing());
}
