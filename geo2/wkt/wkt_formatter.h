// Lays WKT tokens out as text: compact, or one keyword per line indented by its bracket depth.
#pragma once

#include "geo2/wkt/wkt_token.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vek::geo2::wkt
{

class wkt_object;

class wkt_formatter
{
public:
    bool pretty = true;
    char indent_char = ' ';
    int32_t indent_width = 4;
    bool space_before_comma = false;
    bool space_after_comma = false;
    bool break_before_open = false;
    bool break_before_close = false;
    // Each keyword starts a line (true), or each opening bracket and comma ends one (false).
    bool keyword_per_line = true;
    // 0 keeps brackets as they are, 1 writes square ones, 2 round ones.
    int32_t bracket_style = 0;
    // Lower-case keywords whose objects stay on one line.
    std::vector<std::string> inline_keywords;

    std::string format(const wkt_token_list& tokens) const;
    // The text tokenized with only white space dropped; bracket errors are laid out as they stand.
    std::string format(const std::string& text) const;
    std::string format(const wkt_object& node) const;

    void set_inline_keywords(const std::vector<std::string>& keywords);
    void use_default_inline_keywords();
};

} // namespace Vek::geo2::wkt
