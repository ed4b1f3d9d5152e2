// The EPSG geodetic dataset, opened read-only through SQLite, with the names, codes and items of it that
// the geodesy library looks up kept in memory.
#pragma once
#include "geo2/items/areas/area_of_use.h"
#include "geo2/items/ellipsoids/datum_ellipsoid.h"
#include "geo2/items/meridians/datum_meridian.h"
#include "geo2/items/units/unit_of_measure.h"
#include "geo2/wkt/epsg_crs_codes.h"
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace Vek::geo2::wkt
{
class wkt_object;
}

namespace Vek::geo2
{
class EpsgStatement;

using epsg_code = int64_t;

// The kinds of coordinate_reference_system rows and the authority of every item read from the dataset.
inline constexpr const char* kEpsgAuthority = "EPSG";
inline constexpr const char* kGeographic2dKind = "geographic 2D";
inline constexpr const char* kGeographic3dKind = "geographic 3D";
inline constexpr const char* kGeocentricKind = "geocentric";
inline constexpr const char* kProjectedKind = "projected";
inline constexpr const char* kVerticalKind = "vertical";
inline constexpr const char* kCompoundKind = "compound";

class EpsgDatabase
{
public:
    using CodeSet = std::set<epsg_code>;
    using NameCodeMap = std::map<std::string, epsg_code>;
    using TextMap = std::map<std::string, std::string>;

    static const CodeSet kGeographic2dMethodCodes;
    static const CodeSet kGeocentricMethodCodes;
    static const CodeSet kGeographic3dMethodCodes;
    static const CodeSet kGridFileMethodCodes;
    static const CodeSet kHelmertMethodCodes;
    static CodeSet s_transformationMethodCodes;
    static CodeSet s_transformationAndGridMethodCodes;

    // The process's dataset, "EPSGGeodeticDataset.db" of the set-up data folders. While it has not been
    // loaded, each call looks for the file again, so that folders set after the first call still count.
    static EpsgDatabase& instance();

    // An empty path opens nothing; a path that cannot be opened leaves its failure in LastError().
    explicit EpsgDatabase(std::string path);
    ~EpsgDatabase();
    EpsgDatabase(const EpsgDatabase&) = delete;
    EpsgDatabase& operator=(const EpsgDatabase&) = delete;

    bool Open();
    void Close();
    bool IsOpen() const { return connection != nullptr; }
    sqlite3* Handle() const { return connection; }
    const std::string& LastError() const { return lastError; }
    const std::string& DatasetPath() const { return datasetPath; }
    bool CachesLoaded() const { return cachesLoaded; }
    bool AreasLoaded() const { return areasLoaded; }

    // Replaces the error text and frees the message, which SQLite allocated.
    void SetError(int code, char* sqliteMessage, const std::string& context);
    static std::string ResultCodeName(int code);
    // The text of a result column; a NULL column gives an empty text.
    static std::string ColumnText(sqlite3_stmt* statement, int column);

    // Name normalisation: mode 1 upper case, 2 lower case, 4 title style, any other keeps the case.
    static bool NormalizeName(const std::string& prefix, std::string& name, int32_t mode);
    static std::string NormalizedName(const std::string& prefix, const std::string& name, int32_t mode);

    // Caches.
    bool LoadCaches();
    bool LoadUnits();
    bool LoadEllipsoidsAndPrimeMeridians();
    bool LoadVerticalDatumNames();
    bool LoadGeodeticDatumNames();
    bool LoadCrsNames();
    bool LoadLongitudeRotations();
    bool LoadConversionsAndMethods();
    bool LoadParameterNames();
    void LoadAreas();
    bool GetUnit(epsg_code code, unit_of_measure& unit) const;
    bool GetEllipsoid(epsg_code code, const std::string& name, datum_ellipsoid& ellipsoid) const;
    bool GetPrimeMeridian(epsg_code code, const std::string& name, datum_meridian& meridian) const;
    bool GetAreaOfUse(epsg_code code, area_of_use_degrees& area);
    bool IsGeographicCrs(epsg_code code) const { return geographicCrsCodes.contains(code); }
    bool IsProjectedCrs(epsg_code code) const { return projectedCrsCodes.contains(code); }
    bool GetAngleUnitCodes(std::vector<epsg_code>& codes);
    bool GetLengthUnitCodes(std::vector<epsg_code>& codes);

