// New Zealand Map Grid: the conformal complex-polynomial projection of New Zealand on the International
// 1924 ellipsoid (normally origin 41 S, 173 E, false origin 2510000 E, 6023150 N).
//
// Method and constants: Reilly, "A conformal mapping projection with minimum scale error", Survey Review
// 22 (168), 1973, as published by Land Information New Zealand (Office of the Surveyor-General,
// "Conversion between Latitude and Longitude and New Zealand Map Grid", OSG Technical Report 4.1, 1998,
// and LINZ's "New Zealand map grid transformation formulae"). The latitude difference goes to the
// isometric latitude by a power series, then through a sixth-degree complex polynomial; the inverse
// starts from the inverse polynomial and takes two Newton rounds, which return a position within New
// Zealand to 1e-10 degree. The longitude difference is reduced into +-180 degrees first, so the Chatham
// Islands convert whichever way their longitude is written. Convergence and scale are the numerical ones of
// the base class. Angles radians, lengths grid units.
#pragma once

#include "classicgeo/projections/Projection.h"

class ProjNZMG : public CProjection
{
public:
    explicit ProjNZMG(std::shared_ptr<CEllipsoid> ellipsoid) : CProjection(std::move(ellipsoid)) {}

    const char* GetName() const override { return "New Zealand Map Grid"; }
    int IsConformal() const override { return 1; }
    CGridPoint& Project(const CGeographicPoint& in, CGridPoint& out) override;
    CGeographicPoint& Unproject(const CGridPoint& in, CGeographicPoint& out) override;
};
