#include "ParamDefinition.h"

ParamDefinition::Properties ParamDefinition::getProperties() const
{
    const juce::ScopedLock sl (propertiesLock);
    return properties;
}

void ParamDefinition::setProperties (const Properties& newProperties)
{
    {
        const juce::ScopedLock sl (propertiesLock);
        properties = newProperties;
    }

    setChanged (true);
}

int ParamDefinition::getNumValueNames() const
{
    const juce::ScopedLock sl (namesLock);
    return valueNames.size();
}

bool ParamDefinition::getValueName (int index, juce::String& out) const
{
    const juce::ScopedLock sl (namesLock);

    if (! juce::isPositiveAndBelow (index, valueNames.size()))
        return false;

    out = valueNames[index];
    return true;
}

juce::StringArray ParamDefinition::getValueNames() const
{
    const juce::ScopedLock sl (namesLock);
    return valueNames;
}

void ParamDefinition::setValueName (int index, const juce::String& name)
{
    {
        const juce::ScopedLock sl (namesLock);

        if (! juce::isPositiveAndBelow (index, valueNames.size()))
            return;

        valueNames.set (index, name);
    }

    setChanged (true);
}

void ParamDefinition::addValueName (const juce::String& name)
{
    {
        const juce::ScopedLock sl (namesLock);
        valueNames.add (name);
    }

    setChanged (true);
}

void ParamDefinition::clearValueNames()
{
    {
        const juce::ScopedLock sl (namesLock);
        valueNames.clear();
    }

    setChanged (true);
}

bool ParamDefinition::getValue (int index, int& out) const
{
    const juce::ScopedLock sl (valuesLock);

    if (! juce::isPositiveAndBelow (index, values.size()))
        return false;

    out = values.getUnchecked (index);
    return true;
}

void ParamDefinition::addValue (int value)
{
    {
        const juce::ScopedLock sl (valuesLock);
        values.add (value);
    }

    setChanged (true);
}

bool ParamDefinition::hasChanged() const
{
    const juce::ScopedLock sl (flagLock);
    return changed;
}

void ParamDefinition::setChanged (bool isChanged)
{
    const juce::ScopedLock sl (flagLock);
    changed = isChanged;
}

void ParamDefinition::clearValues()
{
    {
        const juce::ScopedLock sl (valuesLock);
        values.clear();
    }

    setChanged (true);
}
