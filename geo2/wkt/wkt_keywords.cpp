// Defined in one translation unit in this order, so that each composed constant finds its parts built.
#include "geo2/wkt/wkt_keywords.h"

namespace Vek::geo2::wkt
{

// Syntax characters, for texts assembled by hand
const std::string wkt_double_quote = "\"";
const std::string wkt_single_quote = "'";
const std::string wkt_open_square = "[";
const std::string wkt_close_square = "]";
const std::string wkt_comma = ",";
const std::string wkt_equals_sign = "=";
// Joins the parts of the composed method_ and param_ names below, so another value here would
// rename all of them at once, from "molodensky_badekas" to "transformation_accuracy".
const std::string wkt_underscore = "_";
const std::string wkt_line_feed = "\n";
// Four spaces, equal to the formatter's default indentation. The formatter builds its own from
// indent_char and indent_width, so a change here does not reach it.
const std::string wkt_indent = "    ";

// WKT object keywords
const std::string kw_param_mt = "PARAM_MT";
const std::string kw_concat_mt = "CONCAT_MT";
const std::string kw_inverse_mt = "INVERSE_MT";
const std::string kw_passthrough_mt = "PASSTHROUGH_MT";
// PROJCS, GEOGCS and GEOCCS have no underscore before CS, unlike VERT_CS and the three keywords
// after it. A test on the ending must therefore use "CS" and not "_CS".
const std::string kw_projcs = "PROJCS";
const std::string kw_geogcs = "GEOGCS";
const std::string kw_geoccs = "GEOCCS";
const std::string kw_vert_cs = "VERT_CS";
const std::string kw_compd_cs = "COMPD_CS";
const std::string kw_fitted_cs = "FITTED_CS";
const std::string kw_local_cs = "LOCAL_CS";
const std::string kw_authority = "AUTHORITY";
const std::string kw_axis = "AXIS";
// DATUM is also the end of LOCAL_DATUM and VERT_DATUM, so only a comparison of the whole keyword
// tells the three apart.
const std::string kw_datum = "DATUM";
const std::string kw_local_datum = "LOCAL_DATUM";
const std::string kw_parameter = "PARAMETER";
const std::string kw_primem = "PRIMEM";
// PROJECTION_NAME begins with PROJECTION. The underscore counts as a word character in
// is_wkt_word_character, so a word read by that rule to its end keeps the two distinct.
const std::string kw_projection_name = "PROJECTION_NAME";
const std::string kw_projection = "PROJECTION";
const std::string kw_spheroid = "SPHEROID";
const std::string kw_towgs84 = "TOWGS84";
const std::string kw_unit = "UNIT";
// The only one of the three datum keywords in the formatter's default inline list. With the
// default layout DATUM and LOCAL_DATUM give their nested objects lines of their own, while
// VERT_DATUM keeps them on its line.
const std::string kw_vert_datum = "VERT_DATUM";

// Axis directions
const std::string axis_north = "NORTH";
// Directions are upper-case here, while proj_south and its neighbours hold the same words in lower
// case. An exact comparison must pick the constant in the letter case of its text.
const std::string axis_south = "SOUTH";
const std::string axis_east = "EAST";
const std::string axis_west = "WEST";
const std::string axis_up = "UP";
const std::string axis_down = "DOWN";
const std::string axis_other = "OTHER";

// Extension, transformation and metadata keywords and keys
const std::string kw_extension = "EXTENSION";
// TRANSFORM does not end in "MT", so a test on mt_suffix leaves it out; is_transform_object
// compares the whole keyword.
const std::string kw_transform = "TRANSFORM";
const std::string kw_metadata = "METADATA";
const std::string key_version = "version";
const std::string key_source = "source";
const std::string key_target = "target";
const std::string key_code = "code";
// The letter also occurs in "target", "comment" and "timestamp", so this key is of use only when
// compared as a whole.
const std::string key_t = "t";
const std::string key_comment = "comment";
const std::string key_timestamp = "timestamp";
const std::string key_vek_id = "vek_id";
const std::string kw_area = "AREA";
const std::string kw_bbox = "BBOX";

// Operation and method words
const std::string method_affine = "affine";
// "geocentric" also begins "geocentric_translation", and "geographic" begins both geographic
// offset names, so finding the bare word does not settle which method a text names.
const std::string method_geocentric = "geocentric";
const std::string method_geographic = "geographic";
const std::string method_topocentric = "topocentric";
const std::string method_ellipsoid = "ellipsoid";
const std::string method_polynomial = "polynomial";
// Written out in full and not composed from method_polynomial, so a change of that word has to be
// repeated here.
const std::string method_polynomial_transformation = "polynomial_transformation";
const std::string method_norway_offshore_interpolation = "norway_offshore_interpolation";
const std::string method_longitude_rotation = "longitude_rotation";
const std::string method_geocentric_translation = "geocentric_translation";
// This value is also the end of the time-dependent, time-specific and molodensky_badekas variants.
// A chain of substring tests has to try those longer names first, or they would all count as the
// plain method. The same holds for position_vector.
const std::string method_coordinate_frame = "coordinate_frame";
const std::string method_position_vector = "position_vector";
// has_time_dependent_helmert looks for exactly this spelling as the name of a PARAM_MT, so the
// lower case is part of the match there, while mentions_time_dependent_helmert accepts other
// letter cases.
const std::string method_time_dependent_coordinate_frame = "time_dependent_coordinate_frame";
const std::string method_time_dependent_position_vector = "time_dependent_position_vector";
// Contains neither of the time-dependent names, so the time-dependent tests do not react to it or
// to the position-vector form below.
const std::string method_time_specific_coordinate_frame = "time_specific_coordinate_frame";
const std::string method_time_specific_position_vector = "time_specific_position_vector";
const std::string method_interpolation = "interpolation";
const std::string method_translation = "translation";
const std::string method_offset = "offset";
const std::string method_slope = "slope";
const std::string method_grid = "grid";
const std::string method_geoid = "geoid";
const std::string method_vertical = "vertical";
const std::string method_null = "null";
const std::string method_helmert = "helmert";
const std::string method_standard = "standard";
const std::string method_molodensky = "molodensky";
const std::string method_badekas = "badekas";
const std::string method_iterative = "iterative";
const std::string method_abridged = "abridged";
const std::string method_general = "general";
const std::string method_reversible = "reversible";
const std::string method_complex = "complex";
const std::string method_nadcon = "nadcon";
// A text with "NTv2" satisfies mentions_grid_shift_model, which ignores letter case. A PARAM_MT of
// that name does not satisfy has_grid_shift_model, which wants the spelling given here.
const std::string method_ntv2 = "ntv2";
const std::string method_osnt = "osnt";
const std::string method_norway = "norway";
const std::string method_offshore = "offshore";
const std::string method_shift = "shift";
const std::string method_grid_shift = "grid_shift";
const std::string method_tin_shift = "tin_shift";
// Gives "molodensky_badekas", from which the position-vector and coordinate-frame variants are
// built in turn. It has to stand after its two words and before those variants.
const std::string method_molodensky_badekas = method_molodensky + wkt_underscore + method_badekas;
// Underscores and a small d, whereas crs_kind_geographic_2d holds "geographic 2D": one names a
// method, the other a kind of coordinate system.
const std::string method_geographic_offset_2d = "geographic_offset_2d";
const std::string method_geographic_offset_3d = "geographic_offset_3d";
// The qualifier comes first here, "abridged_molodensky", but last in "molodensky_badekas". All of
// the composed names contain "molodensky", so the bare word matches each of them.
const std::string method_abridged_molodensky = method_abridged + wkt_underscore + method_molodensky;
const std::string method_iterative_molodensky = method_iterative + wkt_underscore + method_molodensky;
const std::string method_standard_molodensky = method_standard + wkt_underscore + method_molodensky;
const std::string method_molodensky_badekas_position_vector =
    method_molodensky_badekas + wkt_underscore + method_position_vector;
const std::string method_molodensky_badekas_coordinate_frame =
    method_molodensky_badekas + wkt_underscore + method_coordinate_frame;

// Projection name words
const std::string proj_lambert = "lambert";
const std::string proj_krovak = "krovak";
const std::string proj_gauss = "gauss";
const std::string proj_kruger = "kruger";
const std::string proj_boaga = "boaga";
const std::string proj_mercator = "mercator";
const std::string proj_hotine = "hotine";
const std::string proj_laborde = "laborde";
const std::string proj_albers = "albers";
const std::string proj_bonne = "bonne";
const std::string proj_cassini = "cassini";
const std::string proj_soldner = "soldner";
const std::string proj_stereographic = "stereographic";
const std::string proj_engineering = "engineering";
const std::string proj_tangent = "tangent";
const std::string proj_transverse = "transverse";
const std::string proj_oblique = "oblique";
const std::string proj_polar = "polar";
const std::string proj_pole = "pole";
const std::string proj_pseudo = "pseudo";
const std::string proj_web = "web";
const std::string proj_auxiliary = "auxiliary";
// Contains "conic", so a substring search for proj_conic finds polyconic names as well. Code that
// tells them apart has to test this longer word first.
const std::string proj_polyconic = "polyconic";
const std::string proj_equidistant = "equidistant";
const std::string proj_azimuthal = "azimuthal";
const std::string proj_cylindrical = "cylindrical";
const std::string proj_spherical = "spherical";
const std::string proj_hyperbolic = "hyperbolic";
const std::string proj_perspective = "perspective";
const std::string proj_orthographic = "orthographic";
const std::string proj_conformal = "conformal";
const std::string proj_conic = "conic";
const std::string proj_equal_area = "equal_area";
const std::string proj_orientated = "orientated";
const std::string proj_modified = "modified";
// Tells variants of one projection apart, as in Lambert_Conformal_Conic_1SP and
// Lambert_Conformal_Conic_2SP. The value is lower-case, so such a name has to be lower-cased or
// compared without regard to case.
const std::string proj_1sp = "1sp";
const std::string proj_2sp = "2sp";
const std::string proj_north = "north";
const std::string proj_east = "east";
const std::string proj_south = "south";
const std::string proj_west = "west";
const std::string proj_center = "center";
const std::string proj_origin = "origin";
const std::string proj_point = "point";
const std::string proj_belgium = "belgium";
// Spelled with blanks, as is "new zealand", while "equal_area" has an underscore. A name that
// joins its words by another character does not contain this value as it stands.
const std::string proj_british_national_grid = "british national grid";
const std::string proj_michigan = "michigan";
const std::string proj_new_zealand = "new zealand";
const std::string proj_swiss = "swiss";
const std::string proj_tunisia = "tunisia";
const std::string proj_guam = "guam";
const std::string proj_carree = "carree";
const std::string proj_variant = "variant";

// Parameter names
const std::string param_semi_major = "semi_major";
const std::string param_semi_minor = "semi_minor";
const std::string param_flattening = "flattening";
const std::string param_inverse = "inverse";
const std::string param_num_row = "num_row";
const std::string param_num_col = "num_col";
// The OGC affine parameters are named by row and column: this prefix, the row, param_separator and
// the column give "elt_0_1". The prefix already ends in an underscore, so the separator goes only
// between the two numbers.
const std::string param_elt_prefix = "elt_";
const std::string param_separator = "_";
const std::string param_dim = "dim";
const std::string param_dx = "dx";
const std::string param_dy = "dy";
const std::string param_dz = "dz";
// Ends with the value of param_semi_major, as does the tgt_ form, so a whole-name comparison is
// needed to tell the three apart.
const std::string param_src_semi_major = "src_semi_major";
const std::string param_src_semi_minor = "src_semi_minor";
const std::string param_tgt_semi_major = "tgt_semi_major";
const std::string param_tgt_semi_minor = "tgt_semi_minor";
const std::string param_rotation = "rotation";
const std::string param_x_offset = "x_offset";
const std::string param_y_offset = "y_offset";
const std::string param_z_offset = "z_offset";
const std::string param_ex = "ex";
const std::string param_ey = "ey";
const std::string param_ez = "ez";
const std::string param_cx = "cx";
const std::string param_cy = "cy";
const std::string param_cz = "cz";
const std::string param_ppm = "ppm";
const std::string param_rate = "rate";
// The seven rate names are "rate_" put before a parameter name from above: rate_dx goes with dx
// and rate_ppm with ppm. cx, cy and cz have no such partner. They are written out, so changing
// param_rate does not change them.
const std::string param_rate_dx = "rate_dx";
const std::string param_rate_dy = "rate_dy";
const std::string param_rate_dz = "rate_dz";
const std::string param_rate_ex = "rate_ex";
const std::string param_rate_ey = "rate_ey";
const std::string param_rate_ez = "rate_ez";
const std::string param_rate_ppm = "rate_ppm";
const std::string param_t_0 = "t_0";
const std::string param_t_trans = "t_trans";
const std::string param_option = "option";
const std::string param_factor = "factor";
const std::string param_src_factor = "src_factor";
const std::string param_tgt_factor = "tgt_factor";
// Upper-case "A" and "B" stand beside lower-case "v" and "u". Lower-casing a parameter name before
// an exact comparison would lose the first two.
const std::string param_a = "A";
const std::string param_b = "B";
const std::string param_v = "v";
const std::string param_u = "u";
const std::string param_type = "type";
const std::string param_position = "position";
const std::string param_height = "height";
const std::string param_depth = "depth";
const std::string param_coordinates = "coordinates";
const std::string param_transformation = "transformation";
const std::string param_accuracy = "accuracy";
const std::string param_matrix = "matrix";
const std::string param_affine_zyx = "affine_zyx";
const std::string param_helmert_ra = "helmert_ra";
const std::string param_variant_rc = "variant_rc";
const std::string param_src_height = "src_height";
const std::string param_tgt_height = "tgt_height";
const std::string param_difference_file = "difference_file";
// A joining word for the two combined difference-file names below. It also occurs inside
// "standard_parallel_1", so finding it in a name does not show that the name joins two things.
const std::string param_and = "and";
const std::string param_latitude = "latitude";
const std::string param_longitude = "longitude";
const std::string param_easting = "easting";
const std::string param_northing = "northing";
const std::string param_latitude_difference_file = param_latitude + wkt_underscore + param_difference_file;
const std::string param_longitude_difference_file = param_longitude + wkt_underscore + param_difference_file;
// Gives "latitude_and_longitude_difference_file". Its last part is the whole constant defined just
// above, so a test on the ending "longitude_difference_file" accepts the combined name too.
const std::string param_latitude_and_longitude_difference_file =
    param_latitude + wkt_underscore + param_and + wkt_underscore + param_longitude_difference_file;
const std::string param_easting_difference_file = param_easting + wkt_underscore + param_difference_file;
const std::string param_northing_difference_file = param_northing + wkt_underscore + param_difference_file;
// Built like the latitude and longitude form, giving "easting_and_northing_difference_file";
// param_northing_difference_file therefore has to be defined first.
const std::string param_easting_and_northing_difference_file =
    param_easting + wkt_underscore + param_and + wkt_underscore + param_northing_difference_file;
const std::string param_transformation_accuracy = param_transformation + wkt_underscore + param_accuracy;
const std::string param_latitude_of_origin = "latitude_of_origin";
const std::string param_longitude_of_origin = "longitude_of_origin";
const std::string param_latitude_of_false_origin = "latitude_of_false_origin";
const std::string param_latitude_of_center = "latitude_of_center";
const std::string param_longitude_of_center = "longitude_of_center";
const std::string param_standard_parallel_1 = "standard_parallel_1";
const std::string param_standard_parallel_2 = "standard_parallel_2";
// Ends with the full text of param_standard_parallel_1, so a substring search for the plain
// parallel also finds the pseudo one.
const std::string param_pseudo_standard_parallel_1 = "pseudo_standard_parallel_1";
const std::string param_central_meridian = "central_meridian";
const std::string param_initial_longitude = "initial_longitude";
const std::string param_radius_of_auxiliary_sphere = "radius_of_auxiliary_sphere";
const std::string param_latitude_of_1st_point = "latitude_of_1st_point";
const std::string param_longitude_of_1st_point = "longitude_of_1st_point";
const std::string param_latitude_of_2nd_point = "latitude_of_2nd_point";
const std::string param_longitude_of_2nd_point = "longitude_of_2nd_point";
const std::string param_latitude_of_standard_parallel = "latitude_of_standard_parallel";
const std::string param_false_easting = "false_easting";
const std::string param_false_northing = "false_northing";
const std::string param_scale_factor = "scale_factor";
// Begins azimuth_local and azimuth_global, and also the projection word "azimuthal".
const std::string param_azimuth = "azimuth";
const std::string param_rectified_grid_angle = "rectified_grid_angle";
const std::string param_zone_width = "zone_width";
// Differs from model_method_vertical_offset, "Vertical_Offset", only in letter case. A comparison
// that ignores case cannot tell this parameter from that model method.
const std::string param_vertical_offset = "vertical_offset";
// Capitals and blanks, unlike the other param_ values, so a name that has been lower-cased or
// given underscores no longer equals it.
const std::string param_local_construction_grid = "Local Construction Grid";
const std::string param_x_local = "x_local";
const std::string param_y_local = "y_local";
const std::string param_z_local = "z_local";
// The plain name is the start of the one with "_to": a prefix test for "x_local" accepts
// "x_local_to" as well.
const std::string param_x_local_to = "x_local_to";
const std::string param_y_local_to = "y_local_to";
const std::string param_z_local_to = "z_local_to";
const std::string param_x_global = "x_global";
const std::string param_y_global = "y_global";
const std::string param_z_global = "z_global";
const std::string param_x_global_to = "x_global_to";
const std::string param_y_global_to = "y_global_to";
const std::string param_z_global_to = "z_global_to";
const std::string param_local_rotation = "local_rotation";
const std::string param_azimuth_local = "azimuth_local";
const std::string param_azimuth_global = "azimuth_global";
const std::string param_x_scale = "x_scale";
const std::string param_y_scale = "y_scale";
const std::string param_z_scale = "z_scale";
const std::string param_x_factor = "x_factor";
const std::string param_y_factor = "y_factor";
const std::string param_z_factor = "z_factor";

// Model parameter names
const std::string model_param_geoid_model_name = "geoid_model_name";
const std::string model_param_geoid_model_file = "geoid_model_file";
const std::string model_param_shift_model_name = "shift_model_name";
const std::string model_param_shift_model_file = "shift_model_file";
const std::string model_param_model_datum_name = "model_datum_name";
const std::string model_param_file_format = "file_format";
const std::string model_param_file_type = "file_type";
const std::string model_param_file_unit = "file_unit";
const std::string model_param_interpolation_method = "interpolation_method";
const std::string model_param_data_mask = "data_mask";
const std::string model_param_reference_year = "reference_year";

// Model method names
const std::string model_method_horizontal_offset_model = "Horizontal_Offset_Model";
const std::string model_method_geoid_height_model = "Geoid_Height_Model";
const std::string model_method_height_correction_model = "Height_Correction_Model";
// Neither this nor Vertical_Offset is in the height_models list, so a definition that names only
// one of these two has no height model by has_height_model.
const std::string model_method_fixed_height_offset = "Fixed_Height_Offset";
const std::string model_method_vertical_offset = "Vertical_Offset";

// Vertical datum type codes
const std::string vertical_datum_type_2002 = "2002";
// The codes are text, so a comparison goes by spelling: "2005" and "2005.0" differ here although
// they are the same number.
const std::string vertical_datum_type_2005 = "2005";
const std::string vertical_datum_type_2006 = "2006";

// Interpolation and file kinds
const std::string kind_bilinear = "bilinear";
const std::string kind_spline = "spline";
// The same three letters begin "tin_shift" and occur inside "easting", so this is a word to
// compare as a whole.
const std::string kind_tin = "tin";
const std::string kind_binary = "binary";
const std::string kind_text = "text";

// Authority names
const std::string authority_vek = "VEK";
const std::string authority_epsg = "EPSG";

const std::string crs_kind_geographic_2d = "geographic 2D";
// Has a blank and a capital D, which an exact comparison needs.
const std::string crs_kind_geographic_3d = "geographic 3D";
const std::string crs_kind_projected = "projected";
const std::string crs_kind_compound = "compound";

// A bare file name without a directory, so opening it as it stands would look in the current
// directory.
const std::string transformation_exclusion_list_file = "transformation_exclusion_list.dat";
const std::string geoid_points_layer = "GEOIDPOINTS";
const std::string geoid_area_layer = "GEOIDAREA";

} // namespace Vek::geo2::wkt
