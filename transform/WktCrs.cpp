/*
 * Turns a WKT text into a coordinate system definition that can be queried, compared, edited and
 * used to convert positions. Parsing builds a tree whose first child is the system and whose later
 * children are companions such as TRANSFORM objects; most queries read this tree afresh. The
 * dataset, when there is one, supplies EPSG codes, units and replacement texts, while the tree's
 * own keywords and values serve as the fallback. Kind flags and factors are taken once, after the
 * tree has its final form, and a coordinate manager is then built from it. The editing methods
 * change the tree directly and do not identify the system again.
 */
#include "transform/WktCrs.h"

#include "geo2/coordmgr/wkt_reader/wkt_reader.h"
#include "geo2/wkt/wkt_units.h"
#include "transform/TransformCodeTables.h"
#include "transform/TransformNames.h"

#include <array>

using Vek::geo2::wkt::wkt_object;

namespace
{
constexpr const char* kInvalidWktError = "The WKT string is not valid.";
// The name styles of the dataset's texts: its own names, or names as WKT writes them.
constexpr int32_t kDatasetNames = 0;
constexpr int32_t kWktNames = 1;
// The systems that stand in for a definition the user left to be assumed.
constexpr Vek::geo2::epsg_code kAssumedProjectedCode = 3395;
constexpr Vek::geo2::epsg_code kWgs84GeographicCode = 4326;
constexpr double kDegreesPerRadian = 57.29577951308232;
// The order matters: ConvertToWgs84Node gives name i to value i of the TOWGS84 node.
constexpr std::array<const char*, 7> kTowgs84ParameterNames = {"dx", "dy", "dz", "ex", "ey", "ez", "ppm"};
constexpr std::array<const char*, 4> kSystemKeywords = {"GEOGCS", "VERT_CS", "PROJCS", "COMPD_CS"};

bool IsSystemNode(const wkt_object& node)
{
    for (const char* keyword : kSystemKeywords)
        if (node.keyword == keyword)
            return true;
    return false;
}

std::unique_ptr<wkt_object> CopyOf(const std::unique_ptr<wkt_object>& node)
{
    return node ? std::make_unique<wkt_object>(*node) : nullptr;
}

bool IsEmptyNode(const wkt_object& node)
{
    return node.keyword.empty() && node.value_count() == 0 && node.child_count() == 0;
}

// The EPSG code of a node's unit, as its UNIT child names it; 0 when it names none.
int64_t UnitCodeOf(const wkt_object& node)
{
    const wkt_object* unitNode = node.child("UNIT");
    Vek::geo2::unit_of_measure unit;
    if (!unitNode || !Vek::geo2::wkt::read_wkt_unit(*unitNode, unit))
        return 0;
    // A unit of another authority counts as unnamed, because its number would mean something else
    // among EPSG codes.
    return unit.authority.name == epsg_authority && unit.authority.code > 0 ? unit.authority.code : 0;
}

// Both subtrees missing are equal, one missing is not.
bool SubtreesEqual(const wkt_object* a, const wkt_object* b)
{
    if (!a || !b)
        return a == b;
    return a->equals(*b, false);
}
} // namespace

WktCrs::WktCrs(Vek::geo2::EpsgDatabase* epsgDatabase, const std::string& text) : epsg(epsgDatabase)
{
    Parse(text);
}