    // Areas of use by name, the point and overlap tests, and the user's own box.
    static constexpr epsg_code kUserDefinedAreaCode = 100000;
    bool GetAreaOfUseByName(const std::string& name, area_of_use_degrees& area);
    bool IsPointInArea(const std::string& name, area_of_use_degrees& area, double longitude, double latitude);
    double AreaOverlapFraction(epsg_code a, epsg_code b);
    void SetUserDefinedArea(double west, double east, double south, double north);
    // Back to the areas as they were after opening: none read yet, no user's box, no error left.
    void ForgetAreas();

    // Name look-ups.
    epsg_code FindCodeByName(const NameCodeMap& map, const std::string& name) const;
    epsg_code FindCrsCode(const std::string& name) const;
    std::string GetCrsName(epsg_code code) const;
    epsg_code FindZoneCrsCode(std::string zone, epsg_code baseCrsCode, std::string family,
                              std::string unit) const;
    epsg_code FindPlainZoneCrsCode(const std::string& zone, epsg_code baseCrsCode, const std::string& family,
                                   const std::string& unit) const;
    static std::string GetMethodKeyword(epsg_code methodCode);

    // Code look-ups by name and along the links of derived systems; the walkers append the links they
    // followed to the pairs.
    using CodePairs = std::vector<std::pair<epsg_code, epsg_code>>;
    epsg_code GetGeocentricCrsCode(epsg_code code, const std::string& kind, CodePairs& pairs);
    epsg_code GetGeographic3dCrsCode(epsg_code code, const std::string& kind, CodePairs& pairs);
    // The best transformation from the source to the target system (0: any) whose area covers more than
    // the overlap of the area the caller works in; methods by selector: 2 Helmert, 1 with grid files, other
    // values without. The stated accuracy ranks, a matching area gains 999 and the earlier of equals wins;
    // the version text receives the winner's. 0 when none qualifies.
    epsg_code FindTransformationWithOverlap(epsg_code sourceCode, epsg_code targetCode, epsg_code areaCode,
                                            int32_t methodSet, std::string& version, double minimumOverlap);
    // The same, trying ever looser overlaps until one gives a transformation.
    epsg_code FindTransformation(epsg_code sourceCode, epsg_code targetCode, epsg_code areaCode,
                                 int32_t methodSet, std::string& version);
    // The longitude rotation (a change of prime meridian, or a correction of the longitudes) between the two
    // geographic systems: its code, negated where it is defined from the target to the source, and what it
    // adds to the source's longitudes in degrees; 0 when there is none.
    epsg_code FindLongitudeRotation(epsg_code sourceCode, epsg_code targetCode, double& degrees);
    epsg_code FindTransformationEitherWay(epsg_code sourceCode, epsg_code targetCode, epsg_code areaCode,
                                          int32_t methodSet, std::string& version);
    // Transformations between two 3D systems through their geocentric systems, directly or through the
    // geocentric hub; the pairs receive the 2D-to-geocentric links followed. Empty when there is none.
    std::vector<epsg_code> FindTransformationChain(epsg_code codeA, epsg_code codeB, epsg_code areaCode,
                                                   CodePairs& pairs);
    // The usable transformations of the pair, then the negated codes of the reverse ones that may run
    // backwards.
    std::vector<epsg_code> ListTransformationsBetween(epsg_code sourceCode, epsg_code targetCode);
    // The concatenated operations of the pair that are not deprecated, then the negated codes of those the
    // other way, which run backwards step by step. Empty for a dataset without them.
    std::vector<epsg_code> ListConcatenatedBetween(epsg_code sourceCode, epsg_code targetCode);
    // The concatenated operations that are not deprecated from or to the system, either way.
    std::vector<epsg_code> ListConcatenatedOf(epsg_code crsCode);
    // The middle of an area of use; an area across the 180th meridian gives a centre near it.
    bool GetAreaCentre(epsg_code areaCode, double& longitude, double& latitude);
    // The one vertical system on the datum whose axis has the unit and direction ("UP" or "DOWN").
    epsg_code FindVerticalCrsForDatum(epsg_code datumCode, const std::string& direction, epsg_code unitCode);
    epsg_code FindVerticalCrsCode(epsg_code datumCode, epsg_code unitCode, bool up);
    epsg_code FindPrimeMeridianCode(const std::string& name) const;
    epsg_code FindEllipsoidCode(const std::string& name) const;
    // Adds each key with its spaces removed; keys already in the map keep their code.
    static void AddSpacelessNames(NameCodeMap& map);
    static bool IsNotGridFileMethod(epsg_code methodCode)
    {
        return !kGridFileMethodCodes.contains(methodCode);
    }
    static CodeSet GetSupportedMethodCodes() { return s_transformationAndGridMethodCodes; }
    // The number as "%g" writes it.
    static std::string FormatNumber(double x);
    // The direction of the first AXIS in the subtree, the node itself first, in upper case; empty for a null
    // node or a subtree without one.
    static std::string GetAxisDirection(const wkt::wkt_object* node);

