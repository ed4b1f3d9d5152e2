// A height between the height parts of two systems: the same length, in the target's unit and up or down as
// the target's axis points, as PROJ writes it where no vertical transformation joins them, and moved by
// the dataset's vertical offset where one does; and the parts of a compound system, whose horizontal part
// converts as the horizontal system alone does.
#pragma once

#include "epsg/EpsgDatabase.h"
#include "geo2/wkt/wkt_object.h"
#include "transform/WktCrs.h"

#include <optional>
#include <string>

namespace Vek::transform
{
// A system's text split into its horizontal part and its vertical system (VERT_CS).
struct SystemParts
{
    // The horizontal system's text: the whole text where it is no compound system, empty for a VERT_CS alone.
    std::string horizontal;
    // The vertical system of a compound system or a VERT_CS alone.
    std::optional<Vek::geo2::wkt::wkt_object> vertical;
    // A VERT_CS without a horizontal system.
    bool verticalAlone = false;
    // The text leads its heights elsewhere by a vertical transformation of its own (a TRANSFORM holding a
    // VERT_CS), or is a compound system of other parts: why it is not converted, which the set-up says.
    std::string refusal;
};

SystemParts SplitSystem(const std::string& text);

class HeightConversion
{
public:
    // What a height is in one system.
    struct End
    {
        // The vertical system's name; empty for a system without one (ellipsoidal heights).
        std::string name;
        // Its vertical datum's name; empty for a system without one.
        std::string datum;
        // Metres a unit, and the unit's name.
        double factor = 1.0;
        std::string unit = "metre";
        // The axis points down: a depth.
        bool depth = false;
    };

    // The end of a vertical system; false, with the reason, where its unit is no length.
    static bool EndOf(const Vek::geo2::wkt::wkt_object& vertical, End& end, std::string& reason);
    // The end of a system without a vertical part: its heights in the system's own height unit (a projected
    // system's linear unit, metres otherwise), up.
    static End EndOf(const WktCrs& system);

    void SetUp(const End& from, const End& to);
    // The two vertical systems' EPSG codes (from their AUTHORITY), where the dataset may join them by a
    // vertical offset, which is then added to the heights: false where the dataset has none.
    bool TakeOffset(Vek::geo2::EpsgDatabase& dataset, const Vek::geo2::wkt::wkt_object& from,
                    const Vek::geo2::wkt::wkt_object& to);
    double Convert(double height) const;
    // The height in metres up, as the source's vertical system has it, without the offset.
    double SourceMetres(double height) const;
    // What the user is told where the two vertical systems differ and no offset joins them: that heights are
    // written as given; empty where they are one or joined.
    std::string Note() const;

private:
    // What the unit and the axis's direction do to the number between the two ends.
    std::string UnitChange() const;

    End source;
    End target;
    // Metres added to a height between the two vertical systems (EPSG's Vertical Offset method).
    double offset = 0.0;
    bool joined = false;
};
} // namespace Vek::transform
