// The shape of every JSON document the programs write (kalvoro3ctl --json,
// the MQTT frame messages): each carries "schema" with its number. Schema 2
// (V4.0): camelCase keys, names of words and frame columns as values, times
// in ISO 8601 with their offset. Schema 3, of the frames alone: schema 2 with
// "seq" and the time with microseconds. Documents without "schema" are of the
// shapes before V4.0.
#pragma once

#include <QLatin1StringView>

namespace publish {

inline constexpr int kJsonSchema = 2;
// Frames: measure --json lines and the MQTT frame messages.
inline constexpr int kFrameJsonSchema = 3;
inline constexpr QLatin1StringView kJsonSchemaKey{"schema"};

} // namespace publish