    // Rewrites a datum name of another catalogue or WKT text into the dataset's form; the result is meant
    // to be looked up after normalisation, so it may keep the blanks the rules leave, double ones included.
    void CanonicalDatumName(std::string& name) const;

    // Projection parameters: the WKT keyword of a parameter code (empty for codes without one), and the
    // parameter code of a WKT keyword or dataset name within the method's family (0 when none).
    static std::string GetProjectionParameterName(epsg_code parameterCode);
    epsg_code GetParameterCode(epsg_code methodCode, const std::string& name) const;
    std::string GetParameterName(epsg_code parameterCode) const;
    std::string GetNormalizedParameterName(epsg_code parameterCode) const;
    // The short keyword of a transformation parameter named in the normalised title style, else the name
    // in lower case.
    std::string ResolveWktParameterName(const std::string& name) const;
    std::string GetWktParameterName(epsg_code parameterCode) const;

    // Projection parameters by normalised name, ordered by name; the key "UNIT" holds the code of their
    // linear unit.
    using ProjectionParameterMap = std::map<std::string, double>;
    static constexpr const char* kUnitParameterKey = "UNIT";
    // The projection method's name as WKT's PROJECTION writes it and in the dataset's style with blanks;
    // empty for a method the dataset lacks.
    std::string GetWktProjectionName(epsg_code methodCode) const;
    std::string GetMethodName(epsg_code methodCode) const;
    // The PARAMETER elements, each followed by a comma; a file parameter's value is written as an empty
    // quoted text. With the unit, the UNIT element of the "UNIT" entry's code follows, with its comma.
    // The keys in fileReferences are grid files listed by name: their value is a number whatever the
    // name holds, so a file called "geoid_file.gtx" is listed like "geoid.gtx".
    std::string GetParametersWkt(epsg_code methodCode, const ProjectionParameterMap& parameters,
                                 std::string& errors, bool withUnit = false,
                                 const std::set<std::string>& fileReferences = {}) const;
    // The text as a quoted WKT value, its quotation marks doubled.
    static std::string Quote(const std::string& text);

    // The unit of a common lower-case name ("m", "ft", "deg" and the like); 0 for any other name.
    static epsg_code GetUnitCodeByCommonName(const std::string& name);
    // The AXIS elements, each followed by a comma, of a coordinate-system description such as "Cartesian
    // 2D CS. Axes: easting, northing (E,N). Orientations: east, north. UoM: m.", and the code of the unit
    // it names (0 when none). Empty when it names no axes or no orientations; the errors are not written.
    std::string GetAxesWkt(const std::string& description, epsg_code& unitCode, std::string& errors) const;

    // The CRS and datum rows the WKT texts are built from; absent values read as 0 or empty.
    struct CrsRow
    {
        epsg_code code = 0;
        std::string name;
        epsg_code areaCode = 0;
        std::string kind;
        epsg_code coordinateSystemCode = 0;
        epsg_code datumCode = 0;
        epsg_code baseCode = 0;
        epsg_code conversionCode = 0;
        epsg_code horizontalCode = 0;
        epsg_code verticalCode = 0;
    };
    struct DatumRow
    {
        epsg_code code = 0;
        std::string name;
        epsg_code ellipsoidCode = 0;
        epsg_code primeMeridianCode = 0;
        std::string scope;
    };
    bool QueryCrsRow(epsg_code code, CrsRow& row);
    bool QueryDatumRow(epsg_code code, DatumRow& row);
    std::string QueryCrsName(epsg_code code);

