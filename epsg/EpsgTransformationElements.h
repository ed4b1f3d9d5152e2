// The pieces every transformation text of the dataset is made of, in its TRANSFORM form (0) and its
// GEOGTRAN form (1).
#pragma once
#include "epsg/EpsgDatabase.h"
#include "geo2/wkt/number_text.h"
#include <limits>
#include <string>

namespace Vek::geo2::transformation_text
{
inline constexpr int32_t kTransformForm = 0;
// The extra decimals of balanced numbers in the EPSG texts.
inline constexpr int32_t kExtraDecimals = 2;

inline std::string Opening(int32_t form, const std::string& name)
{
    return (form == kTransformForm ? "TRANSFORM[" : "GEOGTRAN[") + EpsgDatabase::Quote(name) + ",";
}

inline std::string MethodNode(int32_t form, const std::string& keyword)
{
    return form == kTransformForm ? "PARAM_MT[" + EpsgDatabase::Quote(keyword) + ","
                                  : "METHOD[" + EpsgDatabase::Quote(keyword) + "],";
}

inline std::string TextParameter(const std::string& name, const std::string& value)
{
    return "PARAMETER[" + EpsgDatabase::Quote(name) + "," + EpsgDatabase::Quote(value) + "],";
}

// The accuracy and the method's authority that close a PARAM_MT.
inline std::string ParamMtClosing(double accuracy, epsg_code methodCode)
{
    return "PARAMETER[\"transformation_accuracy\"," + wkt::number_text(accuracy, -1, kExtraDecimals) + "]," +
           EpsgDatabase::AuthorityWkt(methodCode) + "],";
}

// The code of the transformation a signed code names; 0, which names none, for the one negative code
// without a positive counterpart.
inline epsg_code AbsoluteCode(epsg_code code)
{
    if (code == std::numeric_limits<epsg_code>::min())
        return 0;
    return code < 0 ? -code : code;
}

// Appends the element and its comma; nothing for an element that could not be built.
inline void AppendElement(std::string& text, const std::string& element)
{
    if (!element.empty())
        text += element + ",";
}
} // namespace Vek::geo2::transformation_text
