/*
 * Runs a page bar: navigation buttons, a row of numbered page buttons and dividers, built from a
 * skin element. The item count sets the number of pages; setItemCount(), setCurrentPage() and
 * button presses change the current page and end in renumber(), which relabels, selects, enables
 * and lays out the buttons to match. A press also stores an event code and page under a lock and
 * sends a change message, after which the owner fetches both with getLastEvent().
 */
#include "widgets/QELPaginationComponent.h"

#include "skin/SkinValues.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/QELPaintedButton.h"

QELPaginationComponent::QELPaginationComponent (const SkinManager* skin, const juce::XmlElement* element)
{
    if (skin != nullptr && element != nullptr)
    {
        const auto& e = *element;

        if (isSkinAttributeSet (e, "bounds"))
            barBounds = parseIntRectangle (e.getStringAttribute ("bounds"));

        buttonSpacing = e.getIntAttribute ("pixelBufferBtnBounds");
        dividerOffset = e.getIntAttribute ("pixelBufferDivider");
        nextSpacing = e.getIntAttribute ("pixelBufferBtnNext");
        lastSpacing = e.getIntAttribute ("pixelBufferBtnLast");

        for (auto* child : e.getChildWithTagNameIterator ("Widget"))
        {
            const auto name = child->getStringAttribute ("name");

            if (name == "btnFirst")
                addButton (firstButton, *skin, *child);
            else if (name == "btnPrev")
                addButton (prevButton, *skin, *child);
            else if (name == "btnNext")
                addButton (nextButton, *skin, *child);
            else if (name == "btnLast")
                addButton (lastButton, *skin, *child);

            // Page button names count from 1, slots from 0: "btn1" fills slot 0. As in the other
            // slots, the first element of a name wins.
            for (int i = 0; i < numPageButtons; ++i)
                if (name == "btn" + juce::String (i + 1))
                    addButton (pageButtonSlots[i], *skin, *child);

            for (int i = 0; i < numDividers; ++i)
            {
                if (name == "labelDivider" + juce::String (i + 1) && dividers[i] == nullptr)
                {
                    LabelStyle style;
                    QELLabelComponent::readSkinProps (skin, child, style);
                    dividers[i] = QELLabelComponent::createFromProps (style);
                    dividers[i]->storeUnscaledBoundsIfEmpty (dividers[i]->getBounds());
                    addAndMakeVisible (*dividers[i]);
                }
            }
        }

        // Collects the buttons that exist, in slot order and without gaps, so later loops need no
        // null test. The slots keep ownership; the array only points to them.
        for (auto& slot : pageButtonSlots)
            if (slot != nullptr)
                pageButtons.add (slot.get());
    }

    layOutPageButtons();
    renumber();
    // Needed for a bar without a last button, where layOutPageButtons() returns before it sets the
    // bounds.
    setBounds (barBounds);
}

QELPaginationComponent::~QELPaginationComponent()
{
    for (auto* button : { firstButton.get(), prevButton.get(), nextButton.get(), lastButton.get() })
        if (button != nullptr)
            button->removeChangeListener (this);

    for (auto* button : pageButtons)
        button->removeChangeListener (this);
}

void QELPaginationComponent::addButton (std::unique_ptr<QELPaintedButton>& slot, const SkinManager& skin,
                                        const juce::XmlElement& element)
{
    if (slot != nullptr)
        return;

    QELPaintedButtonStyle style;
    QELPaintedButton::readSkinProps (&skin, &element, style);
    slot = QELPaintedButton::createFromProps (style);

    // The slot stays empty when no button could be made, so code using the slots has to test them
    // for null.
    if (slot == nullptr)
        return;

    slot->addChangeListener (this);
    addAndMakeVisible (*slot);
}

//==============================================================================
void QELPaginationComponent::setItemCount (int newItemCount, int newItemsPerPage)
{
    itemCount = juce::jmax (0, newItemCount);
    itemsPerPage = newItemsPerPage;

    // Without a page size everything counts as one page. Otherwise the division rounds up: 11
    // items at 5 a page give (11 + 4) / 5 = 3 pages, and 0 items give 0 pages.
    if (itemsPerPage <= 0)
        pageCount = 1;
    else
        pageCount = (itemCount + itemsPerPage - 1) / itemsPerPage;

    // A list that shrank under the current page shows its last page, not a stale one.
    if (pageCount >= 1 && currentPage > pageCount)
        currentPage = pageCount;

    // Goes before renumber() because it may put the current page back to 1.
    updateVisibility();
    renumber();
}