    // WKT (version 1) texts of EPSG systems. Name style 1 writes WKT-style names, any other the dataset's.
    // Problems are appended to the errors, which are never cleared; an element that cannot be built is
    // left out whole, never as an empty element.
    std::string GetCrsWkt(epsg_code code, bool addTowgs84, int32_t nameStyle, std::string& errors);
    std::string GetGeographicCrsWkt(const CrsRow& row, epsg_code areaCode, bool addTowgs84, int32_t nameStyle,
                                    std::string& errors);
    std::string GetGeographic3dCrsWkt(const CrsRow& row, epsg_code areaCode, bool addTowgs84,
                                      std::string& errors);
    std::string GetGeographicCrsWktWithAxisUnit(const CrsRow& row, epsg_code areaCode, bool addTowgs84,
                                                std::string& errors);
    std::string GetProjectedCrsWkt(const CrsRow& row, bool addTowgs84, int32_t nameStyle,
                                   std::string& errors);
    std::string GetCompoundCrsWkt(const CrsRow& row, bool addTowgs84, int32_t nameStyle, std::string& errors);
    std::string GetVerticalCrsWkt(epsg_code code, std::string& errors);
    std::string GetVerticalDatumWkt(epsg_code datumCode, std::string& errors);
    std::string GetDatumWkt(const DatumRow& datum, epsg_code crsCode, epsg_code areaCode, bool addTowgs84,
                            std::string& errors);
    std::string GetTowgs84Wkt(epsg_code crsCode, epsg_code areaCode, std::string& errors);
    std::string GetUnitWkt(epsg_code unitCode, std::string& errors) const;
    // The factor from one unit to another of the same kind; 1 when either is unknown.
    double ConversionFactor(epsg_code from, epsg_code to) const;
    static std::string AuthorityWkt(epsg_code code);
    static std::string QuotedValue(const std::string& text) { return Quote(text); }
    // Writes every current system of a code below 32767 as a short entry of a coordinate-system catalogue
    // file, grouped by kind and by the region of its area; false when the file cannot be written.
    bool ExportCoordinateSystemCatalogue(const std::string& path);
    // The region of an area name: its part before the first '-' or '(', or "USA - " and the state.
    static std::string CatalogueRegion(const std::string& areaName);
    void AppendCatalogueEntries(std::vector<std::string>& entries, EpsgStatement& statement,
                                const std::string& kind, std::set<std::string>& names);

    // The transformation and parameter-value rows the transformation texts are built from.
    struct TransformationRow
    {
        epsg_code code = 0;
        std::string name;
        epsg_code sourceCode = 0;
        epsg_code targetCode = 0;
        epsg_code areaCode = 0;
        epsg_code methodCode = 0;
        double accuracy = 0.0;
        // An accuracy of 0 may be stated; where none is, accuracy reads 0 as well.
        bool accuracyStated = false;
    };
    struct ParameterValueRow
    {
        epsg_code parameterCode = 0;
        double value = 0.0;
        std::string fileReference;
        epsg_code unitCode = 0;
    };
    // A failed preparation of the transformation query is recorded, one of the parameter query is not.
    bool QueryTransformationRow(epsg_code code, TransformationRow& row);
    bool QueryParameterValueRows(epsg_code code, std::vector<ParameterValueRow>& rows);
    // A transformation with the datums of its two systems.
    struct DatumTransformationRow
    {
        TransformationRow row;
        epsg_code sourceDatumCode = 0;
        epsg_code targetDatumCode = 0;
    };
    // The transformations that are not deprecated from or to a system of the datum, between two geographic
    // 2D systems or two geocentric ones: PROJ runs the geocentric ones between the geographic systems of
    // the same datums.
    std::vector<DatumTransformationRow> TransformationsOfDatum(epsg_code datumCode);
    // A datum joined to another as an ensemble and its members are joined: PROJ runs a member as its
    // ensemble by a shift of nothing, as accurate as the ensemble (metres).
    struct EnsembleRelative
    {
        epsg_code datumCode = 0;
        double accuracy = 0.0;
        // Whether the relative is the ensemble, the other datum its member.
        bool isEnsemble = false;
    };
    // The ensembles that hold the datum and the members of the datum's ensemble; none for a dataset that
    // keeps no ensembles.
    std::vector<EnsembleRelative> EnsembleRelatives(epsg_code datumCode);
    // A concatenated operation's steps in order from its source to its target: transformation codes, negated
    // for a step that runs from its target to its source; the row receives its own name, systems, area and
    // accuracy (method 0). Empty when the code is none or a step does not start where the step before it
    // ended.
    std::vector<epsg_code> ConcatenatedSteps(epsg_code code, TransformationRow& row);

