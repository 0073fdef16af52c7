#pragma once

#include "skin/QELResizableComponent.h"
#include "skin/SkinManager.h"

class QELLabelComponent;
class QELPaintedButton;

/**
    The page selector under a long result list: First and Prev, five page-number buttons
    between divider labels, then Next and Last, all built from the skin element
    "PaginationWidget".

    Its owner gives it the item count and the page size. The bar shows itself only while there
    is more than one page, keeps the five numbers around the current page, enables only the
    buttons that lead somewhere and tells its owner of every page change through a change
    message; the owner reads the event with getLastEvent(). The page buttons are as wide as
    their numbers need, and the bar grows or shrinks to the left, keeping its right edge.
*/
class QELPaginationComponent : public juce::Component,
                               public QELResizableComponent,
                               public juce::ChangeListener,
                               public juce::ChangeBroadcaster
{
public:
    /** The event codes of getLastEvent(). */
    enum EventCode
    {
        noEvent = 0,
        firstPageEvent = 1,    ///< First: the value is 1
        previousPageEvent = 2, ///< Prev: the value is the new page
        pageButtonEvent = 3,   ///< a page button: the value is its number
        nextPageEvent = 4      ///< Next or Last: the value is the new page
    };

    static constexpr int numPageButtons = 5;
    static constexpr int numDividers = 6;

    /** Builds the children of the element ("btnFirst", "btnPrev", "btn1" to "btn5", "btnNext",
        "btnLast" as painted buttons, "labelDivider1" to "labelDivider6" as labels; other
        children are skipped), lays them out, selects the first page button and takes the
        element's "bounds". Without a skin or an element the bar has no children. */
    QELPaginationComponent (const SkinManager* skin, const juce::XmlElement* element);
    ~QELPaginationComponent() override;

    /** The item count and the page size (a size of 0 gives one page; a negative count counts
        as 0). More than one page shows the bar; otherwise it hides and goes back to page 1.
        A current page beyond the new page count becomes the last page. */
    void setItemCount (int itemCount, int itemsPerPage);

    /** Goes to the page and renumbers; a page outside 1 to the page count changes nothing. */
    void setCurrentPage (int page);

    int getCurrentPage() const noexcept { return currentPage; }
    int getPageCount() const noexcept { return pageCount; }
    int getItemCount() const noexcept { return itemCount; }

    /** The last event's code (EventCode), its value in value. Safe from any thread. */
    int getLastEvent (int& value) const;

    /** Shows the bar while there is more than one page; otherwise hides it and goes back to
        page 1. */
    void updateVisibility();

    /** Back to page 1 with no items and no page selected. */
    void reset();

    //==============================================================================
    enum class Navigation
    {
        first,
        previous,
        next,
        last
    };

    /** A navigation button, or nullptr when the skin has none. */
    QELPaintedButton* getNavigationButton (Navigation which) const noexcept;

    /** Page button 0 to 4, or nullptr. */
    QELPaintedButton* getPageButton (int index) const noexcept;

    /** Divider 0 to 5, or nullptr. */
    QELLabelComponent* getDivider (int index) const noexcept;

    /** The page button that shows the current page, or nullptr. */
    QELPaintedButton* getSelectedPageButton() const noexcept { return selectedPageButton; }

    //==============================================================================
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void applyScale (bool apply) override { applyScaleToComponent (*this, apply); }
    void paint (juce::Graphics&) override {}

private:
    void addButton (std::unique_ptr<QELPaintedButton>& slot, const SkinManager& skin, const juce::XmlElement& element);
    void renumber();
    void selectPageButton (QELPaintedButton* button);
    void updateEnablement();
    void layOutPageButtons();
    void postEvent (int code, int value);
    bool isSource (const std::unique_ptr<QELPaintedButton>& button, juce::ChangeBroadcaster* source) const;
    static int numberOf (const QELPaintedButton& button);

    juce::Rectangle<int> barBounds;
    int buttonSpacing = 0;
    int dividerOffset = 0;
    int nextSpacing = 0, lastSpacing = 0;

    std::unique_ptr<QELPaintedButton> firstButton, prevButton, nextButton, lastButton;
    std::unique_ptr<QELPaintedButton> pageButtonSlots[numPageButtons];
    juce::Array<QELPaintedButton*> pageButtons;
    std::unique_ptr<QELLabelComponent> dividers[numDividers];

    int itemCount = 0;
    int itemsPerPage = 0;
    int pageCount = 0;
    int currentPage = 1;
    QELPaintedButton* selectedPageButton = nullptr;

    juce::CriticalSection eventLock;
    int eventCode = noEvent;
    int eventValue = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QELPaginationComponent)
};
