// The survey-line operations of the geoid model: the line project opened, triangulated, asked for heights
// and closed.
#include "classicgeo/core/InterpolationKernels.h"
#include "classicgeo/geoid/GeoidLine.h"
#include "classicgeo/geoid/GeoidModel.h"
#include "core/log/VLog.h"

bool CGeoidModel::LoadLineData(int fileOption)
{
    if (ModelPath.IsEmpty())
        return false;
    LineData = static_cast<CGeoidLine*>(OpenScaledData(
        LineData, [this] { return new CGeoidLine(ModelPath); }, "Unable to open file: %s",
        fileOption == -1 ? Info.FileOption : fileOption));
    if (!LineData)
        return false;
    // A project without a DTM on its points still loads: it answers no height until one is built.
    LineData->BuildDtm(DtmLayerFlag, DtmLinkAngle, DtmLinkDistance, false);
    return true;
}

void CGeoidModel::CloseLine()
{
    if (LineData && LineData->IsOpen())
        LineData->Close();
}

double CGeoidModel::LineHeight(double x, double y, double z)
{
    if (!LineData || !LineData->IsOpen())
    {
        if (Verbose)
            VLog::LogWithFlags(VLog::CallMessageBox, VLog::Error, "Unable to interpolate geoid height");
        return Vek::classicgeo::kNoValue;
    }
    return LineData->GetValue(x, y, z);
}