void QELPaginationComponent::setCurrentPage (int page)
{
    // Page 1 is accepted even when there are no pages; other pages out of range are ignored. No
    // event is posted for a page set this way.
    if (page != 1 && (page < 1 || page > pageCount))
        return;

    currentPage = page;
    renumber();
}

int QELPaginationComponent::getLastEvent (int& value) const
{
    // Takes the lock that postEvent() writes under, so the code and the value belong to the same
    // event.
    const juce::ScopedLock lock (eventLock);
    value = eventValue;
    return eventCode;
}

void QELPaginationComponent::updateVisibility()
{
    if (pageCount > 1)
    {
        setVisible (true);
        return;
    }

    setVisible (false);
    currentPage = 1;
}

void QELPaginationComponent::reset()
{
    // Only the state is cleared. Labels, toggle states and visibility stay as they are until a
    // call such as setItemCount() updates them.
    currentPage = 1;
    itemCount = 0;
    pageCount = 0;
    selectedPageButton = nullptr;
}

//==============================================================================
QELPaintedButton* QELPaginationComponent::getNavigationButton (Navigation which) const noexcept
{
    switch (which)
    {
        case Navigation::first: return firstButton.get();
        case Navigation::previous: return prevButton.get();
        case Navigation::next: return nextButton.get();
        case Navigation::last: return lastButton.get();
    }

    return nullptr;
}

QELPaintedButton* QELPaginationComponent::getPageButton (int index) const noexcept
{
    // A JUCE array returns a null pointer for an index out of range, so callers may ask for a
    // button that does not exist.
    return pageButtons[index];
}

QELLabelComponent* QELPaginationComponent::getDivider (int index) const noexcept
{
    return juce::isPositiveAndBelow (index, numDividers) ? dividers[index].get() : nullptr;
}

//==============================================================================
void QELPaginationComponent::renumber()
{
    // Chooses the number on the first button and the index of the selected one. With 10 pages,
    // pages 1 and 2 keep the numbers 1 to 5 and select index 0 or 1.
    const auto p = currentPage, n = pageCount;
    int firstNumber = 1, selected = p - 1;

    if (p >= 1 && p <= 5 && n <= 5)
    {
        // Few pages: the buttons read 1 to 5.
    }
    else if (p < 1 || p > n)
    {
        return;
    }
    else if (p > 2 && p < n - 1)
    {
        // In the middle the current page sits on the third button: page 6 of 10 shows 4 to 8.
        firstNumber = p - 2;
        selected = 2;
    }
    else if (p >= n - 1)
    {
        // Near the end the numbers stop at the last page: pages 9 and 10 of 10 both show 6 to 10
        // and select index 3 or 4. At least 6 pages exist here, so the first number cannot fall
        // below 2.
        firstNumber = n - 4;
        selected = p == n ? 4 : 3;
    }

    for (int i = 0; i < pageButtons.size(); ++i)
    {
        pageButtons[i]->setParamName (juce::String (firstNumber + i));
        pageButtons[i]->repaint();
    }

    // The order matters: updateEnablement() compares the selected button and reads the new labels,
    // and the layout measures those labels.
    selectPageButton (pageButtons[selected]);
    updateEnablement();
    layOutPageButtons();
}

void QELPaginationComponent::selectPageButton (QELPaintedButton* button)
{
    // All are cleared first so that at most one stays on, and without notification so that
    // renumbering does not look like a press.
    for (auto* pageButton : pageButtons)
        pageButton->setToggleState (false, juce::dontSendNotification);

    if (button != nullptr)
        button->setToggleState (true, juce::dontSendNotification);

    selectedPageButton = button;
}

void QELPaginationComponent::updateEnablement()
{
    // With no pages there is no last page button, and nowhere to go.
    QELPaintedButton* lastPageButton = nullptr;

    // With 3 pages and 5 buttons this is the third button; with 5 or more pages it is the fifth,
    // which renumber() selects only on the last page.
    if (pageCount >= 1)
        lastPageButton = pageCount < pageButtons.size() ? pageButtons[pageCount - 1] : pageButtons.getLast();

    const auto atStart = selectedPageButton == pageButtons[0];
    const auto atEnd = lastPageButton == nullptr || selectedPageButton == lastPageButton;

    for (auto* button : { firstButton.get(), prevButton.get() })
        if (button != nullptr)
            button->setEnabled (! atStart);

    for (auto* button : { nextButton.get(), lastButton.get() })
        if (button != nullptr)
            button->setEnabled (! atEnd);

    // With 3 pages, the buttons reading 4 and 5 are disabled.
    for (auto* button : pageButtons)
        button->setEnabled (numberOf (*button) <= pageCount);
}

