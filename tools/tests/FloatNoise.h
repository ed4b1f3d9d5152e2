// The values of a program's text that carry float noise: a decimal printed with the last-bit tail of a
// binary scaling (20.700000000000003 for 20.7), outside the fields a sensor gives as binary floats.
#pragma once

#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace Vek::TestSupport
{
// Per keyword, the fields whose value is a binary float at the sensor (IEEE doubles, radians turned into
// degrees, a sounding rotated by the heading): the shortest text that reads back is all there is, and
// the fixtures' round values show its last bit. A field is the navigation slot's name or the key of the
// value (roll=, latitude=, values=).
inline const std::map<std::string, std::set<std::string>>& BinaryFloatFields()
{
    static const std::map<std::string, std::set<std::string>> fields{
        // Latitude, longitude, roll, pitch, heading and rotation rates are doubles in radians.
        {"LEICA_IPAS20", {"latitude", "longitude", "roll", "pitch", "GYRO", "ROT_X", "ROT_Y", "ROT_Z"}},
        // The soundings are turned by the heading into the vessel's frame.
        {"WASSP_X230", {"values"}},
    };
    return fields;
}

// "field=text" for each value of text (the key=value pairs of its lines, a comma list value by value)
// whose text is a decimal with a tail of four or more zeros or nines and at most two digits after it in
// 15 or more significant digits, the field not one of the keyword's binary floats.
inline std::vector<std::string> FloatNoise(const std::string& keyword, const std::string& text)
{
    static const std::regex pair("(?:^|[ \"])(?:name=\"([^\"]*)\"[^\n]*?value|([A-Za-z_][A-Za-z_0-9]*))="
                                 "(-?[0-9][-0-9.,e+]*)");
    static const std::regex noise("-?[0-9]*\\.?[0-9]*?(0{4,}|9{4,})[0-9]{0,2}(e[-+][0-9]+)?");
    const auto binary = BinaryFloatFields().find(keyword);
    std::vector<std::string> noisy;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pair); it != std::sregex_iterator(); ++it)
    {
        const std::string field = (*it)[1].matched ? (*it)[1].str() : (*it)[2].str();
        if (binary != BinaryFloatFields().end() && binary->second.contains(field))
            continue;
        const std::string values = (*it)[3];
        for (size_t start = 0; start <= values.size();)
        {
            const size_t end = std::min(values.find(',', start), values.size());
            const std::string value = values.substr(start, end - start);
            start = end + 1;
            int significant = 0;
            for (const char c : value.substr(0, value.find('e')))
                significant += c >= '1' && c <= '9' ? 1 : c == '0' && significant > 0 ? 1 : 0;
            if (significant >= 15 && std::regex_match(value, noise))
                noisy.push_back(field + "=" + value);
        }
    }
    return noisy;
}
} // namespace Vek::TestSupport
