// The WKT dialect's keywords, axis directions, metadata keys, method and parameter names: every text
// the trees, readers and writers compare or write is one of these constants.
#pragma once

#include <string>
#include <string_view>

namespace Vek::geo2::wkt
{

// Syntax characters, for texts assembled by hand
extern const std::string wkt_double_quote;
// extern gives each constant one object for the whole program; a const at namespace scope without
// it would be private to each source file. The defining file includes this header for the same
// reason, since its definitions do not say extern themselves. A new constant needs an entry in
// both places: one that is declared but not defined fails at link time once it is used.
extern const std::string wkt_single_quote;
// The strings are set up in an order that the language leaves open relative to other source files.
// Initializers of namespace-scope objects elsewhere must not read them; taking their addresses, as
// the lists in wkt_keyword_tests.cpp do, needs no such order.
extern const std::string wkt_open_square;
extern const std::string wkt_close_square;
extern const std::string wkt_comma;
extern const std::string wkt_equals_sign;
extern const std::string wkt_underscore;
extern const std::string wkt_line_feed;
extern const std::string wkt_indent;

// WKT object keywords
extern const std::string kw_param_mt;
// In OGC WKT this keyword, INVERSE_MT and PASSTHROUGH_MT wrap other math transforms, while
// PARAM_MT names a method and its parameters. That is why the has_ tests search for PARAM_MT
// nodes.
extern const std::string kw_concat_mt;
extern const std::string kw_inverse_mt;
extern const std::string kw_passthrough_mt;
// One of the five keywords that is_crs_object accepts, with GEOGCS, GEOCCS, COMPD_CS and
// FITTED_CS. The test lists them one by one and does not look at the CS ending, so a further
// keyword has to be added there too.
extern const std::string kw_projcs;
extern const std::string kw_geogcs;
extern const std::string kw_geoccs;
// Left out of is_crs_object; is_crs_or_vertical_object and is_any_crs_object add it.
extern const std::string kw_vert_cs;
extern const std::string kw_compd_cs;
extern const std::string kw_fitted_cs;
// Among the keyword tests only is_any_crs_object accepts this one.
extern const std::string kw_local_cs;
extern const std::string kw_authority;
extern const std::string kw_axis;
extern const std::string kw_datum;
extern const std::string kw_local_datum;
extern const std::string kw_parameter;
extern const std::string kw_primem;
extern const std::string kw_projection_name;
extern const std::string kw_projection;
extern const std::string kw_spheroid;
// Not in the default inline list, yet its numbers stay on one line in the default layout, because
// with keyword_per_line a comma between values does not break the line.
extern const std::string kw_towgs84;
extern const std::string kw_unit;
extern const std::string kw_vert_datum;

// Axis directions
extern const std::string axis_north;
// In WKT a direction stands without quotes after the axis name, as in AXIS["Lat",NORTH], so it is
// a bare word and not quoted text.
extern const std::string axis_south;
extern const std::string axis_east;
extern const std::string axis_west;
extern const std::string axis_up;
extern const std::string axis_down;
extern const std::string axis_other;

// Extension, transformation and metadata keywords and keys
extern const std::string kw_extension;
extern const std::string kw_transform;
extern const std::string kw_metadata;
// The prefix shows the letter case to expect: key_ constants are lower-case and kw_ constants
// upper-case, also where the two alternate in this group.
extern const std::string key_version;
extern const std::string key_source;
extern const std::string key_target;
extern const std::string key_code;
extern const std::string key_t;
extern const std::string key_comment;
extern const std::string key_timestamp;
extern const std::string key_vek_id;
extern const std::string kw_area;
extern const std::string kw_bbox;

// Operation and method words
extern const std::string method_affine;
// The method_ prefix covers single words such as "grid" and "shift" as well as full names such as
// "grid_shift". A single word can show only that a name contains it, while a full name can be
// compared with a method name directly.
extern const std::string method_geocentric;
extern const std::string method_geographic;
extern const std::string method_topocentric;
extern const std::string method_ellipsoid;
extern const std::string method_polynomial;
extern const std::string method_polynomial_transformation;
extern const std::string method_norway_offshore_interpolation;
extern const std::string method_longitude_rotation;
extern const std::string method_geocentric_translation;
extern const std::string method_coordinate_frame;
extern const std::string method_position_vector;
// With the position-vector form this makes up the list behind has_time_dependent_helmert and
// mentions_time_dependent_helmert, so a new value here changes what both accept.
extern const std::string method_time_dependent_coordinate_frame;
extern const std::string method_time_dependent_position_vector;
extern const std::string method_time_specific_coordinate_frame;
extern const std::string method_time_specific_position_vector;
extern const std::string method_interpolation;
extern const std::string method_translation;
extern const std::string method_offset;
extern const std::string method_slope;
extern const std::string method_grid;
extern const std::string method_geoid;
extern const std::string method_vertical;
extern const std::string method_null;
extern const std::string method_helmert;
extern const std::string method_standard;
// Part of six composed names: the abridged, iterative and standard forms and the three with
// badekas. A change of this word changes all six.
extern const std::string method_molodensky;
extern const std::string method_badekas;
extern const std::string method_iterative;
extern const std::string method_abridged;
extern const std::string method_general;
extern const std::string method_reversible;
extern const std::string method_complex;
// One of four names that count as a grid-shift model, with ntv2, grid_shift and
// Horizontal_Offset_Model. A constant added here for a new grid method has no effect on the tests
// until it joins their list.
extern const std::string method_nadcon;
extern const std::string method_ntv2;
extern const std::string method_osnt;
extern const std::string method_norway;
extern const std::string method_offshore;
extern const std::string method_shift;
extern const std::string method_grid_shift;
extern const std::string method_tin_shift;
extern const std::string method_molodensky_badekas;
extern const std::string method_geographic_offset_2d;
extern const std::string method_geographic_offset_3d;
extern const std::string method_abridged_molodensky;
extern const std::string method_iterative_molodensky;
extern const std::string method_standard_molodensky;
extern const std::string method_molodensky_badekas_position_vector;
extern const std::string method_molodensky_badekas_coordinate_frame;

// Projection name words
extern const std::string proj_lambert;
// Most of this group are single words, so that a projection can be recognized by the words in its
// name: Lambert_Conformal_Conic_2SP in lower case contains "lambert", "conformal", "conic" and
// "2sp".
extern const std::string proj_krovak;
extern const std::string proj_gauss;
extern const std::string proj_kruger;
extern const std::string proj_boaga;
// The word alone does not settle the projection: it occurs in Mercator, Transverse_Mercator and
// Hotine_Oblique_Mercator, so the qualifying words have to be looked at too.
extern const std::string proj_mercator;
extern const std::string proj_hotine;
extern const std::string proj_laborde;
extern const std::string proj_albers;
extern const std::string proj_bonne;
extern const std::string proj_cassini;
extern const std::string proj_soldner;
extern const std::string proj_stereographic;
extern const std::string proj_engineering;
extern const std::string proj_tangent;
extern const std::string proj_transverse;
extern const std::string proj_oblique;
extern const std::string proj_polar;
extern const std::string proj_pole;
extern const std::string proj_pseudo;
extern const std::string proj_web;
extern const std::string proj_auxiliary;
extern const std::string proj_polyconic;
extern const std::string proj_equidistant;
extern const std::string proj_azimuthal;
extern const std::string proj_cylindrical;
extern const std::string proj_spherical;
extern const std::string proj_hyperbolic;
extern const std::string proj_perspective;
extern const std::string proj_orthographic;
extern const std::string proj_conformal;
extern const std::string proj_conic;
extern const std::string proj_equal_area;
extern const std::string proj_orientated;
extern const std::string proj_modified;
extern const std::string proj_1sp;
extern const std::string proj_2sp;
extern const std::string proj_north;
extern const std::string proj_east;
extern const std::string proj_south;
extern const std::string proj_west;
extern const std::string proj_center;
extern const std::string proj_origin;
extern const std::string proj_point;
extern const std::string proj_belgium;
extern const std::string proj_british_national_grid;
extern const std::string proj_michigan;
extern const std::string proj_new_zealand;
extern const std::string proj_swiss;
extern const std::string proj_tunisia;
extern const std::string proj_guam;
extern const std::string proj_carree;
extern const std::string proj_variant;

// Parameter names
extern const std::string param_semi_major;
extern const std::string param_semi_minor;
extern const std::string param_flattening;
extern const std::string param_inverse;
// The row and column counts give the size of an affine matrix whose elements are separate
// parameters: in OGC WKT a 3 by 3 matrix has elements from elt_0_0 to elt_2_2.
extern const std::string param_num_row;
extern const std::string param_num_col;
extern const std::string param_elt_prefix;
extern const std::string param_separator;
extern const std::string param_dim;
extern const std::string param_dx;
extern const std::string param_dy;
extern const std::string param_dz;
// Names with src_ have a partner with tgt_: both semi-axes, the factor and the height. A new one
// on either side needs its counterpart to keep the pairs complete.
extern const std::string param_src_semi_major;
extern const std::string param_src_semi_minor;
extern const std::string param_tgt_semi_major;
extern const std::string param_tgt_semi_minor;
extern const std::string param_rotation;
extern const std::string param_x_offset;
extern const std::string param_y_offset;
extern const std::string param_z_offset;
extern const std::string param_ex;
extern const std::string param_ey;
extern const std::string param_ez;
extern const std::string param_cx;
extern const std::string param_cy;
extern const std::string param_cz;
extern const std::string param_ppm;
extern const std::string param_rate;
extern const std::string param_rate_dx;
extern const std::string param_rate_dy;
extern const std::string param_rate_dz;
extern const std::string param_rate_ex;
extern const std::string param_rate_ey;
extern const std::string param_rate_ez;
extern const std::string param_rate_ppm;
extern const std::string param_t_0;
extern const std::string param_t_trans;
extern const std::string param_option;
extern const std::string param_factor;
extern const std::string param_src_factor;
extern const std::string param_tgt_factor;
extern const std::string param_a;
extern const std::string param_b;
extern const std::string param_v;
extern const std::string param_u;
extern const std::string param_type;
extern const std::string param_position;
extern const std::string param_height;
extern const std::string param_depth;
extern const std::string param_coordinates;
extern const std::string param_transformation;
extern const std::string param_accuracy;
extern const std::string param_matrix;
extern const std::string param_affine_zyx;
extern const std::string param_helmert_ra;
extern const std::string param_variant_rc;
extern const std::string param_src_height;
extern const std::string param_tgt_height;
extern const std::string param_difference_file;
extern const std::string param_and;
// This word and the next three are parts of the difference-file names. Changing one changes those
// composed names, but not literals such as "latitude_of_origin" or "false_easting".
extern const std::string param_latitude;
extern const std::string param_longitude;
extern const std::string param_easting;
extern const std::string param_northing;
extern const std::string param_latitude_difference_file;
extern const std::string param_longitude_difference_file;
// A third parameter beside the two single ones, so a lookup by exact name has to ask for all three
// to find a file given in either way.
extern const std::string param_latitude_and_longitude_difference_file;
extern const std::string param_easting_difference_file;
extern const std::string param_northing_difference_file;
extern const std::string param_easting_and_northing_difference_file;
extern const std::string param_transformation_accuracy;
extern const std::string param_latitude_of_origin;
// The constants only hold spellings and say nothing about equivalence: this name,
// param_longitude_of_center and param_central_meridian are three unrelated strings here.
extern const std::string param_longitude_of_origin;
extern const std::string param_latitude_of_false_origin;
extern const std::string param_latitude_of_center;
extern const std::string param_longitude_of_center;
extern const std::string param_standard_parallel_1;
extern const std::string param_standard_parallel_2;
extern const std::string param_pseudo_standard_parallel_1;
extern const std::string param_central_meridian;
extern const std::string param_initial_longitude;
extern const std::string param_radius_of_auxiliary_sphere;
extern const std::string param_latitude_of_1st_point;
extern const std::string param_longitude_of_1st_point;
extern const std::string param_latitude_of_2nd_point;
extern const std::string param_longitude_of_2nd_point;
extern const std::string param_latitude_of_standard_parallel;
extern const std::string param_false_easting;
extern const std::string param_false_northing;
extern const std::string param_scale_factor;
extern const std::string param_azimuth;
extern const std::string param_rectified_grid_angle;
extern const std::string param_zone_width;
extern const std::string param_vertical_offset;
extern const std::string param_local_construction_grid;
// First of twelve names that cover x, y and z, local and global, each plain and with "_to". Code
// that walks through them can rely on this regular pattern.
extern const std::string param_x_local;
extern const std::string param_y_local;
extern const std::string param_z_local;
extern const std::string param_x_local_to;
extern const std::string param_y_local_to;
extern const std::string param_z_local_to;
extern const std::string param_x_global;
extern const std::string param_y_global;
extern const std::string param_z_global;
extern const std::string param_x_global_to;
extern const std::string param_y_global_to;
extern const std::string param_z_global_to;
extern const std::string param_local_rotation;
extern const std::string param_azimuth_local;
extern const std::string param_azimuth_global;
extern const std::string param_x_scale;
extern const std::string param_y_scale;
extern const std::string param_z_scale;
extern const std::string param_x_factor;
extern const std::string param_y_factor;
extern const std::string param_z_factor;

// Model parameter names
extern const std::string model_param_geoid_model_name;
// Geoid and shift models each have a pair of parameters, one for the model's name and one for its
// file.
extern const std::string model_param_geoid_model_file;
extern const std::string model_param_shift_model_name;
extern const std::string model_param_shift_model_file;
extern const std::string model_param_model_datum_name;
extern const std::string model_param_file_format;
extern const std::string model_param_file_type;
extern const std::string model_param_file_unit;
extern const std::string model_param_interpolation_method;
extern const std::string model_param_data_mask;
extern const std::string model_param_reference_year;

// Model method names
extern const std::string model_method_horizontal_offset_model;
// With Height_Correction_Model this makes up the height models. has_height_model needs the
// capitals and underscores of the definition, while mentions_height_model also accepts
// "geoid_height_model".
extern const std::string model_method_geoid_height_model;
extern const std::string model_method_height_correction_model;
extern const std::string model_method_fixed_height_offset;
extern const std::string model_method_vertical_offset;

// Vertical datum type codes
extern const std::string vertical_datum_type_2002;
extern const std::string vertical_datum_type_2005;
extern const std::string vertical_datum_type_2006;

// Interpolation and file kinds
extern const std::string kind_bilinear;
extern const std::string kind_spline;
extern const std::string kind_tin;
extern const std::string kind_binary;
extern const std::string kind_text;

// Authority names
extern const std::string authority_vek;
extern const std::string authority_epsg;

// Coordinate reference system kinds of the EPSG dataset beside those above ("geocentric", "vertical")
extern const std::string crs_kind_geographic_2d;
extern const std::string crs_kind_geographic_3d;
extern const std::string crs_kind_projected;
extern const std::string crs_kind_compound;

// Endings of the keywords of coordinate systems and of math transforms
inline constexpr std::string_view cs_suffix = "CS";
// A constexpr view of a literal, so unlike the strings above it can also be read from initializers
// that run at program start. It ends PARAM_MT, CONCAT_MT, INVERSE_MT and PASSTHROUGH_MT.
inline constexpr std::string_view mt_suffix = "MT";

// File and layer names
extern const std::string transformation_exclusion_list_file;
extern const std::string geoid_points_layer;
// Starts with GEOID like the points layer, so the whole name has to be compared.
extern const std::string geoid_area_layer;

} // namespace Vek::geo2::wkt