void QELPaginationComponent::layOutPageButtons()
{
    // The first page button keeps its x position, and everything after it is placed from the right
    // edge of its predecessor, because label widths change with the numbers.
    QELPaintedButton* previous = nullptr;

    for (int i = 0; i < pageButtons.size(); ++i)
    {
        auto* button = pageButtons[i];
        const auto& label = button->getParamName();
        auto bounds = button->getBounds();

        if (label.isNotEmpty())
        {
            // The number followed by as many spaces as it has digits leaves room around it.
            const auto font = button->getLabelFont().withHeight (button->getLabelFontSize());
            const auto padded = label + juce::String::repeatedString (" ", label.length());
            bounds.setWidth ((int) std::ceil (font.getStringWidthFloat (padded)));
        }

        if (previous != nullptr)
            bounds.setX (previous->getRight() + buttonSpacing);

        button->setBounds (bounds);

        // The divider after the first page button is the one at index 1, "labelDivider2";
        // "labelDivider1" stays where the skin put it. Dividers move only sideways.
        if (auto* divider = getDivider (i + 1))
            divider->setTopLeftPosition (button->getRight() + dividerOffset, divider->getY());

        previous = button;
    }

    if (nextButton != nullptr && previous != nullptr)
        nextButton->setTopLeftPosition (previous->getRight() + nextSpacing, nextButton->getY());

    // Last is placed from Next, so Next must already have moved.
    if (lastButton != nullptr && nextButton != nullptr)
        lastButton->setTopLeftPosition (nextButton->getRight() + lastSpacing, lastButton->getY());

    if (lastButton == nullptr)
        return;

    // The bar ends at Last and keeps its right edge where it was.
    const auto newWidth = lastButton->getRight();
    // x is shifted before the old width is overwritten. A bar at x 100 and 200 wide that grows to
    // 220 moves to x 80, and its right edge stays at 300. Repeating the layout with unchanged
    // labels shifts nothing.
    barBounds.setX (barBounds.getX() - (newWidth - barBounds.getWidth()));
    barBounds.setWidth (newWidth);
    setBounds (barBounds);
    setUnscaledBounds (barBounds.getX(), barBounds.getY(), barBounds.getWidth(), barBounds.getHeight());
}

//==============================================================================
void QELPaginationComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (! isEnabled())
        return;

    auto* control = dynamic_cast<QELEffectParam*> (source);

    if (control == nullptr || control->getChangeKind() != ParamChangeKind::discreteChange)
        return;

    if (isSource (firstButton, source))
    {
        currentPage = 1;
        postEvent (firstPageEvent, 1);
    }
    else if (isSource (prevButton, source))
    {
        // The page changes before the event is posted, so the event carries the new page. On the
        // first page nothing is posted.
        if (currentPage > 1)
            postEvent (previousPageEvent, --currentPage);
    }
    else if (isSource (nextButton, source))
    {
        if (currentPage < pageCount)
            postEvent (nextPageEvent, ++currentPage);
    }
    else if (isSource (lastButton, source))
    {
        currentPage = pageCount;
        postEvent (nextPageEvent, pageCount);
    }
    else
    {
        for (auto* button : pageButtons)
        {
            if (static_cast<juce::ChangeBroadcaster*> (button) == source)
            {
                // The page is read from the button's label, so this has to happen before
                // renumber() gives the button another number.
                currentPage = numberOf (*button);
                postEvent (pageButtonEvent, currentPage);
            }
        }
    }

    // Also runs when the page did not change, which brings the toggle states back in line with the
    // current page.
    renumber();
}

bool QELPaginationComponent::isSource (const std::unique_ptr<QELPaintedButton>& button,
                                       juce::ChangeBroadcaster* source) const
{
    // An empty slot matches no source.
    return button != nullptr && static_cast<juce::ChangeBroadcaster*> (button.get()) == source;
}

void QELPaginationComponent::postEvent (int code, int value)
{
    {
        // The lock covers only the two writes and is released before the message is sent.
        const juce::ScopedLock lock (eventLock);
        eventCode = code;
        eventValue = value;
    }

    // JUCE delivers change messages later and may merge several into one, so a listener sees only
    // the latest event.
    sendChangeMessage();
}

int QELPaginationComponent::numberOf (const QELPaintedButton& button)
{
    // A label that does not start with a number gives 0.
    return button.getParamName().getIntValue();
}
