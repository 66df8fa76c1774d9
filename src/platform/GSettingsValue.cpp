/*
 * Looks up a schema, then a key in it, and copies the value out as a QString; a step that finds
 * nothing ends with no value.
 */
#include "platform/GSettingsValue.h"

#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

namespace GSettingsValue {

// GIO aborts on an unknown schema or key, so both are looked up first.
std::optional<QString> string(const char* schemaId, const char* key)
{
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (!source)
        return std::nullopt;
    // TRUE searches the parent sources too, not just the first one.
    GSettingsSchema* schema = g_settings_schema_source_lookup(source, schemaId, TRUE);
    if (!schema)
        return std::nullopt;
    std::optional<QString> out;
    if (g_settings_schema_has_key(schema, key)) {
        GSettings* settings = g_settings_new_full(schema, nullptr, nullptr);
        GVariant* value = g_settings_get_value(settings, key);
        // The text belongs to the variant, so it is copied before the unref below; a key of
        // another type leaves the result empty.
        if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING))
            out = QString::fromUtf8(g_variant_get_string(value, nullptr));
        g_variant_unref(value);
        g_object_unref(settings);
    }
    g_settings_schema_unref(schema);
    return out;
}

} // namespace GSettingsValue
