#pragma once
// The separator characters and fixed texts of the wire protocol. Each separator is one byte on
// the wire and one UTF-16 unit in a QString, so the same constant serves bytes and text.
#include <QLatin1String>

inline constexpr char MessageStart = '\x01';                 // first byte of a frame
inline constexpr char MessageEnd = '\x02';                   // last byte of a frame
inline constexpr char MessageTagSeperator = '\x03';          // after the length and every field
inline constexpr char MessageInnerTagSeperator = '\x04';     // between the fields of a price update
inline constexpr char MessageInnerTagSeperatortw = '\x05';   // between the columns of a record
inline constexpr char MessageInnerTagSeperatorthr = '\x06';  // between the records of a value
inline constexpr char MessageInnerTagSeperatorfou = '\x07';  // between the sections of a value
inline constexpr QLatin1String MESSAGE_SEPARATOR("=");       // between tag number and value

// Tag 160 of the login request and of the login data: the delimited text form.
inline constexpr QLatin1String MESSAGE_WIRE_TYPE("WIRE");