    // WKT texts of EPSG transformations, form 0 TRANSFORM with a PARAM_MT, form 1 GEOGTRAN with a METHOD.
    // A negative code asks for the transformation in reverse: the systems change places and the values
    // change sign, for the methods that can be reversed so. Problems are appended to the errors; an empty
    // text means the transformation was not found. A system code equal to the substituted one is
    // written as the system whose longitude rotation leads to it.
    std::string GetTransformationWkt(epsg_code code, int32_t form, std::string& errors,
                                     epsg_code substitutedCrs = 0);
    // A geoid model or a fixed height offset; the substitution writes a geographic 3D source as its
    // geographic 2D system.
    std::string GetVerticalTransformationWkt(epsg_code code, int32_t form, bool substituteGeographic2d,
                                             std::string& errors);
    // Transformations of geocentric methods, always forward.
    std::string GetGeocentricTransformationWkt(epsg_code code, int32_t form, std::string& errors);
    // A time-dependent Helmert transformation with its values at the epoch (a decimal year from 1980 on).
    std::string GetTransformationWktAtEpoch(epsg_code code, int32_t form, double epoch, std::string& errors);
    // The text that converts points without an epoch: a time-dependent Helmert transformation with its
    // values at its reference epoch, as PROJ runs it for them; any other as GetTransformationWkt has it.
    std::string GetTransformationWktWithoutEpoch(epsg_code code, std::string& errors);
    // Every parameter of the method with the value 0, between the two systems.
    std::string GetMethodTemplateWkt(const std::string& name, int32_t form, epsg_code methodCode,
                                     epsg_code sourceCode, epsg_code targetCode, std::string& errors);
    // A geocentric translation of zero; empty for equal systems.
    std::string GetNullGeocentricTranslationWkt(int32_t form, epsg_code sourceCode, epsg_code targetCode,
                                                std::string& errors);
    // Title, accuracy, area name, method and TRANSFORM text of a transformation; false when not found.
    bool DescribeTransformation(epsg_code code, std::string& title, std::string& accuracy,
                                std::string& areaName, std::string& wkt, std::string& errors,
                                epsg_code& methodCode);
    // The two systems, the geocentric texts of the transformations and the null translations of the
    // pairs, joined by commas; a piece that could not be written is left out.
    std::string GetTransformationSetWkt(epsg_code sourceCode, epsg_code targetCode,
                                        const std::vector<epsg_code>& transformations, const CodePairs& pairs,
                                        std::string& errors);

    // The codes of all transformations, those from or to a vertical system apart from the others.
    bool ListTransformationCodes(std::vector<epsg_code>& horizontal, std::vector<epsg_code>& vertical);
    // Column 0 of every row of a query given as SQL text; a statement that would change the dataset is
    // refused, and only the first statement of the text is run.
    bool QueryCodes(const std::string& sql, std::vector<epsg_code>& codes);

    // The prefixes put before normalised names in WKT texts, by the kind of what is named.
    struct NamePrefixes
    {
        std::string geographic;
        std::string projected;
        std::string vertical;
        std::string compound;
        std::string datum;
    };
    // Mode 0 no prefixes, 1 the visualisation product's ("WG_" and the like), 2 "GCS_" and "D_" with
    // title-style names; any other mode is only remembered.
    void SetNamePrefixMode(int32_t mode);
    int32_t NamePrefixMode() const { return namePrefixMode; }
    // The prefixes and name style the texts are written with: those of mode 0 on a thread that holds
    // PlainNames for this dataset, those of the mode set otherwise.
    const NamePrefixes& Prefixes() const;
    int32_t ExportNameStyle() const;
    // While it lives, the texts its thread writes from the dataset have the names of mode 0, whatever mode
    // is set; the mode and other threads' texts stay as they are, so builds on several threads need not
    // take turns over the setting.
    class PlainNames
    {
    public:
        explicit PlainNames(const EpsgDatabase& db);
        ~PlainNames();
        PlainNames(const PlainNames&) = delete;
        PlainNames& operator=(const PlainNames&) = delete;

