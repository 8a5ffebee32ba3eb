/*
 * A ShownLine collects template pieces with their arguments. Text fills each piece with
 * FillTemplate and joins them in order. Add returns the line itself, so calls can chain.
 */
#include "model/core/shown_text.h"

namespace modal {

ShownLine& ShownLine::Add(const char* format, std::vector<std::string> args)
{
    pieces.push_back({format, std::move(args)});
    return *this;
}

ShownLine& ShownLine::Add(const ShownLine& more)
{
    // Appends copies of the other line's pieces after this line's own.
    pieces.insert(pieces.end(), more.pieces.begin(), more.pieces.end());
    return *this;
}

std::string ShownLine::Text() const
{
    std::string text;
    for (const TextPiece& piece : pieces)
        text += FillTemplate(piece.format, piece.args);
    return text;
}

std::string FillTemplate(std::string_view format, const std::vector<std::string>& args)
{
    std::string text;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char next = i + 1 < format.size() ? format[i + 1] : '\0';
        // "a%2b" with {"x","y"} gives "ayb". "%0", "%x", or "%3" with only two arguments are
        // copied literally.
        if (format[i] == '%' && next >= '1' && next <= '9' && static_cast<std::size_t>(next - '1') < args.size()) {
            text += args[static_cast<std::size_t>(next - '1')];
            ++i;
        } else {
            text += format[i];
        }
    }
    return text;
}

} // namespace modal
