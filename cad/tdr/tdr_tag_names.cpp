/*
 * Turns a tag id into a readable name. The id is looked up in a sorted table by binary search; an
 * id without a row is then tested against a fixed set of tool records, and whatever remains is
 * reported as unknown. The name is replaced in each of the three cases, and only the return value
 * tells an unknown id from a known one. The table is constant, so lookups share no changing state.
 */
#include "cad/tdr/tdr_file.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

namespace
{
// One row of the table. The binary search relies on rising ids, so a new row has to go in at its
// sorted place and the array's length has to grow with it. A length larger than the number of rows
// would leave rows with id 0 at the end and break the order.
struct tag_row
{
    int32_t id;
    // Views a string literal, which lives as long as the program, so no row owns memory. Names
    // need not be unique: 10520 and 10522 are both SD_POINT3D, so a name cannot be turned back
    // into one id.
    std::string_view name;
};

// Sorted by id. Records of the visualisation tools (20000 to 40000) are named by their id.
constexpr std::array<tag_row, 158> tag_names{{
    {1000, "SCALAR"},
    {1010, "SEG_Y_DATA"},
    {1020, "BORE_DATA"},
    {1040, "METAINFO"},
    {1050, "SOLIDMODEL_DATA"},
    {1500, "SD_GRD5_DATA"},
    {1501, "GRD5_METADATA"},
    {1600, "SD_VGF_DATA"},
    {1601, "VGF_METADATA"},
    {9900, "SD_HIERARCHY"},
    {9910, "SD_NODE"},
    {9950, "SD_PARENT"},
    {9955, "SD_SCENEPARENT"},
    {9956, "SD_SCENEPARENT_ATB"},
    {9960, "SD_CABLEPARENT"},
    {9961, "SD_CABLEPARENT_ATB"},
    {9965, "SD_SHIPPARENT"},
    {9966, "SD_SHIPPARENT_ATB"},
    {9970, "SD_LAYCABLEPARENT"},
    {9971, "SD_FLYCABLEPARENT_ATB"},
    {9975, "SD_ROVPARENT"},
    {9976, "SD_ROVPARENT_ATB"},
    {9980, "SD_CABLESPHPARENT"},
    {9981, "SD_CABLESPHPARENT_ATB"},
    {10000, "SD_BASICDTM"},
    {10002, "SD_BASICDTM_ATB"},
    {10005, "SD_SONARDTM"},
    {10007, "SD_SONARDTM_ATB"},
    {10010, "SD_SPECTRUMDTM"},
    {10012, "SD_SPECTRUMDTM_ATB"},
    {10015, "SD_SPHEREDTM"},
    {10017, "SD_SPHEREDTM_ATB"},
    {10020, "SD_COMPRESSDTM"},
    {10022, "SD_COMPRESSDTM_ATB"},
    {10025, "SD_CABLEROUTE"},
    {10027, "SD_CABLEROUTE_ATB"},
    {10030, "SD_CONTOURDTM"},
    {10031, "SD_CONTOURDTM_ATB"},
    {10035, "SD_SURFACEPLOT"},
    {10036, "SD_SURFACEPLOT_ATB"},
    {10040, "SD_SURFACESERIES"},
    {10041, "SD_SURFACESERIES_ATB"},
    {10045, "SD_VRDTM"},
    {10046, "SD_VRDTM_ATB"},
    {10050, "SD_TEXTUREDTM"},
    {10051, "SD_TEXTUREDTM_ATB"},
    {10070, "SD_BOREHOLE"},
    {10071, "SD_BOREHOLE_ATB"},
    {10075, "SD_PFMDTM"},
    {10076, "SD_PFMDTM_ATB"},
    {10080, "SD_SURFACE"},
    {10081, "SD_SURFACE_ATB"},
    {10085, "SD_DYNAMICSURFACE"},
    {10086, "SD_DYNAMICSURFACE_ATB"},
    {10100, "SD_GRID2D"},
    {10102, "SD_GRID2D_ATB"},
    {10105, "SD_LABELEDGRID"},
    {10110, "SD_LABEL"},
    {10112, "SD_LABEL_ATB"},
    {10200, "SD_VOLUME"},
    {10202, "SD_VOLUME_ATB"},
    {10210, "SD_VOLUMESERIE"},
    {10212, "SD_VOLUMESERIE_ATB"},
    {10300, "SD_SEISMIC"},
    {10302, "SD_SEISMIC_ATB"},
    {10400, "SD_SOUNDING"},
    {10402, "SD_SOUNDING_ATB"},
    {10403, "SD_SOUNDING_EDITS"},
    {10410, "SD_GEOEDITOR"},
    {10411, "SD_GEOEDITOR_ATB"},
    {10500, "SD_PLANE"},
    {10502, "SD_PLANE_ATB"},
    {10505, "SD_CUBE"},
    {10507, "SD_CUBE_ATB"},
    {10510, "SD_SOLIDMODEL"},
    {10511, "SD_SOLIDMODEL_ATB"},
    {10515, "SD_LINES2D"},
    {10516, "SD_LINES2D_ATB"},
    {10520, "SD_POINT3D"},
    {10521, "SD_POINT3D_ATB"},
    {10522, "SD_POINT3D"},
    {10525, "SD_LINES3D"},
    {10526, "SD_LINES3D_ATB"},
    {10530, "SD_GEOIMAGE"},
    {10531, "SD_GEOIMAGE_ATB"},
    {10535, "SD_QUADRATIC"},
    {10536, "SD_QUADRATIC_ATB"},
    {10540, "SD_GRID3D"},
    {10541, "SD_GRID3D_ATB"},
    {10545, "SD_HTFSOUNDING"},
    {10546, "SD_HTFSOUNDING_ATB"},
    {10547, "SD_HTFSOUNDING_EDITS"},
    {10550, "SD_REALTIMEDTM"},
    {10555, "SD_VIMAGE"},
    {10556, "SD_VIMAGE_ATB"},
    {10557, "SD_ROV"},
    {10558, "SD_ROV_ATB"},
    {10559, "SD_CAMERA"},
    {10560, "SD_CAMERA_ATB"},
    {10561, "SD_ALIGNPARENT"},
    {10562, "SD_ALIGNPARENT_ATB"},
    {10563, "SD_SCALAR"},
    {10564, "SD_SCALAR_ATB"},
    {10570, "SD_MWFAN"},
    {10571, "SD_MWFAN_ATB"},
    {10572, "SD_MWBEAM"},
    {10573, "SD_MWBEAM_ATB"},
    {10574, "SD_PLUGIN"},
    {10575, "SD_PLUGIN_ATB"},
    {10580, "SD_ARCWORKSPACE"},
    {10581, "SD_ARCWORKSPACE_ATB"},
    {10585, "SD_CHARTIMAGE"},
    {10586, "SD_CHARTIMAGE_ATB"},
    {10590, "SD_VERTEX3D"},
    {10591, "SD_VERTEX_ATB"},
    {10592, "SD_INTERPRETATION"},
    {10593, "SD_INTERPRETATION_ATB"},
    {10594, "SD_INTERACTIVEPROFILE"},
    {10595, "SD_CROSSPROFILE"},
    {10605, "SD_PIPELINE"},
    {10606, "SD_PIPELINE_ATB"},
    {10610, "SD_VIDEO"},
    {10611, "SD_VIDEO_ATB"},
    {10615, "SD_EVENTS"},
    {10616, "SD_EVENTS_ATB"},
    {10620, "SD_IMAGECOLLECTION"},
    {10621, "SD_IMAGECOLLECTION_ATB"},
    {10625, "SD_DYNAMICPOINTS"},
    {10626, "SD_DYNAMICPOINTS_ATB"},
    {10635, "SD_GRD5_SURFACE"},
    {10636, "SD_GRD5_SURFACE_ATB"},
    {10640, "SD_VGF"},
    {10641, "SD_VGF_ATB"},
    {10645, "SD_GRD5_SCALAR"},
    {10646, "TDR_TAG_SD_GRD5_SCALAR_ATB"},
    {10650, "SD_GRD5_IMAGE"},
    {10651, "SD_GRD5_IMAGE_ATB"},
    {10660, "SD_VPD"},
    {10661, "SD_VPD_ATB"},
    {10665, "SD_LAS"},
    {10666, "SD_LAS_ATB"},
    {10675, "SD_PTS"},
    {10676, "SD_PTS_ATB"},
    {14000, "SD_COLORMAP"},
    {15000, "GEOREF"},
    {16000, "HISTOGRAM"},
    {21000, "SHADE_PRAMS"},
    {21001, "SHADE_ATB_V1"},
    {21004, "SHADE_ATB_V2"},
    {30000, "HTFINFO"},
    {30010, "HTFSND_HEADER"},
    {30011, "HTFSND_DATA"},
    {30020, "HTFPOLYGON_HEADER"},
    {30021, "HTFPOLYGON_DATA"},
    {30022, "HTFLOOKUPTABLES"},
    {50000, "ATTRIBUTE TABLE"},
    {911111111, "UNITTEST"},
    {999999999, "EOF"},
}};

// Accepts separate ids and short ranges, not everything from 20000 to 40000: 20012 passes, 20013
// does not. None of the accepted ids has a row in the table, so the order of the two tests does
// not change a result.
bool is_tool_record(int32_t id)
{
    return (id >= 20000 && id <= 20012) || id == 21002 || id == 21003 || (id >= 22001 && id <= 22009) ||
           id == 40000;
}
} // namespace

