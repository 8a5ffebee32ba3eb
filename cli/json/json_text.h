#pragma once

// JSON text written as it goes, with no tree of values behind it: a sweep of
// millions of points costs what its CSV costs. The layout is that of
// nlohmann::json's dump(2) for the same value, byte for byte (two spaces per
// level, one member or element per line, "[]" and "{}" when empty), and a
// double is written by nlohmann's own shortest round-trip conversion.
//
// Text from outside (file contents, paths, findings) may hold bytes that are
// not UTF-8; the JSON is always valid UTF-8: every byte that does not belong
// to a well-formed UTF-8 sequence is written as U+FFFD, one for each byte.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace modal::cli {

class JsonText {
public:
    void BeginObject() { Open('{'); }
    void EndObject() { Close('}'); }
    void BeginArray() { Open('['); }
    void EndArray() { Close(']'); }

    // The name of the next member of the object being written.
    void Key(std::string_view name);

    void String(std::string_view text);
    // The float's shortest text that reads back to it, read as a double;
    // null when it is not finite.
    void Float(float value);
    void Double(double value); // null when not finite
    void Integer(std::int64_t value);
    void Unsigned(std::uint64_t value);
    void Bool(bool value);
    void Null();

    // The text written so far; once the outermost value is closed, the whole
    // JSON text with a line end after it.
    std::string Finish();

private:
    void Open(char bracket);
    void Close(char bracket);
    void BeforeValue();
    void AppendString(std::string_view text);
    void Indent(std::size_t levels);

    std::string m_text;
    std::vector<bool> m_hasItems; // one per open object or array
    bool m_afterKey = false;
};

// The value, or null when there is none.
void OptionalFloat(JsonText& json, const std::optional<float>& value);
void OptionalDouble(JsonText& json, const std::optional<double>& value);
void OptionalBool(JsonText& json, const std::optional<bool>& value);
void OptionalString(JsonText& json, const std::optional<std::string>& value);

// The text as valid UTF-8: each byte that is not part of a well-formed
// sequence (a stray continuation byte, a cut sequence, an overlong form, a
// surrogate, a code point beyond U+10FFFF) becomes U+FFFD.
std::string ValidUtf8(std::string_view text);

} // namespace modal::cli
