"""The EPSG systems where PROJ is the one that is wrong, with the evidence, and the projection methods the
geodesy does not have, which every check against PROJ reads: a system's difference from PROJ, and a refusal
for a method we lack, are listed here, not in each check."""

LISTED = {
    31300: "PROJ leaves out the method's 29.2985 second rotation of the Belgian Lambert 1972 grid (EPSG 9803: "
           "the grid is turned about the origin by a = 29.2985\"), so it differs from EPSG's example by metres",
    4087: "PROJ converts EPSG method 1028 (Equidistant Cylindrical, ellipsoidal) with the spherical formula "
          "on the semi-major axis; EPSG 1028's northing is the meridian arc of the ellipsoid",
}

# Methods whose reverse PROJ computes short of the point: (EPSG's name of the method, the evidence). The
# difference lies in the projection step alone, so a check puts the exact reverse (exact_reverse) in place of
# PROJ's and holds the rest of the route to PROJ as it is. PROJ runs the spherical form on the ellipsoid too.
_LAEA_SERIES = ("PROJ's laea reverse takes EPSG's series to e^6 for the latitude of an authalic latitude, up "
                "to 1.7 mm from the point its forward came from (22.4999999859 for 22.5 on EPSG 6931); EPSG "
                "9820's iteration returns it")
LISTED_REVERSE = {
    "Lambert Azimuthal Equal Area": _LAEA_SERIES,
    "Lambert Azimuthal Equal Area (Spherical)": _LAEA_SERIES,
}


def listed_reverse(crs):
    """The evidence when PROJ's reverse of the projected system's method is listed, else None."""
    if not crs.is_projected or crs.coordinate_operation is None:
        return None
    return LISTED_REVERSE.get(crs.coordinate_operation.method_name)


def exact_reverse(crs, point):
    """The point of the projected system's own geographic system (longitude first, its units) that PROJ's
    forward takes onto the grid point: PROJ's reverse, then Newton's steps on PROJ's forward."""
    import pyproj
    forward = pyproj.Transformer.from_crs(crs.geodetic_crs, crs, always_xy=True)
    x, y = forward.transform(point[0], point[1], direction="INVERSE")
    step = 1e-6
    for _ in range(3):
        e, n = forward.transform(x, y)
        ex, nx = forward.transform(x + step, y)
        ey, ny = forward.transform(x, y + step)
        a, b, c, d = (ex - e) / step, (ey - e) / step, (nx - n) / step, (ny - n) / step
        de, dn = point[0] - e, point[1] - n
        determinant = a * d - b * c
        x += (d * de - b * dn) / determinant
        y += (a * dn - c * de) / determinant
    return x, y


# Methods that the geodesy does not have: a system on them is refused, naming the method.
REFUSED_METHODS = {
    "Bonne (South Orientated)",
    "Colombia Urban",
    "Equal Earth",
    "Guam Projection",
    "Hyperbolic Cassini-Soldner",
    "Krovak",
    "Krovak (North Orientated)",
    "Krovak Modified",
    "Krovak Modified (North Orientated)",
    "Laborde Oblique Mercator",
    "Lambert Conic Near-Conformal",
    "Lambert Cylindrical Equal Area",
    "Modified Azimuthal Equidistant",
    "Transverse Mercator 3D",
    "Tunisia Mining Grid",
    # Sixty zones in one system, whose eastings do not say their zone; PROJ refuses it too.
    "Transverse Mercator Zoned Grid System",
}