    private:
        const EpsgDatabase* previous;
    };
    // The description of a coordinate system, as GetAxesWkt reads it; empty when there is none.
    std::string GetCoordinateSystemName(epsg_code code);

    // Single-record queries.
    double GetVersion(std::string& versionText);
    // The name under which PROJ's grid package installs the dataset's grid file, and whether that file
    // shifts the other way, from the builder's table of PROJ's grid alternatives; false when the dataset
    // names no other file for it.
    bool FindInstalledGridName(const std::string& gridName, std::string& installedName, bool& inverse);
    // Whether the dataset marks the coordinate operation deprecated.
    bool IsDeprecatedOperation(epsg_code code);
    // The transformations EPSG put in place of one between the same systems; none where the dataset keeps
    // no record of them.
    std::vector<epsg_code> ReplacementsOf(epsg_code code);
    // The area's description, the countries and waters it covers; empty where the dataset keeps none.
    std::string GetAreaDescription(epsg_code areaCode);
    std::string GetCrsKind(epsg_code code);
    epsg_code GetCrsAreaCode(epsg_code code);
    epsg_code GetDatumCode(epsg_code code);
    epsg_code GetGeographic2dCrsCode(epsg_code code, const std::string& kind);
    epsg_code FindGeographic2dCrsCodeOfDatum(epsg_code datumCode);
    epsg_code GetProjectionConversionCode(epsg_code code);
    epsg_code FindCompoundCrsCode(epsg_code horizontalCode, epsg_code verticalCode);
    int32_t GetDatumRealizationEpoch(epsg_code datumCode);
    // The day EPSG says the datum was published, as YYYY-MM-DD; empty where it gives none (WGS 84's and
    // ETRS89's ensembles) or the dataset keeps none.
    std::string GetDatumPublicationDate(epsg_code datumCode);
    bool FindVerticalOffset(epsg_code sourceCode, epsg_code targetCode, epsg_code& operation, double& offset);
    bool GetMethodParameterCodes(epsg_code methodCode, std::vector<epsg_code>& codes);
    // Each parameter of the method that the values miss or hold outside the range the dataset's own
    // operations use (longitudes: -180 to 360), one sentence each; empty when all are present and inside.
    // Label mode 1 names them by their WKT keyword, any other by the dataset's name.
    std::string CheckParameterValues(epsg_code methodCode, const std::map<epsg_code, double>& values,
                                     int32_t labelMode);

    // Query layer. Column, table and condition are fixed texts of this layer's own, never outside input;
    // the key is bound. QueryInt and QueryText read the single row whose key column equals the key (and
    // that meets the condition): 0 or an empty text for key 0, no row, several rows or a failure.
    epsg_code QueryInt(const char* keyColumn, epsg_code key, const char* valueColumn, const char* table,
                       const char* condition = "");
    std::string QueryText(const char* keyColumn, epsg_code key, const char* valueColumn, const char* table,
                          const char* condition = "");
    std::vector<epsg_code> QueryIntList(const char* keyColumn, epsg_code key, const char* valueColumn,
                                        const char* table, const char* condition = "");

    // Builds the dataset anew from the first script and then the second (an empty path: none) in a
    // temporary file beside it, which replaces the dataset only when every statement ran; the dataset is
    // left closed.
    bool RebuildDataset(const std::string& firstScript, const std::string& secondScript);
    // Runs a script statement by statement; SQLite's code of the first failing statement, SQLITE_ERROR
    // for a script without a statement or one that ends inside a statement, 0 when every statement ran.
    int RunSqlScript(sqlite3* handle, const std::string& scriptPath);

