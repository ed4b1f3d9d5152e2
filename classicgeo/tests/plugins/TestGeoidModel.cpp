// A geoid model library for the tests: a plane of heights over latitudes 50 to 54 and longitudes 5 to 10,
// with no value south of latitude 51.

extern "C" double TestGeoidHeight(double latitude, double longitude, double z)
{
    if (latitude < 51.0)
        return -999.0;
    return 10.0 + (latitude - 50.0) + 2.0 * (longitude - 5.0) - z;
}

extern "C" void TestGeoidExtent(double* minLat, double* maxLat, double* delLat, double* minLon,
                                double* maxLon, double* delLon)
{
    *minLat = 50.0;
    *maxLat = 54.0;
    *delLat = 0.5;
    *minLon = 5.0;
    *maxLon = 10.0;
    *delLon = 0.5;
}