// The return value is the id itself except for an unknown one. No row or tool record has the id 3,
// so a result of 3 always means unknown, also when 3 was passed in.
int32_t tdr_tag_name(int32_t id, std::string& name)
{
    // Room for 50 characters and the closing null. The longest text built here is the 16
    // characters of the unknown prefix plus at most 11 for a 32-bit number, 27 in all.
    char text[51] = {};
    // Finds the first row whose id is not below the wanted one, which need not be a match: 10523
    // lands on the row of 10525.
    const auto found = std::lower_bound(tag_names.begin(), tag_names.end(), id,
                                        [](const tag_row& row, int32_t key) { return row.id < key; });
    // The end test must come first, because an id above 999999999 gives end(), which must not be
    // dereferenced.
    if (found != tag_names.end() && found->id == id)
        name = found->name;
    else if (is_tool_record(id))
    {
        // For example, 21002 becomes TOOL_RECORD_21002 and is returned as a known id.
        std::snprintf(text, sizeof text, "TOOL_RECORD_%d", id);
        name = text;
    }
    else
    {
        // For example, 20013 gives "UNKNOWN TAG ID: 20013" and the result 3, so the number
        // survives only in the text.
        std::snprintf(text, sizeof text, "UNKNOWN TAG ID: %d", id);
        name = text;
        return 3;
    }
    return id;
}
