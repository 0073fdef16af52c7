#pragma once

#include <optional>

/**
    A key of the settings file with the type of its value: its name in the file, the value a file
    without it gives, and the range rule that every value read or set passes through.

    The keys are constants, declared once in SettingKeys.h; GlobalConfiguration::get() and set()
    take them.
*/
template <typename ValueType>
struct SettingKey
{
    using Value = ValueType;

    /** The key's name in the settings file. */
    const char* name;

    /** The value when the settings file lacks the key. The configuration may give a product's
        own default instead (the port names, the start-up reads). */
    Value defaultValue;

    /** Brings a value into the key's range; none takes every value as it is. */
    Value (*limit) (Value) = nullptr;

    /** The value before the settings are read, for the few keys where it is not the default. */
    std::optional<Value> valueBeforeReading = {};
};
