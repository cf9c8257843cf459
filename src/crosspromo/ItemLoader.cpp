/*
 * Turns one JSON entry of the built-in app list into an ItemElement; a value that is not an object
 * is refused with a FieldError that shows the expected shape and what was found.
 */
#include "crosspromo/ItemLoader.h"

#include <nlohmann/json.hpp>

using Orvane::MoreAppsPage::ItemLoader;

ItemLoader::ItemElement FieldCodec<ItemLoader::ItemElement>::read(const Json& v, FieldContext& context) {
    if (!v.is_object())
        throw FieldError("expected an app entry {\"AppIcon\": ..., \"AppName\": ..., \"AppId\": ...}, got " +
                         describeJson(v));
    ItemLoader::ItemElement element;
    RecordReader record(v, context);
    record.field("AppIcon", element.AppIcon);
    record.field("AppName", element.AppName);
    record.field("AppId", element.AppId);
    record.finish();
    return element;
}