WktCrs& WktCrs::operator=(const WktCrs& other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

void WktCrs::CopyFrom(const WktCrs& other)
{
    // The dataset is shared, not owned: both definitions point to the same one. Codes, tree,
    // metadata and manager are duplicated, so changing one definition leaves the other alone.
    epsg = other.epsg;
    code = other.code;
    secondCode = other.secondCode;
    codes = other.codes ? std::make_unique<Vek::geo2::EpsgCrsCodes>(*other.codes) : nullptr;
    tree = CopyOf(other.tree);
    metadata = CopyOf(other.metadata);
    horizontalFactor = other.horizontalFactor;
    verticalFactor = other.verticalFactor;
    primeMeridian = other.primeMeridian;
    valid = other.valid;
    engineering = other.engineering;
    compound = other.compound;
    projected = other.projected;
    vdatumUnit = other.vdatumUnit;
    hasTransformation = other.hasTransformation;
    // The error text stays behind, so a copy of an invalid definition shows its state through the
    // valid flag alone.
    error.clear();
    manager = other.manager ? std::make_unique<Vek::geo2::coordinate_manager>(*other.manager) : nullptr;
}

void WktCrs::Reset()
{
    // Assigning a default definition also overwrites the dataset pointer with null, so it is held
    // aside and put back. Without that, Parse, which resets first, could identify nothing.
    Vek::geo2::EpsgDatabase* keep = epsg;
    *this = WktCrs();
    epsg = keep;
}

bool WktCrs::Parse(const std::string& text)
{
    Reset();
    if (text.empty())
    {
        // An empty text is a valid system of its own, with fixed codes and a tree without
        // children. No coordinate manager is built for it, so Manager() returns null although the
        // definition is valid.
        code = kEmptySystemCode;
        codes = std::make_unique<Vek::geo2::EpsgCrsCodes>();
        codes->geographicCrsCode = codes->projectedCrsCode = 1;
        codes->horizontalUnitCode = codes->verticalUnitCode = 9001;
        codes->horizontalIdentified = codes->complete = true;
        tree = std::make_unique<wkt_object>();
        valid = projected = true;
        return true;
    }

    codes = std::make_unique<Vek::geo2::EpsgCrsCodes>();
    wkt_object parsed(text);
    wkt_object takenMetadata;
    // The metadata is copied before its node is removed, since the pointer leads into the parsed
    // tree. Taking it out before the emptiness test means that a text with nothing else in it is
    // rejected.
    if (const wkt_object* node = parsed.find("METADATA"))
    {
        takenMetadata = *node;
        parsed.remove_descendant(node);
    }
    if (IsEmptyNode(parsed))
    {
        error = kInvalidWktError;
        return false;
    }
    tree = std::make_unique<wkt_object>(std::move(parsed));
    SetMetadata(takenMetadata);

    // The VDATUM unit is read before any replacement of the tree, since the dataset's text need
    // not carry that node.
    int64_t vdatumUnitCode = 0;
    if (const wkt_object* vdatum = tree->find("VDATUM"))
        vdatumUnitCode = epsg ? epsg->GetUnitCode(vdatum) : UnitCodeOf(*vdatum);
    vdatumUnit = vdatumUnitCode != 0;

    if (wkt_object* geogcs = tree->find("GEOGCS"); geogcs && geogcs->name().empty())
        geogcs->set_quoted_value(0, "Unknown Geographic");
    // The assumed systems are swapped for real ones ahead of identification, so they receive the
    // codes of the dataset's text. Without a dataset the tree keeps the assumed name and is
    // treated like other text.
    if (Name() == "WP_Assumed_UTM")
        ReplaceTree(kAssumedProjectedCode, kWktNames);
    else if (Name() == "WG_Assumed_Geographic")
        ReplaceTree(kWgs84GeographicCode, kWktNames);
    CleanTree();

    // Codes come from the dataset's identification only; without it a system keeps the code 0 and is
    // compared by its text. A system of the user's own authority keeps that code beside the EPSG one.
    if (epsg && epsg->IdentifyCrs(tree.get(), *codes) && OwnAuthorityCode() == 0)
    {
        // Both flags start as false from Reset and are independent: a compound system over a
        // projected one sets both.
        if (codes->compoundCrsCode != 0)
            compound = true;
        if (codes->projectedCrsCode != 0)
            projected = true;
        else if (codes->geographicCrsCode != 0)
            projected = false;
        // The second code keeps the bare EPSG code, while the main code adds the height unit. For
        // system 4326 with VDATUM unit code 9001 the main code is 4326 + 9001 * 65536 = 589893862,
        // and the second code stays 4326.
        secondCode = codes->BestCode();
        // Every text of plain WGS 84 comes out as the dataset's one, so that all of them compare equal.
        if (secondCode == kWgs84GeographicCode && vdatumUnitCode == 0)
            ReplaceTree(kWgs84GeographicCode, kDatasetNames);
        // The height unit of a VDATUM sets the system apart from the same system in another height unit.
        code = secondCode + vdatumUnitCode * kVdatumUnitCodeStep;
    }
    else
    {
        // Without usable codes the kind is read from the keywords, at the top or nested: a
        // COMPD_CS holding a PROJCS is both compound and projected. The main code stays 0 from
        // Reset.
        if (const wkt_object* first = FirstObject())
        {
            projected = first->is_keyword("PROJCS") || first->find("PROJCS");
            compound = first->is_keyword("COMPD_CS") || first->find("COMPD_CS");
        }
        secondCode = OwnAuthorityCode();
    }

    // These values depend on the final tree, the unit codes and the projected flag, so they must
    // be taken after identification and replacement.
    primeMeridian = PrimeMeridianDegrees();
    horizontalFactor = HorizontalUnit().factor;
    Vek::geo2::unit_of_measure vdatumUnitMeasure;
    if (vdatumUnit && epsg && epsg->GetUnit(vdatumUnitCode, vdatumUnitMeasure))
        verticalFactor = vdatumUnitMeasure.factor;
    else
        verticalFactor = VerticalUnit().factor;
    hasTransformation = !TransformationText().empty();
    engineering = EngineeringNode() != nullptr;
    // An engineering system gives up its main code even when it was identified, so it does not
    // pass for the plain EPSG system. The second code is kept.
    if (engineering && codes->BestCode() != 0)
        code = 0;
    // The manager comes last because it is built from the finished tree. If that fails, the main
    // code is cleared, but the tree and second code remain readable.
    valid = BuildCoordinateManager(true);
    if (!valid)
        code = 0;
    return valid;
}

bool WktCrs::FromEpsgCode(Vek::geo2::epsg_code epsgCode)
{
    const std::string text = DatasetText(epsgCode, kDatasetNames);
    // An unknown code must be caught here, because Parse would take the empty text for the valid
    // empty system.
    if (text.empty())
    {
        Reset();
        error = kInvalidWktError;
        return false;
    }
    return Parse(text);
}

std::string WktCrs::DatasetText(Vek::geo2::epsg_code epsgCode, int32_t nameStyle) const
{
    // The dataset's messages are dropped; callers recognise a failure by the empty text.
    std::string errors;
    return epsg ? epsg->GetCrsWkt(epsgCode, false, nameStyle, errors) : std::string();
}

void WktCrs::ReplaceTree(Vek::geo2::epsg_code epsgCode, int32_t nameStyle)
{
    // A non-empty text needs an existing tree to be written into. Node pointers taken from the old
    // tree must not be used afterwards, so callers look their nodes up again.
    const std::string text = DatasetText(epsgCode, nameStyle);
    if (!text.empty())
        *tree = wkt_object(text);
}

void WktCrs::CleanTree()
{
    if (!tree || tree->child_count() == 0)
        return;
    wkt_object* first = tree->first_child();
    // A name shorter than three characters gives a shorter prefix that matches none of the three.
    const std::string prefix = first->name().substr(0, 3);
    if (prefix == "WG_" || prefix == "WP_" || prefix == "WC_")
        if (const wkt_object* towgs84 = first->find("TOWGS84"))
            first->remove_descendant(towgs84);
    // Going backwards keeps the indexes still to be visited correct after a removal. With three
    // children the loop visits 2, then 1, and stops before 0, the system itself.
    for (size_t i = tree->child_count(); i-- > 1;)
    {
        const wkt_object& object = *tree->child_at(i);
        if (!object.is_keyword("TRANSFORM"))
            continue;
        const wkt_object* source = nullptr;
        const wkt_object* target = nullptr;
        // The first system child is taken as the source and the last as the target, so with a
        // single one both pointers are the same.
        for (const wkt_object& child : object.children())
            if (IsSystemNode(child))
            {
                if (!source)
                    source = &child;
                target = &child;
            }
        // A TRANSFORM goes when it holds one system or when both ends have the same name; their
        // contents are not compared. One without any system node stays.
        if (source && (target == source || source->name() == target->name()))
            tree->remove_child(i);
    }
}

std::string WktCrs::Name() const
{
    const wkt_object* first = FirstObject();
    return first ? first->name() : std::string();
}

std::string WktCrs::Text() const
{
    return tree ? tree->to_string(false) : std::string();
}

std::string WktCrs::TransformationText() const
{
    std::string text;
    if (!tree)
        return text;
    // Counting starts behind the system at index 0. Two TRANSFORM objects come out joined as
    // "TRANSFORM[...],TRANSFORM[...]", a form whose objects SetTransformationText adds one by one.
    for (size_t i = 1; i < tree->child_count(); ++i)
        if (tree->child_at(i)->is_keyword("TRANSFORM"))
        {
            if (!text.empty())
                text += ',';
            text += tree->child_at(i)->to_string(false);
        }
    return text;
}

std::string WktCrs::BaseGeographicText() const
{
    const wkt_object* geogcs = Find("GEOGCS");
    if (!geogcs)
        return {};
    // The transformations follow the geographic system as further top-level objects, so the base
    // system keeps its datum shift when the text is parsed on its own.
    const std::string transformation = TransformationText();
    return geogcs->to_string(false) + (transformation.empty() ? "" : "," + transformation);
}

bool WktCrs::Rename(const std::string& newName)
{
    if (!tree || newName.empty())
        return false;
    // The current name is the key of the replacement. Only the tree is handed over, so codes,
    // factors and the manager stay as they were.
    Vek::geo2::EpsgDatabase::ApplyRenames(tree.get(), {{Name(), newName}});
    return true;
}

void WktCrs::MarkOwnAuthority()
{
    if (!tree || tree->child_count() == 0)
        return;
    // Only the authority's name is overwritten. Its number stays in value 1, where
    // OwnAuthorityCode reads it, and the stored codes do not change until the text is parsed
    // again.
    if (wkt_object* authority = tree->first_child()->child("AUTHORITY"))
        authority->set_quoted_value(0, own_authority);
}

int64_t WktCrs::OwnAuthorityCode() const
{
    const wkt_object* first = FirstObject();
    // An EPSG authority on the system takes precedence: the result is then 0 even if an own
    // authority stands beside it.
    if (!first || first->child_with_value("AUTHORITY", epsg_authority))
        return 0;
    const wkt_object* own = first->child_with_value("AUTHORITY", own_authority);
    return own ? own->int_value(1) : 0;
}

const wkt_object* WktCrs::Find(const std::string& keyword) const
{
    return tree ? tree->find(keyword) : nullptr;
}

const wkt_object* WktCrs::FirstObject() const
{
    return tree && tree->child_count() > 0 ? tree->child_at(0) : nullptr;
}

const wkt_object* WktCrs::EngineeringNode() const
{
    if (!tree)
        return nullptr;
    for (const wkt_object& object : tree->children())
        if (object.is_keyword("PARAM_MT") && object.has_value("engineering"))
            return &object;
    return nullptr;
}

bool WktCrs::Equals(const WktCrs* other) const
{
    return other && tree && other->tree && tree->equals(*other->tree, false);
}

bool WktCrs::EqualsHorizontal(const WktCrs* other) const
{
    if (!other || !tree || !other->tree)
        return false;
    // Each side picks its node by its own projected flag, so a projected system is compared as a
    // whole PROJCS, not merely by the geographic system inside it.
    const auto horizontal = [](const WktCrs& crs) { return crs.Find(crs.projected ? "PROJCS" : "GEOGCS"); };
    return SubtreesEqual(horizontal(*this), horizontal(*other));
}

bool WktCrs::EqualsVertical(const WktCrs* other) const
{
    if (!other || !tree || !other->tree)
        return false;
    // Two systems without a VERT_CS count as vertically equal; a system with one never equals a
    // system without.
    return SubtreesEqual(Find("VERT_CS"), other->Find("VERT_CS"));
}

bool WktCrs::IsPolarStereographic() const
{
    const wkt_object* projection = Find("PROJECTION");
    if (!projection)
        return false;
    const std::string name = projection->name();
    // The search is case-sensitive, hence the two spellings.
    return name.find("polar") != std::string::npos || name.find("Polar") != std::string::npos;
}

bool WktCrs::IsSouthPolar() const
{
    const wkt_object* projcs = Find("PROJCS");
    if (!projcs)
        return false;
    // The standard parallel is consulted only when there is no latitude of origin. Value 0 is the
    // parameter's name and value 1 its number, so a latitude of origin of -90 gives true.
    const wkt_object* parameter = projcs->child_with_value("PARAMETER", "latitude_of_origin");
    if (!parameter)
        parameter = projcs->child_with_value("PARAMETER", "standard_parallel_1");
    return parameter && parameter->double_value(1) < 0.0;
}

bool WktCrs::IsWgs84Equivalent() const
{
    // Being identified implies that the codes exist, so this test must come before they are read.
    return IsIdentified() && IsWgs84EquivalentCode(codes->BestCode());
}

bool WktCrs::IsPlainGeographic() const
{
    return valid && !projected && !compound && !vdatumUnit && !hasTransformation;
}

double WktCrs::PrimeMeridianDegrees() const
{
    const wkt_object* geogcs = Find("GEOGCS");
    const wkt_object* primem = geogcs ? geogcs->child("PRIMEM") : nullptr;
    if (!primem)
        return 0.0;
    const wkt_object* authority = primem->child("AUTHORITY");
    const int64_t meridianCode = authority ? authority->int_value(1) : 0;
    Vek::geo2::datum_meridian meridian;
    // The dataset is asked by code, or by name when the node has no code. Its longitude is in
    // radians and is converted: 0.1 becomes about 5.73 degrees. The fallback returns the number in
    // the text unconverted.
    if (epsg &&
        epsg->GetPrimeMeridian(meridianCode, meridianCode == 0 ? primem->name() : std::string(), meridian))
        return meridian.longitude * kDegreesPerRadian;
    return primem->double_value(1);
}

Vek::geo2::unit_of_measure WktCrs::ResolveUnit(int64_t unitCode, const wkt_object* node) const
{
    Vek::geo2::unit_of_measure unit(1.0, 0);
    Vek::geo2::unit_of_measure found;
    if (unitCode != 0 && epsg && epsg->GetUnit(unitCode, found))
        unit = found;
    // An empty name marks a unit the dataset did not supply, and only then is the node read. If
    // neither source helps, the nameless unit with factor 1.0 remains.
    if (unit.name.empty() && node)
        Vek::geo2::wkt::read_wkt_unit(*node, unit);
    // One spelling is returned whichever source the unit came from.
    if (unit.name == "metre")
        unit.name = "meter";
    return unit;
}

Vek::geo2::unit_of_measure WktCrs::HorizontalUnit() const
{
    if (!tree || !codes)
        return Vek::geo2::unit_of_measure(1.0, 0);
    if (codes->horizontalUnitCode != 0)
        return ResolveUnit(codes->horizontalUnitCode, nullptr);
    const wkt_object* node = nullptr;
    if (projected)
    {
        // Only a direct child will do here: a PROJCS also contains a GEOGCS with an angular UNIT,
        // which a search through all descendants could return instead of the linear one.
        if (const wkt_object* projcs = Find("PROJCS"))
            node = projcs->child("UNIT");
    }
    else if (const wkt_object* geogcs = Find("GEOGCS"))
        node = geogcs->find("UNIT");
    return ResolveUnit(0, node);
}

Vek::geo2::unit_of_measure WktCrs::VerticalUnit() const
{
    if (!tree || !codes)
        return Vek::geo2::unit_of_measure(1.0, 0);
    if (codes->verticalUnitCode != 0)
        return ResolveUnit(codes->verticalUnitCode, nullptr);
    const wkt_object* vertical = Find("VERT_CS");
    if (!vertical)
        vertical = Find("VERT_DATUM");
    Vek::geo2::unit_of_measure unit = ResolveUnit(0, vertical ? vertical->find("UNIT") : nullptr);
    // A projected system that names no height unit measures heights in its horizontal unit. A
    // geographic one keeps factor 1.0, because its horizontal unit is an angle.
    if (unit.name.empty() && projected)
        return HorizontalUnit();
    return unit;
}

const wkt_object* WktCrs::DatumTransformationNode(bool& unique) const
{
    unique = true;
    if (!tree || (IsIdentified() && IsWgs84EquivalentCode(codes->BestCode())))
        return nullptr;
    const wkt_object* found = nullptr;
    // TRANSFORM objects win over a TOWGS84 node. With several of them the last is returned and
    // unique becomes false, so a caller that needs a single answer has to test the flag.
    for (size_t i = 1; i < tree->child_count(); ++i)
        if (tree->child_at(i)->is_keyword("TRANSFORM"))
        {
            if (found)
                unique = false;
            found = tree->child_at(i);
        }
    if (found)
        return found;
    const wkt_object* first = FirstObject();
    return first ? first->find("TOWGS84") : nullptr;
}

bool WktCrs::SetCode(int32_t value)
{
    // Going through the unsigned type prevents sign extension: -1 is stored as 4294967295, not as
    // a negative code.
    code = static_cast<int64_t>(static_cast<uint32_t>(value));
    return true;
}

void WktCrs::SetMetadata(const wkt_object& node)
{
    // An empty node removes the metadata, so Metadata() then returns null.
    metadata = IsEmptyNode(node) ? nullptr : std::make_unique<wkt_object>(node);
}

bool WktCrs::SetTransformationText(const std::string& text)
{
    if (!tree)
        return false;
    // Everything behind the system is removed, not just TRANSFORM objects. Taking the last child
    // each time leaves the system at index 0.
    while (tree->child_count() > 1)
        tree->remove_child(tree->child_count() - 1);
    // An embedded TOWGS84 goes too, so that the new text does not compete with an older datum
    // shift.
    if (const wkt_object* towgs84 = tree->find("TOWGS84"))
        tree->remove_descendant(towgs84);
    if (text.empty())
    {
        hasTransformation = false;
        return true;
    }
    const wkt_object parsed(text);
    for (const wkt_object& object : parsed.children())
        tree->add_child(object);
    hasTransformation = true;
    // On failure the previous manager stays in place, while the tree already holds the new
    // objects.
    return BuildCoordinateManager(false);
}

bool WktCrs::ConvertToWgs84Node()
{
    wkt_object* first = tree && tree->child_count() > 0 ? tree->first_child() : nullptr;
    if (!first)
        return false;
    const wkt_object* towgs84 = first->find("TOWGS84");
    if (!towgs84)
        return true;

    wkt_object positionVector;
    positionVector.keyword = "PARAM_MT";
    positionVector.add_quoted_value("position_vector");
    bool allZero = true;
    // The tree is untouched until all seven values are read, so a throw from the number conversion
    // leaves the definition as it was. The original text of each value is passed on, which keeps
    // its digits.
    for (size_t i = 0; i < kTowgs84ParameterNames.size(); ++i)
    {
        const std::string value = towgs84->value(i);
        const double number = std::stod(value);
        allZero = allZero && number == 0.0;
        wkt_object parameter;
        parameter.keyword = "PARAMETER";
        parameter.add_quoted_value(kTowgs84ParameterNames[i]);
        parameter.add_unquoted_value(value);
        positionVector.add_child(parameter);
    }
    // Seven zeros shift nothing, so the node is dropped and no TRANSFORM is written.
    if (allZero)
    {
        first->remove_descendant(towgs84);
        return true;
    }

    wkt_object* geogcs = tree->find("GEOGCS");
    if (!geogcs)
        return true;
    // The node must go before the system is copied into the TRANSFORM; otherwise the copy would
    // carry the same shift a second time.
    geogcs->remove_descendant(geogcs->find("TOWGS84"));
    wkt_object transform;
    transform.keyword = "TRANSFORM";
    transform.add_quoted_value(geogcs->name() + "_to_WGS84");
    transform.add_child(*geogcs);
    transform.add_child(wkt_object(DatasetText(kWgs84GeographicCode, kDatasetNames)));
    transform.add_child(positionVector);
    tree->add_child(transform);
    return true;
}

bool WktCrs::BuildCoordinateManager(bool dropOnFailure)
{
    // The new manager is built apart and takes over only on success, so a failed attempt cannot
    // leave the current one half changed.
    auto built = std::make_unique<Vek::geo2::coordinate_manager>();
    bool success = false;
    // An exception while reading counts as an ordinary failure, so callers get false instead of a
    // throw.
    try
    {
        Vek::geo2::wkt::wkt_reader reader;
        if (tree && reader.read_crs(*tree, *built, true))
            success = built->is_prepared();
        else
            error = "Initialization Error: " + reader.error;
    }
    catch (const std::exception&)
    {
        success = false;
    }
    if (success)
        manager = std::move(built);
    else if (dropOnFailure)
        manager.reset();
    return success;
}

std::unique_ptr<WktCrs> MakeWktCrs(Vek::geo2::EpsgDatabase* epsg, const std::string& text)
{
    // The pointer is not null even for a bad text; IsValid() tells whether the definition can be
    // used.
    return std::make_unique<WktCrs>(epsg, text);
}
