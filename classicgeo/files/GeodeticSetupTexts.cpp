#include "classicgeo/files/GeodeticSetupTexts.h"

#include <iterator>

namespace
{
constexpr int kFirstMessage = 43000;

constexpr const char* kTexts[] = {
    "Please verify that Database Setup is using the correct geodetic datums and that the required geodetic "
    "files are found.\n\nFailure to do so may result in incorrect survey positioning.",
    "Please verify that Database Setup is using the correct vertical datums and that the required geoid "
    "model "
    "files are found.\n\nFailure to do so may result in incorrect survey positioning.",
    "Setup file %s was not found in the Valdo search paths.",
    "Geoid file %s was not found in the Valdo search paths.",
    "Shift file %s was not found in the Valdo search paths.",
    "%s Files %s and %s were not found in the Valdo search paths.",
    "Geoid Model %s could not be found in the %s in the Valdo search paths.\n\n[%s]\n",
    "Level Model %s could not be found in the %s in the Valdo search paths.\n\n[%s]\n",
    "Survey Datum will be used for Chart Datum or Mean Water Level Model.",
    "Geoid Model will be used for Chart Datum or Mean Water Level Model.",
    "No height model files available",
    "No height datum model available",
    "No geoid height model available",
    "No height level model available",
    "Vertical model file not defined",
    "Vertical model file not linked",
    "Absolute geoid model file not defined",
    "Relative level model file not defined",
    "Vertical models do not use RovidIrari project files (*.pro) anymore.",
    "Create a new VGF model file or convert old model file to *.vgfvom file.",
    "No Survey Datum defined",
    "No Survey Datum ellipsoid available",
    "Invalid map projection defined",
    "Invalid geoid model defined",
    "Invalid shift model defined",
    "No Chart Datum defined",
    "Chart Datum selection requires WGS84 datum or GRS80 datum and \ndatum transformation between WGS84 or "
    "GRS80 and Survey Datum.",
    "Mean Water Level Model requires WGS84 datum or GRS80 datum and \ndatum transformation between WGS84 or "
    "GRS80 and Survey Datum.",
    "GNSS system requires WGS84 datum and \ndatum transformation between WGS84 and Survey Datum.",
    "\n--File Found--\n%s\n\n--File(s) Not Found--\n%s",
};
static_assert(std::size(kTexts) == 30);
} // namespace

CString GetGeodeticSetupText(int messageId)
{
    const int index = messageId - kFirstMessage;
    if (index < 0 || index >= static_cast<int>(std::size(kTexts)))
        return CString();
    return kTexts[index];
}
