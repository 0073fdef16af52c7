/*
 * Gives the preferences pages their shared tools: building widgets from a skin section, finding
 * them again by name and choosing a value from a popup menu. The create methods look up the
 * widget's skin element, build the widget and add it to the page as a visible child, while the
 * returned pointer makes the caller its owner. A widget the skin lacks comes back as nullptr,
 * which setCaption() accepts. runChoiceMenu() shows the choice as the button's caption but stores
 * nothing; that is left to the calling page.
 */
#include "PreferencesCategory.h"

#include "skin/SkinManager.h"
#include "widgets/PopupMenuRunner.h"
#include "widgets/QELDrawableButton.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/QELPaintedButton.h"

PreferencesCategory::PreferencesCategory (const juce::String& nameToUse, PreferencesDialog& owner)
    : dialog (owner), pageName (nameToUse)
{
    setName (nameToUse);
}

const juce::XmlElement* PreferencesCategory::findWidget (const juce::XmlElement* section,
                                                          const juce::String& widgetName)
{
    // A missing section gives the same nullptr as a missing widget, so the create methods need no
    // test of their own for it.
    return section != nullptr ? SkinManager::findWidget (*section, widgetName) : nullptr;
}

std::unique_ptr<QELLabelComponent> PreferencesCategory::createLabel (const SkinManager* skin,
                                                                     const juce::XmlElement* section,
                                                                     const juce::String& widgetName)
{
    const auto* element = findWidget (section, widgetName);

    if (skin == nullptr || element == nullptr)
        return {};

    // The skin properties are read first, so that a "string" attribute replaces whatever text they
    // put into the style.
    LabelStyle style;
    QELLabelComponent::readSkinProps (skin, element, style);

    // Some labels carry their text in a "string" attribute.
    if (element->hasAttribute ("string"))
        style.text = element->getStringAttribute ("string");

    auto label = QELLabelComponent::createFromProps (style);
    label->setName (widgetName);
    // The page does not own its child: the caller must keep the returned pointer, since dropping
    // it deletes the label and takes it off the page.
    addAndMakeVisible (*label);
    return label;
}

std::unique_ptr<QELPaintedButton> PreferencesCategory::createPaintedButton (const SkinManager* skin,
                                                                            const juce::XmlElement* section,
                                                                            const juce::String& widgetName,
                                                                            juce::ChangeListener* listener)
{
    auto button = QELPaintedButton::createFromSkin (skin, findWidget (section, widgetName), true);

    if (button == nullptr)
        return {};

    button->setName (widgetName);

    if (listener != nullptr)
        button->addChangeListener (listener);

    addAndMakeVisible (*button);
    return button;
}

std::unique_ptr<QELDrawableButton> PreferencesCategory::createDrawableButton (const SkinManager* skin,
                                                                              const juce::XmlElement* section,
                                                                              const juce::String& widgetName,
                                                                              juce::Button::Listener* listener)
{
    // Name and listener are handed over at creation, so unlike with the painted button neither is
    // set afterwards.
    auto button = QELDrawableButton::createFromSkin (skin, findWidget (section, widgetName), widgetName, listener, false);

    if (button == nullptr)
        return {};

    addAndMakeVisible (*button);
    return button;
}

juce::Component* PreferencesCategory::findChildWidget (const juce::String& widgetName) const
{
    // Looks at direct children and not deeper; when several share the name, the first in child
    // order is returned.
    for (auto* child : getChildren())
        if (child->getName() == widgetName)
            return child;

    return nullptr;
}

void PreferencesCategory::setCaption (QELDrawableButton* button, const juce::String& text)
{
    // An unchanged text ends here, which spares the button a needless refresh.
    if (button == nullptr || button->getValueText() == text)
        return;

    button->setValueText (text);
    button->refreshDisplay();
}

void PreferencesCategory::showChoiceCaption (QELDrawableButton* button, const ChoiceTable* table, int value)
{
    if (auto* text = ChoiceTable::findText (table, value))
        setCaption (button, text);
}

int PreferencesCategory::runChoiceMenu (QELDrawableButton& button, const ChoiceTable* table)
{
    // The menu's loop may delete the button before the answer comes back.
    juce::Component::SafePointer<QELDrawableButton> alive (&button);
    const auto choice = PopupMenuRunner::show (ChoiceTable::buildMenu (table),
                                               juce::PopupMenu::Options().withTargetComponent (&button));

    // A deleted button gives 0 even if an item was chosen, as the caption below can no longer be
    // set. Because 0 is also the popup's answer for a dismissed menu, a table value of 0 could not
    // be told apart from it.
    if (alive == nullptr || choice == 0)
        return 0;

    showChoiceCaption (&button, table, choice);
    return choice;
}
