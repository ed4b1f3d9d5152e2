#include "classicgeo/shifts/ClassicShiftCode.h"

#include <algorithm>
#include <cctype>

namespace
{
bool ContainsNoCase(std::string text, const char* lowerPart)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text.find(lowerPart) != std::string::npos;
}

struct Code
{
    int method;
    int id;
};

Code Codes(int epsgMethodCode, const std::string& dataFileName)
{
    switch (epsgMethodCode)
    {
    case 0:
    case 1031:
    case 1032:
    case 1033:
        return {0, 0};
    case 1034:
    case 1061:
        return {10, 100};
    case 1041:
    case 9648:
        return {7, 54};
    case 1053:
    case 1056:
        return {20, 60};
    case 1066:
        return {4, 51};
    case 1450:
        return {1, 1};
    case 1612:
        return {1, 201};
    case 4831:
        return {8, 58};
    case 7952:
        return {6, 53};
    case 7953:
        return {16, 55};
    case 8653:
        return {1, 101};
    case 9281:
        return {19, 159};
    case 9282:
        return {9, 59};
    case 9605:
        return {11, 61};
    case 9613:
        return {ContainsNoCase(dataFileName, "hpgn") ? 3 : 2, -1};
    case 9615:
        return {12, -1};
    case 9633:
        return ContainsNoCase(dataFileName, "ostn02") ? Code{6, 53} : Code{16, 55};
    case 15740:
        return {5, 52};
    default:
        return {-1, -1};
    }
}
} // namespace

int GetClassicShiftCode(int epsgMethodCode, const std::string& dataFileName, bool asMethod)
{
    const Code code = Codes(epsgMethodCode, dataFileName);
    return asMethod ? code.method : code.id;
}