    // Identification of a coordinate system given as WKT: the codes the text states in EPSG AUTHORITY
    // nodes, else those its names have in the dataset, else those its datum, projection and parameters
    // lead to. The result is the record's complete flag.
    bool IdentifyCrs(const wkt::wkt_object* node, EpsgCrsCodes& codes);
    bool IdentifyCrsText(const std::string& text, EpsgCrsCodes& codes);
    // The code of the node's own EPSG AUTHORITY child; 0 for a null node, none or a code that is no number.
    static epsg_code GetAuthorityCode(const wkt::wkt_object* node);

    // Vertical datums and systems recognised by the words of their names, else found among the dataset's.
    epsg_code FindVerticalDatumCodeByName(const std::string& name) const;
    epsg_code FindVerticalCrsCodeByName(const std::string& name);

    // The unit of the UNIT node (the node itself or the first in its subtree): its EPSG AUTHORITY, its
    // common name, its dataset name, else its factor among the linear units (angular ones under a GEOGCS).
    epsg_code GetUnitCode(const wkt::wkt_object* node) const;
    epsg_code GetUnitCodeByFactor(double factor, const wkt::wkt_object* node) const;
    // The projection methods a PROJECTION name suggests, the likeliest first; empty when none.
    std::vector<epsg_code> FindMethodCodes(const std::string& projectionName) const;
    // The method of a PROJCS and its parameters keyed by EPSG parameter code; false when a parameter is
    // not one of the method's.
    bool GetProjectionParameters(const wkt::wkt_object* node, epsg_code& methodCode,
                                 std::map<epsg_code, double>& parameters) const;

    // Matching a projected system by its parameters: the current projected systems on the geographic
    // system whose conversion uses one of the methods, as (system, conversion) pairs.
    using CandidateList = std::vector<std::pair<epsg_code, epsg_code>>;
    CandidateList FindProjectedCrsCandidates(epsg_code geographicCode, std::vector<epsg_code> methodCodes);
    // The conversion's parameters by WKT name in degrees and its linear unit, under "UNIT".
    ProjectionParameterMap GetConversionParameters(epsg_code conversionCode);
    // Brings the parameters of equivalent definitions to one form: parallels in ascending order, the
    // parameters a method does not use dropped or renamed, an all-zero Mercator to one set.
    static void NormalizeProjectionParameters(const std::vector<epsg_code>& methodCodes,
                                              ProjectionParameterMap& parameters);
    // Appends a PROJCS of the parameters and their unit to the target; false only for a null target.
    bool BuildProjectionWkt(const ProjectionParameterMap& parameters, wkt::wkt_object* target) const;
    static void RenameXyPlaneRotation(std::string& name);
    // The projected system whose conversion equals the PROJCS's parameters, on the geographic system of
    // the record; sets the record's projected code, method and horizontal unit.
    void MatchProjectedCrs(const wkt::wkt_object& projcs, EpsgCrsCodes& codes);

    // EPSG identity written into a WKT tree: AUTHORITY nodes of the identified codes, and the dataset's
    // names given to the systems that carry them, wherever else the old names stand.
    using RenameMap = std::map<std::string, std::string>;
    bool AddEpsgAuthorities(wkt::wkt_object* root, const EpsgCrsCodes& codes);
    bool AddEpsgAuthorityByKeyword(wkt::wkt_object* root, const std::string& keyword, epsg_code code);
    static bool AddEpsgAuthority(wkt::wkt_object* node, epsg_code code);
    bool CollectEpsgRenames(wkt::wkt_object* root, RenameMap& renames) const;
    bool RenameToEpsgName(wkt::wkt_object* root, const std::string& keyword, std::string& oldName,
                          std::string& newName) const;
    static bool ApplyRenames(wkt::wkt_object* node, const RenameMap& renames);
    static bool RenameNode(wkt::wkt_object* node, const RenameMap& renames);
    static bool ReadProjectionParameters(const wkt::wkt_object* root, std::string& projectionName,
                                         ProjectionParameterMap& parameters);

