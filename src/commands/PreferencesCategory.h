#pragma once

#include "ChoiceTable.h"
#include "skin/QELResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class PreferencesDialog;
class SkinManager;

/**
    One page of the preferences: a component in the dialog's page area, named by its category.
    A page reads its widgets from its own skin section and shows the settings in them; every
    change a user makes is stored in the settings at once.
*/
class PreferencesCategory : public juce::Component,
                            public QELResizableComponent
{
public:
    /** A page of the dialog with the given name, which is its category text. */
    PreferencesCategory (const juce::String& pageName, PreferencesDialog& owner);

    /** Shows the current settings in the page's controls. */
    virtual void refreshFromSettings() = 0;

    /** Enables or disables the page's editable controls; its labels stay enabled. */
    virtual void setControlsEnabled (bool shouldBeEnabled) = 0;

    const juce::String& getPageName() const noexcept { return pageName; }

    /** The page's widget of this skin name, or nullptr when the skin has none. */
    juce::Component* findChildWidget (const juce::String& widgetName) const;
    PreferencesDialog& getDialog() const noexcept { return dialog; }

    void applyScale (bool useTransform) override { applyScaleToComponent (*this, useTransform); }

protected:
    /** The widget of the page's skin section with this name, or nullptr. */
    static const juce::XmlElement* findWidget (const juce::XmlElement* section, const juce::String& widgetName);

    /** A label made from the widget's skin style and added to the page; nullptr when absent. */
    std::unique_ptr<class QELLabelComponent> createLabel (const SkinManager* skin, const juce::XmlElement* section,
                                                          const juce::String& widgetName);

    /** A painted button made from the widget's skin style, wanting the keyboard focus, with the
        listener hearing its change messages, and added to the page; nullptr when absent. */
    std::unique_ptr<class QELPaintedButton> createPaintedButton (const SkinManager* skin, const juce::XmlElement* section,
                                                                 const juce::String& widgetName,
                                                                 juce::ChangeListener* listener);

    /** An image button made from the widget's skin element, the listener hearing its clicks,
        added to the page; nullptr when absent. */
    std::unique_ptr<class QELDrawableButton> createDrawableButton (const SkinManager* skin,
                                                                   const juce::XmlElement* section,
                                                                   const juce::String& widgetName,
                                                                   juce::Button::Listener* listener);

    /** Shows the text as the button's caption, when it differs. */
    static void setCaption (class QELDrawableButton* button, const juce::String& text);

    /** Shows the table's text of the value as the caption; a value outside the table keeps the
        caption. */
    static void showChoiceCaption (class QELDrawableButton* button, const ChoiceTable* table, int value);

    /** Shows the table's menu at the button and waits: the chosen value with its caption shown,
        or 0 for a dismissed menu. */
    static int runChoiceMenu (class QELDrawableButton& button, const ChoiceTable* table);

private:
    PreferencesDialog& dialog;
    const juce::String pageName;

    JUCE_DECLARE_NON_COPYABLE (PreferencesCategory)
};
