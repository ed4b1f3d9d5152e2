#include "core/text/SystemLanguage.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
struct Language
{
    const char* code;
    WORD primary;
};

// ISO 639-1 codes and the Windows primary language numbers.
const Language Languages[] = {
    {"ar", 0x01}, {"bg", 0x02}, {"ca", 0x03}, {"zh", 0x04}, {"cs", 0x05}, {"da", 0x06}, {"de", 0x07},
    {"el", 0x08}, {"en", 0x09}, {"es", 0x0A}, {"fi", 0x0B}, {"fr", 0x0C}, {"he", 0x0D}, {"hu", 0x0E},
    {"is", 0x0F}, {"it", 0x10}, {"ja", 0x11}, {"ko", 0x12}, {"nl", 0x13}, {"nb", 0x14}, {"nn", 0x14},
    {"no", 0x14}, {"pl", 0x15}, {"pt", 0x16}, {"ro", 0x18}, {"ru", 0x19}, {"hr", 0x1A}, {"sk", 0x1B},
    {"sq", 0x1C}, {"sv", 0x1D}, {"th", 0x1E}, {"tr", 0x1F}, {"ur", 0x20}, {"id", 0x21}, {"uk", 0x22},
    {"be", 0x23}, {"sl", 0x24}, {"et", 0x25}, {"lv", 0x26}, {"lt", 0x27}, {"fa", 0x29}, {"vi", 0x2A},
    {"eu", 0x2D}, {"mk", 0x2F}, {"af", 0x36}, {"fo", 0x38}, {"hi", 0x39}, {"ms", 0x3E}, {"gl", 0x56},
};

constexpr WORD SublangDefault = 0x01;
constexpr WORD English = 0x09;

LANGID MakeLangId(WORD primary)
{
    return static_cast<LANGID>(SublangDefault << 10 | primary);
}
} // namespace

LANGID GetSystemDefaultLangID()
{
    return Vek::core::LangIdOfLocale(std::getenv("LANG"));
}

LANGID Vek::core::LangIdOfLocale(const char* lang)
{
    if (lang == nullptr || *lang == '\0' || std::strcmp(lang, "POSIX") == 0 || std::strcmp(lang, "C") == 0 ||
        std::strncmp(lang, "C.", 2) == 0)
        return MakeLangId(English);
    const std::string code(lang, std::strcspn(lang, "_.@"));
    for (const Language& language : Languages)
        if (code == language.code)
            return MakeLangId(language.primary);
    return 0;
}
