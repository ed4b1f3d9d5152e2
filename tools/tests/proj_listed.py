"""The EPSG systems where PROJ is the one that is wrong, with the evidence, which every check against PROJ
reads: a system's difference from PROJ is listed here, not in each check."""

LISTED = {
    31300: "PROJ leaves out the method's 29.2985 second rotation of the Belgian Lambert 1972 grid (EPSG 9803: "
           "the grid is turned about the origin by a = 29.2985\"), so it differs from EPSG's example by metres",
    4087: "PROJ converts EPSG method 1028 (Equidistant Cylindrical, ellipsoidal) with the spherical formula "
          "on the semi-major axis; EPSG 1028's northing is the meridian arc of the ellipsoid",
}
