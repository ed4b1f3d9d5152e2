#include "platform/win32/PrivateProfile.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

namespace
{
constexpr std::size_t kMaxFileBytes = 1u << 20;

std::string_view Trim(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool SameName(std::string_view a, std::string_view b)
{
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

std::optional<std::string> FindValue(const char* fileName, std::string_view section, std::string_view key)
{
    std::ifstream file(fileName, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::string content;
    content.reserve(std::min<std::size_t>(kMaxFileBytes, 4096));
    char block[4096];
    while (content.size() < kMaxFileBytes && file.read(block, sizeof block).gcount() > 0)
        content.append(block,
                       std::min(static_cast<std::size_t>(file.gcount()), kMaxFileBytes - content.size()));

    bool inSection = false;
    std::string_view rest = content;
    while (!rest.empty())
    {
        const std::size_t end = rest.find('\n');
        const std::string_view line = Trim(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() == '[')
        {
            const std::size_t close = line.find(']');
            inSection = close != std::string_view::npos && SameName(Trim(line.substr(1, close - 1)), section);
            continue;
        }
        const std::size_t equals = line.find('=');
        if (!inSection || equals == std::string_view::npos || !SameName(Trim(line.substr(0, equals)), key))
            continue;
        std::string_view value = Trim(line.substr(equals + 1));
        if (value.size() >= 2 && value.front() == value.back() &&
            (value.front() == '"' || value.front() == '\''))
            value = value.substr(1, value.size() - 2);
        return std::string(value);
    }
    return std::nullopt;
}
} // namespace

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
                               LPCSTR fileName)
{
    if (buffer == nullptr || size == 0)
        return 0;
    std::optional<std::string> value;
    if (section != nullptr && key != nullptr && fileName != nullptr)
        value = FindValue(fileName, section, key);
    const std::string_view text =
        value ? std::string_view(*value) : std::string_view(defaultValue == nullptr ? "" : defaultValue);
    const std::size_t copied = std::min<std::size_t>(text.size(), size - 1);
    std::memcpy(buffer, text.data(), copied);
    buffer[copied] = '\0';
    return static_cast<DWORD>(copied);
}
