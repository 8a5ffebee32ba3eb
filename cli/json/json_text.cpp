/*
 * Builds JSON text by appending to one string as values are written. Each value first calls
 * BeforeValue, which either continues the line after its key or starts a new indented line with a
 * comma where needed. Open and Close push and pop a per-level flag saying whether that level has
 * items yet. Strings get nlohmann-style escapes with invalid UTF-8 replaced, and doubles go
 * through nlohmann's own number formatter.
 */
#include "cli/json/json_text.h"

#include <array>
#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

namespace modal::cli {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD

bool InRange(unsigned char byte, unsigned char low, unsigned char high)
{
    return byte >= low && byte <= high;
}

// The length of the well-formed UTF-8 sequence at the start of text, or 0.
std::size_t SequenceLength(std::string_view text)
{
    // Reads the first byte unchecked, so the text must not be empty; both callers only call it
    // with text left.
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = at(0);
    // An ASCII byte is a sequence of one.
    if (lead < 0x80) return 1;
    // The range of the second byte, which rules out overlong forms,
    // surrogates and code points beyond U+10FFFF; the others are 80..BF.
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (InRange(lead, 0xC2, 0xDF)) {
        length = 2;
    } else if (InRange(lead, 0xE0, 0xEF)) {
        length = 3;
        // Per UTF-8: after E0 the second byte must be A0..BF, so E0 9F BF is refused; ED up to 9F
        // keeps out surrogates, and F0 and F4 bound four-byte forms the same way.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (InRange(lead, 0xF0, 0xF4)) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is also invalid.
    if (text.size() < length || !InRange(at(1), low, high)) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (!InRange(at(i), 0x80, 0xBF)) return 0;
    }
    return length;
}

} // namespace

// Each byte that does not start a valid sequence becomes one replacement and only that byte is
// skipped, so "a\xFFb" gives "a", the replacement, then "b".
std::string ValidUtf8(std::string_view text)
{
    std::string valid;
    valid.reserve(text.size());
    while (!text.empty()) {
        const std::size_t length = SequenceLength(text);
        if (length == 0) {
            valid += kReplacement;
            text.remove_prefix(1);
        } else {
            valid.append(text.substr(0, length));
            text.remove_prefix(length);
        }
    }
    return valid;
}

void JsonText::Key(std::string_view name)
{
    BeforeValue();
    AppendString(name);
    m_text += ": ";
    // Marks that the next value belongs on this line instead of starting its own.
    m_afterKey = true;
}

void JsonText::String(std::string_view text)
{
    BeforeValue();
    AppendString(text);
}

void JsonText::AppendString(std::string_view text)
{
    static const char kHex[] = "0123456789abcdef";
    m_text += '"';
    // Escaped as nlohmann escapes valid UTF-8, without ensure_ascii.
    while (!text.empty()) {
        const char c = text.front();
        if (static_cast<unsigned char>(c) >= 0x80) {
            const std::size_t length = SequenceLength(text);
            m_text.append(length == 0 ? kReplacement : text.substr(0, length));
            text.remove_prefix(length == 0 ? 1 : length);
            continue;
        }
        text.remove_prefix(1);
        switch (c) {
        case '\b':
            m_text += "\\b";
            break;
        case '\t':
            m_text += "\\t";
            break;
        case '\n':
            m_text += "\\n";
            break;
        case '\f':
            m_text += "\\f";
            break;
        case '\r':
            m_text += "\\r";
            break;
        case '"':
            m_text += "\\\"";
            break;
        case '\\':
            m_text += "\\\\";
            break;
        default:
            if (static_cast<unsigned char>(c) <= 0x1F) {
                m_text += "\\u00";
                m_text += kHex[static_cast<unsigned char>(c) >> 4];
                m_text += kHex[static_cast<unsigned char>(c) & 0xF];
            } else {
                m_text += c;
            }
        }
    }
    m_text += '"';
}

// Non-finite values are written as null. Printing the double directly would show the float's exact
// binary value: 0.1f would print as 0.10000000149011612, while this path gives "0.1".
void JsonText::Float(float value)
{
    if (!std::isfinite(value)) return Null();
    // The float's shortest text, read as a double, is printed back as that text.
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    double number = 0;
    std::from_chars(buffer, end, number);
    Double(number);
}

void JsonText::Double(double value)
{
    if (!std::isfinite(value)) return Null();
    BeforeValue();
    std::array<char, 64> buffer;
    const char* end = nlohmann::detail::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    m_text.append(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
}

void JsonText::Integer(std::int64_t value)
{
    BeforeValue();
    char buffer[24];
    m_text.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

void JsonText::Unsigned(std::uint64_t value)
{
    BeforeValue();
    char buffer[24];
    m_text.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

void JsonText::Bool(bool value)
{
    BeforeValue();
    m_text += value ? "true" : "false";
}

void JsonText::Null()
{
    BeforeValue();
    m_text += "null";
}

void OptionalFloat(JsonText& json, const std::optional<float>& value)
{
    if (value) return json.Float(*value);
    json.Null();
}

void OptionalDouble(JsonText& json, const std::optional<double>& value)
{
    if (value) return json.Double(*value);
    json.Null();
}

void OptionalBool(JsonText& json, const std::optional<bool>& value)
{
    if (value) return json.Bool(*value);
    json.Null();
}

void OptionalString(JsonText& json, const std::optional<std::string>& value)
{
    if (value) return json.String(*value);
    json.Null();
}

std::string JsonText::Finish()
{
    m_text += '\n';
    // Moves the text out, leaving m_text unspecified, so this is the last call on the object.
    return std::move(m_text);
}

void JsonText::Open(char bracket)
{
    BeforeValue();
    m_text += bracket;
    m_hasItems.push_back(false);
}

void JsonText::Close(char bracket)
{
    const bool hasItems = m_hasItems.back();
    m_hasItems.pop_back();
    // An empty container closes right after its opening bracket, as "[]"; a filled one closes on
    // its own line at the parent's indent.
    if (hasItems) {
        m_text += '\n';
        Indent(m_hasItems.size());
    }
    m_text += bracket;
}

// A member's value follows its key on the same line; any other value, and
// every key, starts a line of its own inside its object or array.
void JsonText::BeforeValue()
{
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    // A top-level value gets no comma, newline or indent.
    if (m_hasItems.empty()) return;
    // E.g. the second element of an array at depth 1 is preceded by ",\n" and two spaces.
    m_text += m_hasItems.back() ? ",\n" : "\n";
    m_hasItems.back() = true;
    Indent(m_hasItems.size());
}

void JsonText::Indent(std::size_t levels)
{
    m_text.append(2 * levels, ' ');
}

} // namespace modal::cli
