#pragma once

// Text the model makes for people to read (the design check's figures, the
// ideal response, the margins) kept as its pieces: each a template with
// %1..%9 for its arguments, numbers already written. Text() joins them into
// the program's own line, the one the command line and the report print;
// the window translates each template into its language before filling it.
// The templates are marked with QT_TRANSLATE_NOOP so Qt's lupdate finds
// them in the model's sources; the model itself needs nothing from Qt.

#include <string>
#include <string_view>
#include <vector>

#ifndef QT_TRANSLATE_NOOP
// As Qt defines it: the text itself.
#define QT_TRANSLATE_NOOP(scope, x) x
#endif

namespace modal {

// The translation context of every template the model marks (the one each
// QT_TRANSLATE_NOOP names): the figures' templates are Russian, translated
// into English; the findings' are English, translated into Russian.
inline constexpr char kShownTextContext[] = "modal::Model";

struct TextPiece {
    const char* format; // a template marked with QT_TRANSLATE_NOOP, or "%1" for text that is not translated
    std::vector<std::string> args;
};

struct ShownLine {
    std::vector<TextPiece> pieces;

    ShownLine& Add(const char* format, std::vector<std::string> args = {});
    ShownLine& Add(const ShownLine& more);
    std::string Text() const;
};

// The template with each %n (n = 1..9) replaced by the n-th argument; any
// other '%' stays as it is.
std::string FillTemplate(std::string_view format, const std::vector<std::string>& args);

} // namespace modal
