/*
 * Words the refusals that give a colour count or a line, and releases a gathered list only when it
 * is full.
 */
#include "formats/colour_list.h"

namespace formats {

std::string colour_count_error(std::size_t count) {
    return "holds " + std::to_string(count) + (count == 1 ? " colour" : " colours") + ", not 256";
}

std::string line_error(int line, std::string_view what) {
    return "line " + std::to_string(line) + ": " + std::string(what);
}

FileColoursResult ColourList::result() const {
    // A short list is refused, not padded: 255 gives "holds 255 colours, not 256".
    if (count != game::palette_colours) return common::failed(colour_count_error(count));
    return colours;
}

}  // namespace formats