    const std::map<epsg_code, std::string>& MethodNames() const { return methodNames; }
    const std::map<epsg_code, std::string>& ParameterNames() const { return parameterNames; }
    const std::map<epsg_code, std::string>& NormalizedParameterNames() const
    {
        return normalizedParameterNames;
    }
    const std::map<epsg_code, epsg_code>& ConversionMethodCodes() const { return conversionMethodCodes; }
    const std::map<epsg_code, epsg_code>& LongitudeRotationTargets() const
    {
        return longitudeRotationTargets;
    }
    const std::map<epsg_code, area_of_use_degrees>& AreaCache() const { return areaCache; }
    const NameCodeMap& GeodeticDatumCodesByName() const { return geodeticDatumCodesByName; }
    const NameCodeMap& VerticalDatumCodesByName() const { return verticalDatumCodesByName; }
    const NameCodeMap& GeocentricCrsCodesByName() const { return geocentricCrsCodesByName; }
    const NameCodeMap& MethodCodesByName() const { return methodCodesByName; }
    const NameCodeMap& UnitCodesByName() const { return unitCodesByName; }
    const TextMap& DatumNameAliases() const { return datumNameAliases; }
    const TextMap& WktDatumNameAliases() const { return wktDatumNameAliases; }
    const TextMap& WktParameterNameAliases() const { return wktParameterNameAliases; }
    const CodeSet& ExcludedMethodCodes() const { return excludedMethodCodes; }

private:
    friend class EpsgStatement;
    // Fills the alias tables and the excluded methods, which hold whether or not a dataset is found.
    void FillFixedTables();
    // Prepares SQL whose values are all bound as parameters; a failed preparation is recorded when asked.
    bool Prepare(EpsgStatement& statement, const std::string& sql, bool recordFailure = true);
    // Points an object whose dataset could not be loaded at another path and loads that.
    void Retarget(const std::string& path);
    bool LoadNameCodeMap(NameCodeMap& map, const char* codeColumn, const char* nameColumn, const char* table,
                         const char* condition);
    area_of_use_degrees ReadArea(EpsgStatement& statement) const;
    // Runs the area query with the condition over the statement's values; the last area found.
    bool QueryArea(EpsgStatement& statement, const char* condition, area_of_use_degrees& area);

    std::string datasetPath;
    std::map<epsg_code, area_of_use_degrees> areaCache;
    // The codes in the cache that are no area of the dataset (the user's box, a named area it lacks), and
    // whether the user's box took the place of one that is.
    std::set<epsg_code> addedAreas;
    bool rowReplaced = false;
    // The dataset's areas as the last load read them, kept by ForgetAreas for the next load.
    std::map<epsg_code, area_of_use_degrees> readAreas;
    std::map<epsg_code, unit_of_measure> unitCache;
    std::map<epsg_code, datum_ellipsoid> ellipsoidCache;
    std::map<epsg_code, datum_meridian> primeMeridianCache;
    CodeSet excludedMethodCodes;
    std::map<epsg_code, epsg_code> conversionMethodCodes;
    std::map<epsg_code, epsg_code> longitudeRotationTargets;
    std::map<epsg_code, epsg_code> longitudeRotationSources;
    std::map<epsg_code, std::string> methodNames;
    std::map<epsg_code, std::string> crsNames;
    NameCodeMap primeMeridianCodesByName;
    NameCodeMap ellipsoidCodesByName;
    NameCodeMap methodCodesByName;
    NameCodeMap verticalDatumCodesByName;
    NameCodeMap geodeticDatumCodesByName;
    NameCodeMap unitCodesByName;
    NameCodeMap geographicCrsCodesByName;
    NameCodeMap geocentricCrsCodesByName;
    NameCodeMap projectedCrsCodesByName;
    NameCodeMap compoundCrsCodesByName;
    NameCodeMap verticalCrsCodesByName;
    CodeSet geographicCrsCodes;
    CodeSet geocentricCrsCodes;
    CodeSet projectedCrsCodes;
    CodeSet compoundCrsCodes;
    CodeSet verticalCrsCodes;
    TextMap datumNameAliases;
    TextMap wktDatumNameAliases;
    std::map<epsg_code, std::string> normalizedParameterNames;
    std::map<epsg_code, std::string> parameterNames;
    TextMap wktParameterNameAliases;
    sqlite3* connection = nullptr;
    std::string lastError;
    bool areasLoaded = false;
    NamePrefixes namePrefixes;
    int32_t namePrefixMode = 0;
    int32_t exportNameStyle = 0;
    bool cachesLoaded = false;
};

// Replaces every run of two or more of the character by one.
void CollapseRepeatedCharacter(std::string& text, char character);
} // namespace Vek::geo2
