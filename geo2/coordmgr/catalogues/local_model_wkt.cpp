/*
 * Builds the WKT of a local geoid or height level model from a template number and a file name.
 * Both public functions first reject numbers other than 900 and 1900, then parse a fixed PARAM_MT
 * text and put the file name into the parsed tree. One returns that tree as text, the other wraps
 * it in a TRANSFORM with coordinate systems that the caller's crs_wkt supplies. No state is kept
 * between calls.
 */
#include "geo2/coordmgr/catalogues/local_model_wkt.h"

#include "core/files/FileSystem.h"
#include "geo2/wkt/wkt_keywords.h"
#include "geo2/wkt/wkt_object.h"

namespace Vek::geo2::wkt
{
namespace
{
const std::string meter = R"(UNIT["meter",1,AUTHORITY["EPSG","9001"]])";

std::string template_text(bool level)
{
    // The level flag switches only the method name, the model name and the vek_id; the file name
    // is left empty for filled_template to set.
    return std::string("PARAM_MT[\"") + (level ? "Height_Correction_Model" : "Geoid_Height_Model") +
           "\",PARAMETER[\"geoid_model_name\",\"" + (level ? "Height Level" : "Geoid Height") +
           "\"],PARAMETER[\"geoid_model_file\",\"\"],PARAMETER[\"file_format\",\"VGF\"],"
           "PARAMETER[\"file_type\",\"binary\"],PARAMETER[\"file_unit\"," +
           meter +
           "],PARAMETER[\"interpolation_method\",\"tin\"],PARAMETER[\"transformation_accuracy\",0.05," +
           meter + "],PARAMETER[\"vek_id\",\"" + (level ? "1900" : "900") + "\"]," + meter + "]";
}

bool is_template(int32_t number)
{
    return number == local_geoid_model_template || number == local_level_model_template;
}

wkt_object filled_template(int32_t template_number, const std::string& file_name)
{
    wkt_object tree(template_text(template_number == local_level_model_template));
    // The pointers are used unchecked, which holds only while template_text contains a PARAM_MT
    // with a "geoid_model_file" parameter. Value 0 of that parameter is its name, so the file name
    // goes to index 1.
    tree.find(kw_param_mt)
        ->child_with_value(kw_parameter, "geoid_model_file")
        ->set_quoted_value(1, file_name);
    return tree;
}
} // namespace

std::string local_model_wkt(int32_t template_number, const std::string& file_name)
{
    return is_template(template_number) ? filled_template(template_number, file_name).to_string(false)
                                        : std::string();
}

std::string local_model_definition(int32_t template_number, const std::string& file_name,
                                   const crs_wkt_source& crs_wkt)
{
    // Leaves before crs_wkt is called, so another number needs no usable source.
    if (!is_template(template_number))
        return {};
    const bool level = template_number == local_level_model_template;
    // Title and parameter both use the name without folders, whereas local_model_wkt writes the
    // name just as it is given.
    const std::string bare = FsFileName(file_name);
    wkt_object transform;
    transform.keyword = kw_transform;
    transform.add_quoted_value((level ? "Local Height Level Model - " : "Local Geoid Height Model - ") +
                               bare);
    transform.add_child(filled_template(template_number, bare));
    transform.add_child(wkt_object(crs_wkt(4326)));
    if (level)
        transform.add_child(wkt_object(local_height_level_crs_wkt));
    transform.add_child(wkt_object(crs_wkt(5714)));
    wkt_object authority;
    authority.keyword = kw_authority;
    authority.add_quoted_value("EPSG");
    authority.add_quoted_value(std::to_string(template_number));
    transform.add_child(authority);
    return transform.to_string(false);
}
} // namespace Vek::geo2::wkt
