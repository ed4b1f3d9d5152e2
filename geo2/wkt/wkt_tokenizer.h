// Character state machine that cuts a WKT text into tokens, one token per advance and scan.
#pragma once

#include "geo2/wkt/wkt_token.h"

#include <cstdint>
#include <string>

namespace Vek::geo2::wkt
{

class wkt_tokenizer
{
public:
    // Texts of 4 GiB and more do not fit the token offsets and are refused with std::length_error.
    explicit wkt_tokenizer(const std::string& text);

    // Starts the next token after the current one; returns whether scan must follow to complete it.
    bool advance();
    // Extends the current token character by character until its kind ends it.
    void scan();
    // Gives the current token's last character back to the text.
    void unread();

    // The next token: advance, and scan when needed. The empty undetermined token marks the end.
    wkt_token next();

    wkt_token current() const { return {text_, start_, length_, kind_}; }
    bool at_end() const { return kind_ == undetermined && length_ == 0 && start_ >= text_->size(); }

private:
    void scan_quoted_text();
    bool has_more() const { return start_ + length_ < text_->size(); }

    const std::string* text_;
    uint32_t start_ = 0;
    uint32_t length_ = 0;
    int32_t kind_ = undetermined;
    int32_t pending_ = undetermined;
};

} // namespace Vek::geo2::wkt
