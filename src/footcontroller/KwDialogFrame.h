#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class QELDrawableButton;
class QELEffectParam;
class QELLabelComponent;
class SkinManager;

/**
    The frame of a foot-controller editor dialog: a panel in the middle of the 1280 x 932 design
    frame with a title strip, its close button and title label from the dialog's skin section,
    and the dimmed overlay around it. The dialog owns the frame and adds its own controls inside
    the inner area, under the title strip.
*/
class KwDialogFrame final
{
public:
    /** The height of the title strip above the inner area. */
    static constexpr int titleHeight = 28;

    KwDialogFrame();
    ~KwDialogFrame();

    /** Places a panel of the size centred on (640, 466) and the inner area under its title strip. */
    void setPanelSize (int width, int height);

    /** Takes the section's "btnClose" (placed at the panel's origin plus its position, reporting to
        the listener) and "labelTitle" (over the title strip, or the given area when it is not
        empty) into the owner, replacing those it held. Nothing is built from a missing section. */
    void build (const SkinManager* skin, const juce::XmlElement* section, juce::Component& owner,
                juce::Button::Listener& listener, juce::Rectangle<int> titleArea = {});

    /** Takes the close button and the title off the owner and deletes them. */
    void clear (juce::Component& owner);

    /** Dims the whole dialog and fills the panel and the inner area, the inner area's top corners
        square; nothing while the owner is hidden. */
    void paint (juce::Graphics& g, const juce::Component& owner) const;

    /** Dims the area and fills the panel and the inner area, the inner area's top corners square. */
    static void paintPanel (juce::Graphics& g, juce::Rectangle<int> panelArea, juce::Rectangle<int> innerArea);

    /** Whether a mouse press lands outside the panel. */
    bool isOutsidePanel (const juce::MouseEvent& event, juce::Component& owner) const;

    /** Whether the control has a text entry open: its own, or a drop-down's value editor. */
    static bool isEditing (const QELEffectParam& control);

    /** Gives the close button the owner's scale. */
    void applyScale (double scale, bool apply);

    juce::Rectangle<int> getPanel() const noexcept { return panel; }
    juce::Rectangle<int> getInner() const noexcept { return inner; }
    QELDrawableButton* getCloseButton() const noexcept { return closeButton.get(); }
    QELLabelComponent* getTitleLabel() const noexcept { return titleLabel.get(); }

private:
    juce::Rectangle<int> panel, inner;
    std::unique_ptr<QELDrawableButton> closeButton;
    std::unique_ptr<QELLabelComponent> titleLabel;

    JUCE_DECLARE_NON_COPYABLE (KwDialogFrame)
};
