#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>

class ZibChangeTableListBox;
class ZibChangeDetailsComponent;
class QELPaginationComponent;
class QELWindowSplitter;

/**
    The widgets of the exchange dialog that its skin section names, owned by name, with typed
    shortcuts to those the dialog drives most. Every one may be missing: a skin without it
    leaves its pointer null and find() answers null.
*/
struct ZibChangeWidgets
{
    ZibChangeWidgets();
    ~ZibChangeWidgets();

    /** Takes a widget under its skin name; one of the same name is replaced. A name always
        gives the same kind of widget, so the builder sets the shortcut of a replaced one anew. */
    juce::Component* add (const juce::String& name, std::unique_ptr<juce::Component> widget);

    /** The widget of the name, or null. */
    juce::Component* find (const juce::String& name) const;

    /** The widget of the name as the type, or null. */
    template <typename Type>
    Type* get (const juce::String& name) const
    {
        return dynamic_cast<Type*> (find (name));
    }

    /** Shows or hides the widget of the name, when there is one. */
    void setVisible (const juce::String& name, bool visible) const;

    std::map<juce::String, std::unique_ptr<juce::Component>> byName;

    ZibChangeTableListBox* presetsTable = nullptr;
    ZibChangeTableListBox* cabsTable = nullptr;
    ZibChangeDetailsComponent* details = nullptr;
    QELPaginationComponent* pagination = nullptr;
    QELWindowSplitter* splitter = nullptr;
    juce::TextEditor* searchEditor = nullptr;
    juce::TextEditor* filterEditor = nullptr;

    JUCE_DECLARE_NON_COPYABLE (ZibChangeWidgets)
};
